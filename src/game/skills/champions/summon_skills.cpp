/*
 * Implements champion skills that summon pawns, as copies or from card ids, and skills built
 * around a fire stack. The summons are made in MoveCards, each with explicit attack and health.
 * The stack changes by message: UpdateSkillContent works out the next value and sends it, and
 * OnReceiveChampionSkillInfo stores it. Restoring a snapshot writes the same field, and both ways
 * end in ShowStack.
 */
#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/match_hold.h"
#include "game/match/player_info.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/champions/champion_skills.h"

namespace gemward {
namespace {

using Nodes = ChampSkill::Nodes;

}  // namespace

REGISTER_TYPE(CopyPawnSkill);
REGISTER_TYPE(SpawnPawnSkill);
REGISTER_TYPE(SpawnPawnAndWinSkill);
REGISTER_TYPE(SpawnRandomPawnSkill);
REGISTER_TYPE(PriestSkill);
REGISTER_TYPE(PriestDestroyPawnSkill);
REGISTER_TYPE(PriestSummonSkill);

// ---- Copies

void CopyPawnSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(spawnCount, copyOriginal);
}

void CopyPawnSkill::GetTargets() { PickAndQueue({.candidates = AllPawns()}); }

// Its own pawn with the largest printed numbers.
Nodes CopyPawnSkill::DefaultTargets() {
  const Nodes pawns = PawnsOf(side());
  // max_element on an empty list returns the end, which must not be dereferenced.
  if (pawns.empty()) return {};
  return {*std::ranges::max_element(pawns, {}, [](const Ref<Node>& node) {
    const Creature& pawn = *node->Get<Creature>();
    return pawn.GetOriginalMaxHp() + pawn.GetOriginalAtk();
  })};
}

Routine CopyPawnSkill::MoveCards(Use use) {
  const Ref<Pawn> pawn = use.targets.First<Pawn>();
  if (!pawn) co_return;
  // For a pawn printed as 2 attack and 3 health that now has 4 and 1, copyOriginal makes copies of
  // 2 and 3; without it they get 4 and 1, damage included.
  const PawnStats stats = copyOriginal ? PawnStats{pawn->GetOriginalAtk(), pawn->GetOriginalMaxHp()}
                                       : PawnStats{pawn->GetBoundedAtk(), pawn->GetHp()};
  // The count is held at zero or above because a negative one would turn into a huge vector size.
  Summon(std::vector(std::max(spawnCount, 0), pawn->GetId()), stats);
}

// ---- New pawns

void SpawnPawnSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(spawnPawnCardId, attack, health, spawnCount);
}

Routine SpawnPawnSkill::MoveCards(Use) {
  Summon(std::vector(std::max(spawnCount, 0), spawnPawnCardId), PawnStats{attack, health});
  co_return;
}

void SpawnPawnAndWinSkill::Describe(Binder& binder) {
  // Calls the direct base, so that the fields of SpawnPawnSkill are described as well as winCount.
  SpawnPawnSkill::Describe(binder);
  OPTIONAL_FIELDS(winCount);
}

// Pawns of the card from anywhere count.
bool SpawnPawnAndWinSkill::HasWon() const {
  const Nodes pawns = PawnsOf(side());
  const auto count = std::ranges::count_if(
      pawns, [this](const Ref<Node>& node) { return node->Get<Pawn>()->GetId() == spawnPawnCardId; });
  // Reaching winCount is enough. With winCount 3, two such pawns are too few, while three or four
  // meet the condition.
  return count >= winCount;
}

void SpawnPawnAndWinSkill::PrepareEndTurn() {
  // Checked as the turn is about to end, not at the moment of the summon, so pawns lost before
  // then no longer count. The flag passed is the side opposite to the skill's owner.
  if (HasWon()) match().ApplyConceal(/*isMine=*/!isMine);
}

void SpawnRandomPawnSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(spawnPawnCardIds, attackDict, hpDict, spawnCount);
}

// Each pawn is a summon of its own, so that its numbers travel with it.
Routine SpawnRandomPawnSkill::MoveCards(Use) {
  // Pick needs at least one id to choose from.
  if (spawnPawnCardIds.empty()) co_return;
  // A card without an entry gets 1, separately for each table: a card listed only in attackDict
  // with 3 is summoned with 3 attack and 1 health.
  const auto numberOf = [](const std::map<std::string, int>& numbers, const std::string& cardId) {
    const auto found = numbers.find(cardId);
    return found == numbers.end() ? 1 : found->second;
  };
  for (int i = 0; i < std::min(spawnCount, RoomInRow()); ++i) {
    const std::string& cardId = Random::Rules().Pick(spawnPawnCardIds);
    Summon({cardId}, PawnStats{numberOf(attackDict, cardId), numberOf(hpDict, cardId)});
  }
}

