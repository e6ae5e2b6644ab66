/*
 * Plays a bot's turn as a walk over ordered steps and gives the bot its view of the board.
 * OnTurnStart rewinds the walk and prepares the actions, NextAction returns the first action from
 * the present step on that can act, and OnActionEnd decides whether the walk stays, moves on or
 * restarts. The calls must come in that order, since _currStep and _tempPawnCount carry the walk
 * between them.
 */
#include "game/ai/bot/bot_play_profile.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "game/ai/bot/bot_seat.h"
#include "game/ai/bot/card_actions.h"
#include "game/ai/bot/champ_skill_actions.h"
#include "game/ai/bot/pawn_attack.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"

namespace gemward::bot {
namespace {

using Step = BotPlayProfile_1::ActionStep;

// The getters that go through this need a match to exist. They ask BotSide anew at each call, so
// their answers change while a SeatedOn has the bot on the other side.
GameSceneMgr& Match() { return *GameSceneMgr::instance; }

template <class T>
std::shared_ptr<T> CopyOf(const std::shared_ptr<T>& action) {
  // A step that was left unconfigured stays null in the copy. The downcast relies on Clone
  // returning the class of the action it copies.
  return action ? std::static_pointer_cast<T>(action->Clone()) : nullptr;
}

BotPlayProfile_1::CastList CopyOf(const BotPlayProfile_1::CastList& list) {
  BotPlayProfile_1::CastList copies;
  for (const auto& action : list) copies.push_back(CopyOf(action));
  return copies;
}

bool IsEnabled(const ActionBase* action) { return action && action->enable; }

}  // namespace

REGISTER_TYPE(BotPlayProfile_1);

// ---- What the bot sees

int BotPlayProfile::GetBotMaxManaCount() const { return Match().info(BotSide()).GetMaxManaCount(); }
int BotPlayProfile::GetPlayerMaxManaCount() const { return Match().info(PlayerSide()).GetMaxManaCount(); }
int BotPlayProfile::GetBotUsableManaCount() const { return Match().info(BotSide()).GetUsableManaCount(); }
int BotPlayProfile::GetBotHandCardCount() const { return Match().hand(BotSide()).totalCard(); }
int BotPlayProfile::GetPlayerHandCardCount() const { return Match().hand(PlayerSide()).totalCard(); }
Champion& BotPlayProfile::GetBotChamp() const { return Match().champion(BotSide()); }
Champion& BotPlayProfile::GetPlayerChamp() const { return Match().champion(PlayerSide()); }
int BotPlayProfile::GetBotChampHp() const { return GetBotChamp().GetHp(); }
int BotPlayProfile::GetPlayerChampHp() const { return GetPlayerChamp().GetHp(); }
BotPlayProfile::Pawns BotPlayProfile::GetBotPawns() const { return Board::instance->GetPawns(BotSide()); }
BotPlayProfile::Pawns BotPlayProfile::GetPlayerPawns() const {
  return Board::instance->GetPawns(PlayerSide());
}

// ---- The twelve steps

void BotPlayProfile_1::Describe(Binder& binder) {
  FIELDS(addManaAction, summonReleaseAction, pawnAttackAction);
  OPTIONAL_FIELDS(useChampSkillAction_BeforeAddMana, useChampSkillAction_BeforeSummon,
                  useChampSkillAction_AfterSummon, useChampSkillAction_AfterPawnAttack,
                  castSpell_BeforeAddMana, castSpell_BeforeSummon, castSpell_AfterSummon,
                  castSpell_AfterPawnAttack);
}

std::shared_ptr<BotPlayProfile> BotPlayProfile_1::Clone() const {
  // This copies only the pointers, so the actions would still be shared with the source and one
  // match's choices would show in another. Each is replaced below; a new action member needs its
  // line here and in AllActions. The deck metadata stays shared.
  auto copy = std::make_shared<BotPlayProfile_1>(*this);
  copy->addManaAction = CopyOf(addManaAction);
  copy->useChampSkillAction_BeforeAddMana = CopyOf(useChampSkillAction_BeforeAddMana);
  copy->useChampSkillAction_BeforeSummon = CopyOf(useChampSkillAction_BeforeSummon);
  copy->useChampSkillAction_AfterSummon = CopyOf(useChampSkillAction_AfterSummon);
  copy->useChampSkillAction_AfterPawnAttack = CopyOf(useChampSkillAction_AfterPawnAttack);
  copy->castSpell_BeforeAddMana = CopyOf(castSpell_BeforeAddMana);
  copy->castSpell_BeforeSummon = CopyOf(castSpell_BeforeSummon);
  copy->castSpell_AfterSummon = CopyOf(castSpell_AfterSummon);
  copy->castSpell_AfterPawnAttack = CopyOf(castSpell_AfterPawnAttack);
  copy->summonReleaseAction = CopyOf(summonReleaseAction);
  copy->pawnAttackAction = CopyOf(pawnAttackAction);
  return copy;
}

// Lists the actions that exist in step order, disabled ones included. OnTurnStart prepares what it
// finds here, so an action left out would be asked without a profile.
std::vector<ActionBase*> BotPlayProfile_1::AllActions() const {
  std::vector<ActionBase*> actions;
  const auto add = [&](const auto& action) {
    if (action) actions.push_back(action.get());
  };
  const auto addAll = [&](const CastList& list) { std::ranges::for_each(list, add); };
  add(useChampSkillAction_BeforeAddMana);
  addAll(castSpell_BeforeAddMana);
  add(addManaAction);
  add(useChampSkillAction_BeforeSummon);
  addAll(castSpell_BeforeSummon);
  add(summonReleaseAction);
  add(useChampSkillAction_AfterSummon);
  addAll(castSpell_AfterSummon);
  add(pawnAttackAction);
  add(useChampSkillAction_AfterPawnAttack);
  addAll(castSpell_AfterPawnAttack);
  return actions;
}

int BotPlayProfile_1::PawnCount() const {
  return Board::instance->GetPawnCount(BotSide()) + Board::instance->GetPawnCount(PlayerSide());
}

void BotPlayProfile_1::OnTurnStart() {
  _currStep = Step::None;
  // Taken now so that pawns gained or lost since the last turn do not pass for the result of this
  // turn's first action.
  _tempPawnCount = PawnCount();
  for (ActionBase* action : AllActions()) action->Prepare(*this, deckMetadata.get());
}

std::vector<CastSpellAction*> BotPlayProfile_1::CanDoCastSpellAction(const CastList& list) {
  std::vector<CastSpellAction*> able;
  for (const auto& action : list) {
    // Each enabled entry has to be asked before the sort, because CanDoAction is what chooses its
    // card and sets its score.
    if (IsEnabled(action.get()) && action->CanDoAction()) able.push_back(action.get());
  }
  // Scores 5, 5 and 8 with costs 3, 1 and 6 come out as the 8, the 5 at cost 1 and the 5 at cost
  // 3. A full tie keeps the order of the list.
  std::ranges::stable_sort(able, [](const CastSpellAction* a, const CastSpellAction* b) {
    if (a->score != b->score) return a->score > b->score;
    return a->selectedCardCost() < b->selectedCardCost();
  });
  return able;
}

// Asking has an effect: CanDoAction stores the chosen move in the action, so the one returned is
// ready for DoAction.
ActionBase* BotPlayProfile_1::ActionAt(Step step) {
  const auto ifAble = [](ActionBase* action) {
    return IsEnabled(action) && action->CanDoAction() ? action : nullptr;
  };
  const auto firstOf = [](const CastList& list) -> ActionBase* {
    const std::vector<CastSpellAction*> able = CanDoCastSpellAction(list);
    return able.empty() ? nullptr : able.front();
  };
  switch (step) {
    case Step::None:
    case Step::UseChampSkill_BeforeAddMana: return ifAble(useChampSkillAction_BeforeAddMana.get());
    case Step::CastSpell_BeforeAddMana: return firstOf(castSpell_BeforeAddMana);
    case Step::AddMana: return ifAble(addManaAction.get());
    case Step::UseChampSkill_BeforeSummon: return ifAble(useChampSkillAction_BeforeSummon.get());
    case Step::CastSpell_BeforeSummon: return firstOf(castSpell_BeforeSummon);
    case Step::SummonRelease: return ifAble(summonReleaseAction.get());
    case Step::UseChampSkill_AfterSummon: return ifAble(useChampSkillAction_AfterSummon.get());
    case Step::CastSpell_AfterSummon: return firstOf(castSpell_AfterSummon);
    case Step::PawnAttack: return ifAble(pawnAttackAction.get());
    case Step::UseChampSkill_AfterPawnAttack: return ifAble(useChampSkillAction_AfterPawnAttack.get());
    case Step::CastSpell_AfterPawnAttack: return firstOf(castSpell_AfterPawnAttack);
    case Step::EndTurn: break;
  }
  return nullptr;
}

ActionBase* BotPlayProfile_1::NextAction() {
  // None is 0 and counts as step 1. The walk starts at the present step and not after it, which
  // lets an action repeat: from PawnAttack, step 9, it asks 9 again, then 10 and 11, and stops at
  // 12.
  for (int step = std::max(static_cast<int>(_currStep), 1); step < static_cast<int>(Step::EndTurn); ++step) {
    if (ActionBase* action = ActionAt(static_cast<Step>(step))) {
      _currStep = static_cast<Step>(step);
      return action;
    }
  }
  // Later calls skip the loop and give none until the step is rewound.
  _currStep = Step::EndTurn;
  return nullptr;
}

// A move that the host turned down would be chosen again at once, so its step is passed over.
void BotPlayProfile_1::OnActionEnd(bool madeMove) {
  // The pawn count is compared first, so a changed board restarts the walk even after a refused
  // move. If an attack takes the total from 5 to 4, the walk goes back to None; if it stays at 5,
  // an accepted attack leaves the step at 9 and a refused one moves it to 10.
  if (const int pawns = PawnCount(); pawns != _tempPawnCount) {
    _currStep = Step::None;
    _tempPawnCount = pawns;
  } else if (!madeMove && _currStep < Step::EndTurn) {
    _currStep = static_cast<Step>(static_cast<int>(_currStep) + 1);
  }
}

}  // namespace gemward::bot
