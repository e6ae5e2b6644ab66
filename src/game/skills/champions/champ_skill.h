#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/scene/component.h"
#include "game/match/side.h"
#include "game/match/zones/card_picks.h"
#include "game/skills/champions/champ_skill_targets.h"

namespace gemward {

class Board;
class ChampSkillButton;
class Champion;
class Creature;
class GameSceneMgr;
class Pawn;

// A champion's own skill, which its owner may use once a turn. It stands at its button.
//
// A use has three steps. GetTargets makes every choice and queues the use. UseSkill does to the targets what
// both clients can work out alike. Once the board has settled, MoveCards sends the zone moves that follow,
// which the other client replays on their own. The manager holds the match through the last two.
class ChampSkill : public Component {
 public:
  using Nodes = std::vector<Ref<Node>>;

  struct Use {
    ChampSkillTargets targets;
    // What GetParam gave on the acting client.
    Json param;
  };

  void Describe(Binder& binder) override;
  void Init(Champion& owner, ChampSkillButton& button, int baseCost);
  virtual void SetupUI() {}

  Side side() const { return SideOf(isMine); }
  int GetSkillCost() const { return std::max(manaBaseCost + manaCostOffset, 0); }
  // Whether it is unused, affordable and its condition holds. Whose turn it is does not count.
  bool IsUsable() const;
  virtual bool IsUseSkillConditionMeet() const { return true; }
  // Whether the match stands as its owner's win by the skill's own condition.
  virtual bool HasWon() const { return false; }

  void ChampSkillClicked();
  // Asks the local player, or chooses for the computer. It queues nothing if there is nothing to choose.
  virtual void GetTargets() { QueueUse(); }
  virtual JsonObject GetParam() const;
  virtual Routine UseSkill(Use use) { co_return; }
  virtual Routine MoveCards(Use use) { co_return; }

  // The action that QueueContentUpdate asked for.
  virtual void UpdateSkillContent(JsonView extraInfo) {}
  // What the owner's client has sent about this skill, on both clients.
  virtual void OnReceiveChampionSkillInfo(JsonView info) {}

  // All that a restored match needs to know of it.
  virtual JsonObject GetSnapShotJson() const;
  virtual void SetSnapShotJson(JsonView json);

  int manaBaseCost = 0;
  int manaCostOffset = 0;
  Ref<Champion> champion;
  Ref<ChampSkillButton> champSkillButton;
  // The skill effect that shows the use, from the skill's button; none shows the bare outcome.
  std::string effectName;
  bool isMine = false;
  bool isSkillProcessing = false;
  bool usedThisTurn = false;

  // Stealth hides a creature from the other side only, and nobody's champion skill reaches the Elusive.
  bool IsVisible(const Creature& target) const;

 protected:
  // What the local player may pick. The hand area, if it can be chosen, is one more target.
  struct Choice {
    Nodes candidates;
    bool canChooseHand = false;
    Nodes extraNonTargets;
  };
  using Hit = std::function<void(Creature& target)>;

  static GameSceneMgr& match();
  static Board& board();
  Side opponent() const { return Other(side()); }
  // As the client that plays the turn names them: there the owner is the local player, unless the computer
  // is.
  Side PlayerSide() const;

  Nodes Visible(Nodes targets) const;
  // Left to right.
  static Nodes PawnsOf(Side side);
  // The local row first.
  static Nodes AllPawns();
  // The local player picks one; the pick reaches `onPicked` unless it was cancelled. While the player picks,
  // both clients show the skill charging if it `isCharging`.
  void AskPlayer(Choice choice, std::function<void(Nodes picked)> onPicked, bool isCharging = false);
  // Shows it on both clients.
  void SendCharging(bool isCharging) const;
  // The computer's choice, for the skills that let the local player pick.
  virtual Nodes DefaultTargets() { return {}; }
  // Asks the local player, or lets the computer choose by DefaultTargets, and queues a pick.
  void PickAndQueue(Choice choice, bool isCharging = false);

  // A champion takes it past its shields; a pawn takes it from the owner. With `assassinates`, a pawn that
  // takes any dies.
  void Damage(Creature& target, int damage, bool assassinates = false) const;
  // Plays the skill's effect from its button to the targets, and hits each of them exactly once: as the
  // effect reaches it, or in turn with `secondsEach` between when there is no effect.
  // Anything else that it reaches is only shown.
  Routine Strike(Nodes targets, Hit hit = {}, float secondsEach = 0);
  static void PlaySound(const std::string& name);
  // A creature that a skill has singled out is no longer hidden.
  static void Reveal(Creature& target);
  int RoomInRow() const;
  // As many as there is room for, at the right end of the owner's row; their own numbers without `stats`.
  void Summon(std::vector<std::string> cardIds, std::optional<PawnStats> stats = {}) const;

  // On both clients, for either side's turn.
  virtual void OnPrepareToStartTurn();
  // The owner's turn is ending. On the acting client only.
  virtual void PrepareEndTurn() {}
  virtual void OnReceiveDamage() {}

  int ownerId() const;
  // It is the owner's turn, and this client plays it.
  bool IsActing() const;
  void QueueUse(ChampSkillTargets targets = {});
  void QueueContentUpdate(Json extraInfo = nullptr);
};

}  // namespace gemward