// ---- The fire stack

void PriestSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(fireStack, fireStackLimit);
}

// The stack grows once the use is over, as an action of its own.
Routine PriestSkill::MoveCards(Use) {
  QueueContentUpdate();
  co_return;
}

void PriestSkill::PrepareEndTurn() {
  const PlayerInfo& info = match().info(side());
  // Grows the stack only on the acting client and only when all mana has been spent. The test of
  // the maximum keeps a player who has no mana yet from counting as having spent it.
  if (IsActing() && info.GetUsableManaCount() == 0 && info.GetMaxManaCount() > 0) QueueContentUpdate();
}

// The client that plays the turn grows the stack, and sends it to both. A full stack fires and empties.
void PriestSkill::UpdateSkillContent(JsonView) {
  // With a limit of 3, a stack of 1 is sent as 2. A stack of 2 would reach the limit, so 0 is sent
  // together with fired. fireStack itself is left alone here and changes when the message is
  // received.
  const int grown = fireStack + 1;
  const bool fires = grown >= fireStackLimit;
  ChampSkillManager::instance->SendChampionSkillInfo(*this,
                                                     {{"fireStack", fires ? 0 : grown}, {"fired", fires}},
                                                     /*immediately=*/false);
  if (fires) match().DrawAndAddToShield(side());
}

void PriestSkill::OnReceiveChampionSkillInfo(JsonView info) {
  constexpr float kFireSeconds = 1;
  const std::optional<int> stack = info["fireStack"].AsInt();
  // A message without a stack is ignored and leaves the current value in place.
  if (!stack) return;
  fireStack = std::max(*stack, 0);
  ShowStack();
  if (!info["fired"].Bool()) return;
  PlaySound("champ_2_skill");
  // Both routines are started without waiting, so the strike on the button and the hold on the
  // match run side by side.
  StartRoutine(Strike({champSkillButton->node()}));
  StartRoutine(MatchHold::For(kFireSeconds));
}

JsonObject PriestSkill::GetSnapShotJson() const {
  JsonObject json = ChampSkill::GetSnapShotJson();
  // The snapshot key is "stack", whereas the message uses "fireStack". SetSnapShotJson must read
  // the same key that is written here.
  json["stack"] = fireStack;
  return json;
}

void PriestSkill::SetSnapShotJson(JsonView json) {
  ChampSkill::SetSnapShotJson(json);
  fireStack = json["stack"].Int();
  ShowStack();
}

void PriestSkill::ShowStack() const {
  // An emptied stack is shown without the sound.
  if (fireStack > 0) PlaySound("effect_fire");
  champSkillButton->ShowStack(fireStack);
}

// The acting client chooses the pawn, and both destroy it.
void PriestDestroyPawnSkill::GetTargets() {
  const Nodes pawns = PawnsOf(opponent());
  // Without an enemy pawn the use is still queued, only with no target; UseSkill then ends at its
  // check for a pawn. Among pawns of equal health, the first is chosen.
  if (pawns.empty()) return QueueUse();
  QueueUse({{*std::ranges::min_element(
      pawns, {}, [](const Ref<Node>& node) { return node->Get<Creature>()->GetHp(); })}});
}

Routine PriestDestroyPawnSkill::UseSkill(Use use) {
  constexpr float kSecondsToWatch = 1;
  const Ref<Pawn> pawn = use.targets.First<Pawn>();
  if (!pawn) co_return;
  // The kill sits in the strike's callback and is credited to the skill's owner.
  co_await Strike({pawn->node()},
                  [this](Creature& target) { Ref<Creature>(target).As<Pawn>()->KillImmediate(ownerId()); });
  co_await Seconds(kSecondsToWatch);
}

void PriestSummonSkill::Describe(Binder& binder) {
  PriestSkill::Describe(binder);
  OPTIONAL_FIELDS(spawnPawnCardId, attack, health, spawnCount);
}

Routine PriestSummonSkill::MoveCards(Use use) {
  Summon(std::vector(std::max(spawnCount, 0), spawnPawnCardId), PawnStats{attack, health});
  // This override is not a coroutine itself: the summon happens during the call, and the base
  // routine that queues the stack's growth is handed back to the caller.
  return PriestSkill::MoveCards(use);
}

}  // namespace gemward
