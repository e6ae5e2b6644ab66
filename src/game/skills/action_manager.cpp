/*
 * Takes in the steps of a match, lets them wait in a deque and hands each to the match, the board
 * or a skill manager. OnAction adds an action and, on an idle queue, starts it through Advance;
 * LateUpdate calls Advance again every frame. Advance alternates between StartAction and
 * ActionFinish, and stops while a running action is still held by a MatchHold. Once the queue has
 * drained, the cached events are raised and what is usable is refreshed.
 */
#include "game/skills/action_manager.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/mana/mana_zone.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

using ActionContent = ActionManager::ActionContent;

CardDataPtr CardOf(const ActionContent& action) {
  return CardDataManager::instance->GetCardDataById(action.cardId);
}

// Whether the history should show that the skill was set off.
bool WillTakeEffect(const ActionContent& action, Side side) {
  // A skill that needs its source is left out when the source is gone, and so are Trigger skills.
  // The skill data is read without a null check, so a skill action must carry it.
  return (!action.checkContainSource || action.source) && action.skillData->action != SkillAction::Trigger &&
         SkillManager::IsConditionFullfill(*action.skillData, IsMine(side), action.source);
}

}  // namespace

REGISTER_TYPE(ActionManager);

void ActionManager::OnAction(ActionContent action) {
  const GameTurnMgr& turns = *GameTurnMgr::instance;
  // A client that has lost its match, or handed it over to a recovery, waits for the rebuild.
  if (turns.isDisconnecting || !turns.isRecovered || GameSceneMgr::instance->HasEnded()) return;
  // Overwrites whatever the caller set. An action that waits past a change of turn still belongs
  // to the player whose turn it was here.
  action.senderId = turns.currentPlayerId;
  actionContentList_.push_back(std::move(action));
  // While an action runs, the new one just waits, and the loop in Advance reaches it later.
  if (!isActionDoing_) Advance();
}

void ActionManager::OnSummonPawnUseCardAction(int placeIndex, int cardUniqueId, int cardMana) {
  OnAction({.type = ActionType::SummonPawnUseCard,
            .cardUniqueId = cardUniqueId,
            .cardMana = cardMana,
            .contentIndex = placeIndex});
}

void ActionManager::OnActionUseChampSkill(Ref<ChampSkill> champSkill, ChampSkillTargets targets) {
  OnAction(
      {.type = ActionType::UseChampSkill, .champSkill = champSkill, .champSkillTargets = std::move(targets)});
}

void ActionManager::OnDisconnectPhoton() {
  actionContentList_.clear();
  // Without this, Advance would go on treating the dropped action as running, and later actions
  // would wait for its holds.
  isActionDoing_ = false;
  GameTurnMgr::instance->ClearCachedEvent();
}

void ActionManager::LateUpdate() {
  // The queue is not told here when a hold is released, so it looks again every frame.
  Advance();
  // A move that was made outside any action has no drain to wait for.
  if (isQueueEmpty() && !MatchHold::AnyHeld()) GameTurnMgr::instance->RaiseCachedEvent();
}

void ActionManager::Advance() {
  // Dispatching or finishing an action can queue another and so call this again. The inner call
  // returns at once, and the outer loop picks up the new action, which keeps steps from nesting.
  if (std::exchange(isAdvancing_, true)) return;
  // Goes on if nothing runs and something waits, or if the running action has no hold left. Two
  // waiting actions that take no hold both start and finish within one call.
  while (!isQueueEmpty() && !(isActionDoing_ && MatchHold::AnyHeld())) {
    Guarded("an action", this, [this] { isActionDoing_ ? ActionFinish() : StartAction(TakeNext()); });
  }
  isAdvancing_ = false;
}

// The turn's end lets all that waits behind it go first.
ActionContent ActionManager::TakeNext() {
  // With the trigger in front of A and B, the queue becomes A, B, trigger, and A is taken. A
  // trigger that stands alone is unchanged by the rotation and is taken itself. The queue must not
  // be empty here.
  if (actionContentList_.front().type == ActionType::EndTurnTrigger) {
    std::rotate(actionContentList_.begin(), actionContentList_.begin() + 1, actionContentList_.end());
  }
  ActionContent next = std::move(actionContentList_.front());
  actionContentList_.pop_front();
  return next;
}

void ActionManager::StartAction(ActionContent action) {
  LogDebug("[ActionManager] StartAction: {}", EnumName(action.type));
  // Set before Dispatch, so an action that is queued from inside it waits its turn.
  isActionDoing_ = true;
  curActionContent_ = action;
  const GameSceneMgr& match = *GameSceneMgr::instance;
  match.hand(Side::Mine).TurnOffAllCardHighlight();
  match.board->TempStopCheckCanAttack();
  Dispatch(action);
}

