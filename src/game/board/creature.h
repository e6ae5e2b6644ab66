#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/config/highlight_state.h"
#include "game/match/side.h"
#include "game/skills/statuses/status.h"

namespace gemward {

class Animator;
class Board;
class Image;
class Text;

// Whatever stands on the board and can be targeted, damaged and buffed: a pawn or a champion.
class Creature : public Component {
 public:
  enum class CreatureType { pawn, hero };
  using HighlightState = CreatureHighlightState;
  enum class StatField { Both, Attack, Health };

  // For a stat that SetStats is to leave as it is.
  static constexpr int kUnchanged = -1;

  void Describe(Binder& binder) override;

  Side side() const { return SideOf(isMine); }
  // A pawn's cardId, or a champion's id.
  const std::string& GetId() const { return id_; }

  // Health. The plain setters do not keep it below the maximum.
  int GetHp() const { return currentHp_; }
  int GetMaxHp() const { return maxHp_; }
  int GetOriginalMaxHp() const { return originalMaxHp_; }
  bool CheckIsDamaged() const { return currentHp_ < maxHp_; }
  void SetCurrentHp(int health);
  void SetMaxHealth(int health);
  void SetOriginalMaxHp(int health);
  void SetHpToVal(int health);
  void SetCurrentAndMaxHealth(int health);
  void ChangeMaxHealth(int delta);
  void ChangeCurrentAndMaxHealth(int delta);
  void RestoreHP(int amount);
  virtual void ReceiveDamage(int value, int attackerPid, bool playVfx = true,
                             const std::string& onHitVFXName = {}) = 0;
  // The named skill effect, else the plain effect of that name, else the usual one.
  void ShowHitEffect(const std::string& onHitVFXName);
  // Marks a pawn as leaving the game.
  virtual void Exterminate(bool isLightSeal) {}

  // A scratch health, to foresee kills before the hits land.
  void ResetSimulateHealth() { simulatedHp_ = currentHp_; }
  void ReceiveSimulatedDamage(int value) { simulatedHp_ -= value; }
  bool CheckIsSimulatedDmgFatal(int value) const { return value >= simulatedHp_; }

  // Attack may be negative; it is shown and fought with as the bounded value.
  int GetAtk() const { return atk_; }
  int GetBoundedAtk() const { return std::max(atk_, 0); }
  int GetOriginalAtk() const { return originalAtk_; }
  void SetAtk(int attack);
  void SetOriginalAtk(int attack);
  void SetAtkToVal(int attack);
  void ChangeAtk(int delta) { SetAtk(atk_ + delta); }

  // New base stats, with the auras put back on top.
  virtual void SetStats(int attack, int health, int skillUserPid);
  // Forgets that part of the creature's own buffs, leaving the stats as they are.
  void RemoveStatsBuff(StatField field);

  // Acting.
  virtual bool GetCanAtk() const = 0;
  int GetActionPoint() const { return actionPoint_; }
  void SetActionPoint(int points) { actionPoint_ = points; }
  void UseActionPoint() { --actionPoint_; }
  bool GetAttacked() const { return attacked_; }
  void SetAttacked(bool attacked) { attacked_ = attacked; }
  // Whether the local player's current choice offers it.
  bool GetCanBeTarget() const { return canBeTargeted_; }
  void SetCanBeTarget(bool offered) { canBeTargeted_ = offered; }

  // The highlight. A temporary one leaves the state to return to as it is.
  void SetHighlightState(HighlightState state);
  void ResetHighlightState();
  void TempSetHighlightState(HighlightState state);
  void ResetTempSetHighlightState() { TempSetHighlightState(preHighlightState); }

  // Statuses. Adding a stack that is thereby full holds the match until it has been fulfilled.
  void AddStatus(StatusPtr status, const Template& overrideVfx = nullptr);
  // Silently, and without changing stats or lifetimes, which are restored on their own.
  void AddStatusForRecover(StatusPtr status);
  // Before those of a snapshot are added. Their effects do not end: the snapshot restores the stats.
  void RemoveAllStatusesForRecover();
  void RemoveStatusById(int sourceId);
  // What an aura gave goes only with `removeSustain`. Without `endEffect` a buff's change stays.
  void RemoveStatusByType(StatusType type, bool removeSustain, bool endEffect);
  bool ContainStatus(StatusType type) const;
  std::vector<StatusPtr> GetSpecificStatusFromList(StatusType type) const;
  const std::vector<StatusPtr>& GetStatusList() const { return statusList_; }
  virtual void UpdateStatusUI() {}

  bool GetHasAssassin() const { return ContainStatus(StatusType::Assassin); }
  bool GetHasElusive() const { return ContainStatus(StatusType::Elusive); }
  bool GetHasStealth() const { return ContainStatus(StatusType::Stealth); }
  bool GetHasDamageAdjacent() const { return ContainStatus(StatusType::DamageAdjacent); }
  bool GetHasGut() const { return ContainStatus(StatusType::Gut); }
  int GetGutValue() const;
  bool GetCanNotAttack() const {
    return ContainStatus(StatusType::CannotAttack) || ContainStatus(StatusType::LightSeal);
  }

  // At every turn's end: first all creatures count their statuses down, then all drop those that ran out.
  void PrepareEndTurn();
  void OnTurnEnded();

  bool isMine = false;
  int playerID = 0;
  CreatureType creatureType = CreatureType::pawn;
  HighlightState currHighlightState = HighlightState::Defualt;
  HighlightState preHighlightState = HighlightState::Defualt;

 protected:
  static Board& board();

  virtual Color HighlightColor(HighlightState state) const = 0;
  // After a status of that type has come or gone.
  virtual void OnStatusChanged(StatusType type) {}
  void SetHighlight(HighlightState state);
  void UpdateLabels();
  // Flashes and shakes, and shows the number.
  void ShowDamage(int value);
  // These show nothing for an empty template. An attached effect moves and goes with the creature.
  Ref<Node> AttachEffect(const Template& effect) const;
  Ref<Node> LeaveEffect(const Template& effect) const;
  // Takes this creature off the target list of the aura that gave the status, if one did.
  void LeaveAuraOf(const Status& status);

  std::string id_;
  int maxHp_ = 0;
  int originalMaxHp_ = 0;
  int currentHp_ = 0;
  int originalAtk_ = 0;
  int atk_ = 0;
  int actionPoint_ = 0;
  bool attacked_ = false;
  bool canBeTargeted_ = false;
  std::vector<StatusPtr> statusList_;
  Ref<Node> shownNumber_;  // of the latest damage

 private:
  // Merges it into a stack and returns that, or else lists it.
  StatusPtr Accept(const StatusPtr& status);
  Ref<Node> ShowNumber(const Template& number, int value) const;
  void Announce(const Status& status);
  void RemoveStatuses(const std::function<bool(const Status&)>& matches, bool endEffect);
  Routine HandleStatusStackFullfill(StatusPtr stack);

  int simulatedHp_ = 0;

  Ref<Text> atkText_;  // a champion has none
  Ref<Text> healthText_;
  Ref<Image> highlight_;
  Ref<Animator> hitAnimator_;
  Template damageNumber_;
  Template healNumber_;
};

}  // namespace gemward
