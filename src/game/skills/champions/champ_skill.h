#pragma once

#include "base/json.h"
#include "engine/scene/component.h"
#include "game/match/side.h"
#include "game/skills/champions/champ_skill_targets.h"

namespace gemward {

class ChampSkillButton;
class Champion;
class GameSceneMgr;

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

  void Init(Champion& owner, ChampSkillButton& button, int baseCost);
  virtual void SetupUI() {}

  Side side() const { return SideOf(isMine); }
  int GetSkillCost() const { return std::max(manaBaseCost + manaCostOffset, 0); }
  // Whether it is unused, affordable and its condition holds. Whose turn it is does not count.
  bool IsUsable() const;
  virtual bool IsUseSkillConditionMeet() const { return true; }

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
  bool isMine = false;
  bool isSkillProcessing = false;
  bool usedThisTurn = false;

 protected:
  static GameSceneMgr& match();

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
