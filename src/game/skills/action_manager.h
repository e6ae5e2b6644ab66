#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/scene/component.h"
#include "game/data/cards/skill_data.h"
#include "game/match/side.h"
#include "game/skills/champions/champ_skill_targets.h"

namespace gemward {

class ChampSkill;

// The queue that runs the steps of a match one at a time, for both sides. An action ends when it has been
// dispatched and no MatchHold is left.
//
//   ActionManager::instance->OnAction({.type = ActionType::AddMana, .cardId = id, .cardUniqueId = 12});
class ActionManager : public Component {
 public:
  // Each with the fields of ActionContent that it reads.
  enum class ActionType {
    UseSkill,                 // of the local side; see the skill's fields
    UseEnemySkill,            //
    SummonPawnUseCard,        // cardUniqueId, cardMana, contentIndex (the place in the row)
    AttackPawn,               // attackerUniqueId, attackTargetUniqueId
    AttackChampion,           // attackerUniqueId
    AddMana,                  // cardId, cardUniqueId
    EndTurnTrigger,           //
    PrepareEndTurn,           //
    EndTurn,                  //
    StartTurnDraw,            //
    EvolvePawn,               // cardUniqueId, cardMana, pawnUniqueIdArray
    EvolvePawnSpecial,        //
    UseChampSkill,            // champSkill, champSkillTargets
    AddSkillTrigger,          // cardId, pawnUniqueId
    AddToGraveyard,           // cardId
    ShieldExplode,            //
    EnemyShieldExplode,       //
    ChampSkillContentUpdate,  // champSkill, extraInfo
    ReviewDeckCard,           // contentIndex (in the deck), extraInfo
    AddSpecificCardToHand,    // cardIdList, playerId, extraInfo
  };

  struct ActionContent {
    ActionType type{};
    // The card that is played, or whose skill it is.
    std::string cardId;
    int cardUniqueId = -1;
    int cardMana = -1;

    // A skill.
    SkillDataPtr skillData;
    std::vector<Ref<Node>> targets;
    Ref<Node> source;
    // The skill fails if its source is gone by the time it runs.
    bool checkContainSource = false;
    int insightVal = 0;
    // Of the pawn that a death echo came from.
    int deathCount = 0;
    int originalAtk = -1;
    int originalMaxHp = -1;

    int contentIndex = 0;
    int pawnUniqueId = 0;
    std::vector<int> pawnUniqueIdArray;
    int attackerUniqueId = 0;
    int attackTargetUniqueId = -1;
    std::vector<std::string> cardIdList;
    int playerId = 0;
    Ref<ChampSkill> champSkill;
    ChampSkillTargets champSkillTargets;
    Json extraInfo;

    // Whose turn it was when the action was queued. The queue fills it in.
    int senderId = 0;
  };

  static inline Instance<ActionManager> instance;

  static constexpr ActionType SkillActionOf(Side side) {
    return IsMine(side) ? ActionType::UseSkill : ActionType::UseEnemySkill;
  }

  // On an idle queue the action starts inside this call.
  void OnAction(ActionContent action);
  void OnSummonPawnUseCardAction(int placeIndex, int cardUniqueId, int cardMana);
  void OnActionUseChampSkill(Ref<ChampSkill> champSkill, ChampSkillTargets targets = {});

  bool isActionDoing() const { return isActionDoing_; }
  // No action runs or waits.
  bool isQueueEmpty() const { return !isActionDoing_ && actionContentList_.empty(); }

  // Drops the waiting actions.
  void ClearActionContentList() { actionContentList_.clear(); }
  // Also forgets the running one, and the moves that have not been raised.
  void OnDisconnectPhoton();

 private:
  void Awake() override { instance = this; }
  void LateUpdate() override;

  void Advance();
  ActionContent TakeNext();
  void StartAction(ActionContent action);
  void Dispatch(const ActionContent& action);
  void RunSkill(const ActionContent& action, Side side);
  void ActionFinish();

  std::deque<ActionContent> actionContentList_;
  ActionContent curActionContent_;
  bool isActionDoing_ = false;
  bool isAdvancing_ = false;
};

using ActionType = ActionManager::ActionType;

}  // namespace gemward