void ActionManager::ActionFinish() {
  // Cleared first, so the calls below already find the queue empty and may start a new action from
  // here.
  isActionDoing_ = false;
  // With more actions waiting, the cached events are kept until the last one has finished.
  if (!actionContentList_.empty()) return;
  GameTurnMgr::instance->RaiseCachedEvent();
  GameSceneMgr::instance->RefreshUsable();
}

void ActionManager::Dispatch(const ActionContent& action) {
  GameSceneMgr& match = *GameSceneMgr::instance;
  const Side sender = match.SideOfPlayer(action.senderId);
  using enum ActionType;
  switch (action.type) {
    // The side of a skill comes from the action's type, not from the sender, so a skill can run
    // during the other side's turn.
    case UseSkill: return RunSkill(action, Side::Mine);
    case UseEnemySkill: return RunSkill(action, Side::Enemy);
    case SummonPawnUseCard: return match.UseCard(action.contentIndex, action.cardUniqueId, action.cardMana);
    case AttackPawn:
      // The board has the first word: if it returns false, the action ends without the match's own
      // attack step.
      if (!match.board->PawnAttack(action.attackerUniqueId, action.attackTargetUniqueId, true)) return;
      return match.PawnAttack(action.attackerUniqueId, action.attackTargetUniqueId, true);
    case AttackChampion:
      if (!match.board->PawnAttackChampion(action.attackerUniqueId, true)) return;
      return match.PawnAttackChamp(action.attackerUniqueId, true);
    case AddMana:
      // Only a local sender takes the extra step in the mana zone, and it needs a cardId with card
      // data. Both sides go on to the match's AddMana.
      if (IsMine(sender)) match.manazone->AddManaByCard(*CardOf(action), true, sender, true);
      return match.AddMana(sender, action.cardUniqueId);
    case EndTurnTrigger: return match.EndTurnTrigger();
    case PrepareEndTurn: return match.SendMove(EventCode::EvPrepareEndTurn);
    case EndTurn: return match.SendMove(EventCode::EvEndTurn);
    case StartTurnDraw: return match.StartTurnDrawCard(sender);
    case EvolvePawn:
    case EvolvePawnSpecial:
      return match.EvolvePawn(action.pawnUniqueIdArray, action.cardUniqueId, action.cardMana,
                              action.type == EvolvePawnSpecial);
    case UseChampSkill:
      return ChampSkillManager::instance->BeginUseChampSkill(sender, action.champSkill,
                                                             action.champSkillTargets);
    case AddSkillTrigger: return match.AddSkillTrigger(action.pawnUniqueId, action.cardId);
    case AddToGraveyard: return match.AddToGraveyard(sender, action.cardId);
    case ShieldExplode: return match.PutShieldToHand(Side::Mine, true);
    case EnemyShieldExplode: return match.PutShieldToHand(Side::Enemy, true);
    case ChampSkillContentUpdate:
      return ChampSkillManager::instance->UpdateChampSkillContent(action.champSkill, action.extraInfo);
    case ReviewDeckCard:
      // An action queued without extraInfo hands over an empty object.
      return match.ReviewDeckCard(sender, action.contentIndex,
                                  action.extraInfo.is_object() ? action.extraInfo.as_object() : JsonObject());
    case AddSpecificCardToHand:
      // The cards go to the side of playerId, which need not be the sender's.
      return match.AddSpecificCardToHandByID(match.SideOfPlayer(action.playerId), action.cardIdList, {},
                                             JsonView(action.extraInfo)["cardGenVfx"].String());
  }
}

void ActionManager::RunSkill(const ActionContent& action, Side side) {
  // Recorded before the skill runs, because its effects could change whether the condition holds.
  if (WillTakeEffect(action, side))
    BattleInfomationCanvas::instance->RecordSkillTrigger(side, CardOf(action), *action.skillData);

  // A source that is still a pawn gives its current insight. Otherwise the number stored in the
  // action is used, which is 0 unless it was set.
  const Ref<Pawn> pawn = action.source ? action.source->Get<Pawn>() : nullptr;
  SkillManager::instance->UseSkill({.data = action.skillData,
                                    .cardId = action.cardId,
                                    .owner = side,
                                    .targetList = action.targets,
                                    .source = action.source,
                                    .insightVal = pawn ? pawn->GetInsightVal() : action.insightVal,
                                    .deathCount = action.deathCount,
                                    .originalAtk = action.originalAtk,
                                    .originalMaxHp = action.originalMaxHp,
                                    .checkContainSource = action.checkContainSource});
}

}  // namespace gemward
