/*
 * Turns a decided move into mana spent, cards removed, actions queued on ActionManager and moments
 * raised on TriggerManager. Summons and spells run as routines, since they may have to wait for a
 * pawn to appear or a card to be shown, while the other moves do their part within the call. The
 * local player's changes are made right here, but for the computer's summon, evolve, mana and
 * attack just the action is sent on. Nothing here tests the rules again, so cost, targets and slot
 * must already be valid.
 */
#include "game/match/play/plays.h"

#include "engine/core/latch.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/match/tutorial/tutorial_director.h"
#include "game/skills/action_manager.h"
#include "game/skills/trigger_manager.h"

// The local player's minions are paid for and placed here. The computer's go the way of an online opponent's,
// through the handler of their move. A play's own action is always queued before the moments that it raises,
// so that the other client hears of the play before it hears of what that set off.
namespace gemward::plays {
namespace {

using enum TriggerType;
using tutorial::Stage;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

void Queue(ActionManager::ActionContent action) { ActionManager::instance->OnAction(std::move(action)); }

void Raise(const std::vector<TriggerType>& moments, const Ref<Node>& source = nullptr) {
  for (const TriggerType moment : moments) TriggerManager::instance->ActivateAllTriggers(moment, source);
}

// The cost is read from the card before it leaves the hand. Callers that need the card's side,
// data or values afterwards copy them first.
void PayAndRemove(Card& card) {
  Match().info(card.side()).UseMana(card.GetCardManaBoundedVal());
  Match().hand(card.side()).RemoveCard(card);
}

// Skills of arriving pawns and active skills both come through here. The source check is on for
// every trigger type but SpecialActive.
void QueuePawnSkill(const Pawn& pawn, const SkillDataPtr& skill, const Targets& targets) {
  Queue({.type = ActionManager::SkillActionOf(pawn.side()),
         .cardId = pawn.GetId(),
         .skillData = skill,
         .targets = targets,
         .source = pawn.node(),
         .checkContainSource = skill->triggerType != SpecialActive});
}

// Needs the pawn to be on the board already. The "whenever" moments come first, then the pawn's
// own skills, then the "after" moments with the pawn as their source.
void QueueArrival(const Pawn& pawn, const Targets& targets) {
  const CardData& card = *pawn.GetCardData();
  Raise({CardPlay_AnyCardType, Summon_WheneverYouSummon});
  if (!SkillTrigger::LastingSkillsOf(card).empty()) {
    Queue({.type = ActionType::AddSkillTrigger, .cardId = card.cardId, .pawnUniqueId = pawn.pawnUniqueId()});
  }
  for (const SkillDataPtr& skill : card.skillList) {
    if (skill->triggerType != Summon_ThatMinion && skill->triggerType != CardPlay_ThatMinion) continue;
    // A skill that has to choose is dropped when no target was picked, while the others go out
    // regardless. A minion with one Choose skill and one random skill, played without targets,
    // queues just the random one.
    if (skill->selectMethod != SkillData::SelectMethod::Choose || !targets.empty()) {
      QueuePawnSkill(pawn, skill, targets);
    }
  }
  Raise({CardPlay_AfterYouPlayAnyCardType, CardPlay_TargetAnotherMinion, Summon_AfterYouSummon}, pawn.node());
}

// Card and targets are taken by value because the routine may go on after its caller has returned.
// The id of the coming pawn is asked for before anything is placed, and it is how the routine
// finds the pawn later, whoever places it.
Routine Summon(Ref<Card> card, Targets targets, int slot) {
  const MatchHold hold;
  const Ref<Board> board = Match().board;
  const int pawnId = board->GetNextPawnId();
  // Copied now, because the card has left the hand by the time this is needed again.
  const bool isMine = card->isMine;
  ActionManager::instance->OnSummonPawnUseCardAction(slot, card->cardUniqueId(),
                                                     card->GetCardManaBoundedVal());
  if (card->isMine) {
    const Ref<Pawn> pawn = board->PlacePawn(slot, *card);
    Match().AddLog("GameScene/Log_YouSummoned", *card->myCardData);
    BattleInfomationCanvas::instance->RecordSummonPawn(Side::Mine, *pawn, true);
    PayAndRemove(*card);
  }
  // The end of the match must end the wait too, or a pawn that never comes would keep the hold
  // forever. In that case the routine leaves before it dereferences the pawn.
  co_await Until([board, pawnId] { return board->GetPawnByUniqueId(pawnId) || Match().HasEnded(); });
  if (Match().HasEnded()) co_return;
  QueueArrival(*board->GetPawnByUniqueId(pawnId), targets);
  if (isMine) {
    tutorial::FinishStepAt(
        {{Stage::TutorialStage1, {6, 15, 16, 25}}, {Stage::TutorialStage2, {10, 19, 28, 48, 56}}});
  }
}

// Unlike a summon or an evolve, a spell is paid for and removed here for both sides. Side, data
// and insight value are copied up front, and the actions after the removal use those copies.
Routine Cast(Ref<Card> card, Targets targets) {
  const MatchHold hold;
  const Side side = card->side();
  const CardDataPtr data = card->myCardData;
  const int insightVal = card->GetInsightVal();
  if (IsMine(side)) {
    // The other client takes the spell from the hand with the first skill that it hears of, whosever that is.
    Match().SetUseSkillCard(card->cardUniqueId(), card->GetCardManaBoundedVal());
  } else {
    // The latch keeps the computer's spell from being paid for, logged or carried out before its
    // card has been shown.
    const Latch shown;
    Match().hand(side).ShowMagicCard(card, shown);
    co_await shown;
    Match().previewController->ShowUseSkillNotice(data, false, insightVal);
  }
  Match().AddLog(IsMine(side) ? "GameScene/Log_YouUsed" : "GameScene/Log_EnemyUsed", *data);
  BattleInfomationCanvas::instance->RecordUseMagicCard(side, data, insightVal);
  PayAndRemove(*card);

  Raise({CardPlay_AnyCardType, CardPlay_WheneverSpellCast});
  for (const SkillDataPtr& skill : data->skillList) {
    // Skills with these two trigger types answer other moments than a cast. A Choose skill is
    // queued here even without targets, which differs from a pawn's arrival.
    if (skill->triggerType == ShieldTrigger || skill->triggerType == DeckDiscard_ThatCard) continue;
    Queue({.type = ActionManager::SkillActionOf(side),
           .cardId = data->cardId,
           .skillData = skill,
           .targets = targets,
           .insightVal = insightVal});
  }
  // Queued behind the spell's own skills and ahead of the moments that follow the cast.
  Queue({.type = ActionType::AddToGraveyard, .cardId = data->cardId});
  Raise({CardPlay_AfterYouPlayAnyCardType, CardPlay_AfterSpellCast, CardPlay_AfterYourSpellCast});
  if (IsMine(side)) {
    tutorial::FinishStepAt({{Stage::TutorialStage1, {35}}, {Stage::TutorialStage2, {39, 57}}});
  } else {
    tutorial::FinishStepAt({{Stage::TutorialStage1_Old, {46}}});
  }
}

}  // namespace

void SummonPawn(Card& card, const Targets& targets, int slot) {
  Match().StartRoutine(Summon(card, targets, slot));
}

// Every target must be a node that has a Pawn. Both sides queue the action and raise the moment,
// but the board change, the log and the payment are done here for the local player alone.
void EvolvePawn(Card& card, const Targets& targets) {
  const MatchHold hold;
  const bool isSpecial = card.myCardData->CheckContainSkillAction(SkillAction::EvolveSpecial);
  std::vector<int> pawnIds;
  for (const Ref<Node>& target : targets) pawnIds.push_back(target->Get<Pawn>()->pawnUniqueId());
  Queue({.type = isSpecial ? ActionType::EvolvePawnSpecial : ActionType::EvolvePawn,
         .cardUniqueId = card.cardUniqueId(),
         .cardMana = card.GetCardManaBoundedVal(),
         .pawnUniqueIdArray = std::move(pawnIds)});
  Raise({CardPlay_AnyCardType});
  if (!card.isMine) return;
  Match().AddLog("GameScene/Log_YouEvolved", *card.myCardData);
  Match().board->EvolvePawn(card, targets, isSpecial);
  PayAndRemove(card);
  tutorial::FinishStepAt({{Stage::TutorialStage2, {49}}});
}

void UseMagicCard(Card& card, const Targets& targets) { Match().StartRoutine(Cast(card, targets)); }

// The slot matters for a summon only, which is also what any card that is neither magic nor evolve
// comes to.
void PlayCard(Card& card, const Targets& targets, int slot) {
  if (card.myCardData->cardType == CardData::Type::Magic) return UseMagicCard(card, targets);
  if (IsEvolveCard(*card.myCardData)) return EvolvePawn(card, targets);
  SummonPawn(card, targets, slot);
}

// Giving a card to the mana zone costs nothing, so the card is removed from the hand without a
// call to UseMana.
void AddMana(Card& card) {
  const MatchHold hold;
  Queue(
      {.type = ActionType::AddMana, .cardId = card.myCardData->cardId, .cardUniqueId = card.cardUniqueId()});
  if (!card.isMine) return;
  Match().manazone->CloseBlackHoleAfterAddMana();
  Match().hand(Side::Mine).RemoveCard(card);
}

// The cast gives null for a creature that is not a pawn. That is treated as an attack on the
// champion and sent with the target id -1.
void Attack(Pawn& attacker, const Creature& target) {
  const auto* const defender = dynamic_cast<const Pawn*>(&target);
  // The board takes the opponent's point.
  if (attacker.isMine) attacker.UseActionPoint();
  Queue({.type = defender ? ActionType::AttackPawn : ActionType::AttackChampion,
         .attackerUniqueId = attacker.pawnUniqueId(),
         .attackTargetUniqueId = defender ? defender->pawnUniqueId() : -1});
}

// A local pawn must have at least one active skill, since `at(0)` throws on an empty list. The
// payment is made once for the whole set: a pawn with two such skills pays once and queues two
// actions.
void UseActiveSkill(Pawn& pawn, const Targets& targets) {
  const MatchHold hold;
  const std::vector<SkillDataPtr> skills = ActiveSkillsOf(*pawn.GetCardData());
  // The opponent's pawn pays when its move is applied.
  if (pawn.isMine) {
    const SkillData& first = *skills.at(0);
    pawn.PayForActiveSkill(first.selectMethod == SkillData::SelectMethod::Choose,
                           first.triggerType == SpecialActive);
  }
  for (const SkillDataPtr& skill : skills) QueuePawnSkill(pawn, skill, targets);
}

}  // namespace gemward::plays
