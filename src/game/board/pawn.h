#pragma once

#include "game/board/creature.h"
#include "game/board/pawn_setup.h"
#include "game/skills/statuses/card_status.h"

namespace gemward {

class PawnAnimBridge;
class PawnFace;

// A minion that stands in a row of the board.
class Pawn : public Creature {
 public:
  enum class DeadType { None, Normal, OutGame, OutGameLightSeal, Assassinated };

  static constexpr int kUnlimitedBlocks = -1;

  void Describe(Binder& binder) override;

  // Makes it a fresh pawn of that card, without a unique id.
  void InitUI(const PawnSetup& setup, Side side);
  const CardDataPtr& GetCardData() const { return cardData_; }
  int pawnUniqueId() const { return pawnUniqueId_; }
  void SetPawnUniqueId(int id);
  int evolveCounter() const { return evolveCounter_; }
  void SetEvolveCounter(int uses);
  void UseEvolveCounter() { SetEvolveCounter(evolveCounter_ - 1); }
  int GetInsightVal() const { return insightVal_; }
  void SetInsightVal(int value) { insightVal_ = value; }
  int GetDeathCount() const { return deathCount_; }
  void SetDeathCount(int count) { deathCount_ = count; }

  // What it may do.
  bool GetCanAtk() const override;
  bool GetCanUseActive() const { return actionPoint_ > 0 && !HasSummonSickness(); }
  // Whether the local player may start an attack from it now.
  bool CanDrag() const;
  bool GetCanAttackChampion() const;
  bool GetIgnoreBlocker() const { return ContainStatus(StatusType::AttackIgnoreBlocker); }
  bool GetIsRangeAttack() const { return ContainStatus(StatusType::Range); }
  int GetBreakerValue() const;
  bool HasSummonSickness() const { return ContainStatus(StatusType::SummonSickness); }
  void RemoveSummonSickness();
  // One that chooses its targets ends Stealth, and a special one takes an evolve counter.
  void PayForActiveSkill(bool choosesTargets, bool isSpecial);
  void AddActionPoint(bool removeSummonSickness);
  // Lights it up if the local player can use it now.
  void CheckCanUseActionPoint();
  // At the start of its side's turn.
  void PassedRound();

  // Blocking. A pawn blocks while it is a Blocker with blocks left this turn.
  bool GetIsBlocking() const { return isBlocking_; }
  int GetBlockValue() const;
  int GetBlockCount() const { return blockCountByTurn_; }
  void SetBlockCount(int count);
  void AddBlockCount(int count) { SetBlockCount(blockCountByTurn_ + count); }
  bool CheckCanStillBlock() const;

  // Damage and death. These only mark it dead: it leaves when the board next settles.
  void ReceiveDamage(int value, int attackerPid, bool playVfx = true,
                     const std::string& onHitVFXName = {}) override;
  void SetStats(int attack, int health, int skillUserPid) override;
  void SwapStats(int skillUserPid);
  void KillImmediate(int killer, DeadType type = DeadType::Normal);
  void Exterminate(bool isLightSeal) override;
  bool CheckIsDead();
  // Whether it is marked for the graveyard, as opposed to leaving the game.
  bool IsKilled() const { return deadType == DeadType::Normal || deadType == DeadType::Assassinated; }

  // Leaving. `Dead` is the board's to call, for a pawn that is marked.
  void Dead();
  // Its card leaves the game, while the pawn stays to become another.
  void GiveUpCard();
  // For a pawn that goes to another zone: no graveyard, coins or death echo.
  void RemoveWithoutSkillTrigger();
  void DetachFromBoard();

  // Its card's skills.
  bool HaveDeathTrigger() const;
  bool HaveSkillTrigger() const;
  // Queues each one with one of these triggers, if this is the acting client.
  void QueueSkills(const std::vector<TriggerType>& triggers);
  void PlaySkillTriggerEffect(TriggerType type, const std::string& skillGroupName = {},
                              bool isGroupMain = true);

  void UpdateStatusUI() override;
  PawnFace& face() const { return *face_; }

  DeadType deadType = DeadType::None;
  int killerPid = 0;
  // Attacks this turn.
  int attackedCounter = 0;
  int attackedChampionCounter = 0;

  // The aura that it gives to creatures: the status that is copied, and who carries a copy.
  bool bIsBuffer = false;
  StatusPtr buffContent;
  std::vector<Ref<Node>> buffTargetList;
  // The same for hand cards.
  bool bIsCardBuffer = false;
  CardStatusPtr buffCardContent;
  std::vector<Ref<Node>> buffTargetCardList;

  Ref<Animator> pawnAnimator;  // the trigger "Return" shows it leaving for another zone
  Ref<PawnAnimBridge> animBridge;

 private:
  Color HighlightColor(HighlightState state) const override;
  void OnStatusChanged(StatusType type) override;
  void UpdateBlocking();
  void SetIsBlocking(bool blocking);
  void ResetData();
  void DropGuard();
  // Ends what ties it to others: its triggers, its guard, the auras that it carries and those that it gives.
  void ReleaseTies();
  void EndAuras();
  void MarkDeadIfNoHealth(int killer);
  bool SurvivesByGut() const;
  void GoToGraveyard();
  void PayKillCoins() const;

  CardDataPtr cardData_;
  int pawnUniqueId_ = 0;
  int evolveCounter_ = 0;
  int insightVal_ = 0;
  int deathCount_ = 0;
  int blockCountByTurn_ = 0;
  bool isBlocking_ = false;
  Ref<Node> blockingVfx_;

  Ref<PawnFace> face_;
  Template destroyParticle_;
};

}  // namespace gemward
