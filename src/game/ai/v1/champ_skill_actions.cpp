/*
 * Uses the bot's champion skill, with one action for each kind of skill. InitAction checks that
 * the skill is the bot's, unused, affordable and of the kind that the action serves, then picks
 * targets or a card and stores them in the action. After the delay, Steps fetches the skill again
 * and queues its use with the ActionManager, then waits for the match to come to rest. The choice
 * is made before the delay and the use after it, so QueueUse repeats the checks that may have
 * changed meanwhile.
 */
#include "game/ai/v1/champ_skill_actions.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/v1/bot_ai_common.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/champions/champion_skills.h"

namespace gemward::v1 {
namespace {

using Option = ChooseBoardSingleTargetOption;
using Stack3 = UseMechaSkill::Stack3Options;
using Creatures = std::vector<Ref<Creature>>;

// Elusive hides a creature of either side, while stealth hides only the player's: the bot's own
// stealthed pawn still passes.
bool IsVisibleToBot(const Creature& creature) {
  return !creature.GetHasElusive() && !(creature.GetHasStealth() && creature.isMine);
}

Objects AllCreatureObjects() { return Board::instance->GetAllCreatures(/*includeChampion=*/true); }

Creatures CreaturesOf(const Objects& objects) {
  Creatures creatures;
  for (const Ref<Node>& object : objects) {
    // Null entries and objects without a Creature are dropped; the order of the rest is kept.
    if (const Ref<Creature> creature = object ? object->Get<Creature>() : nullptr)
      creatures.push_back(creature);
  }
  return creatures;
}

std::optional<std::string> PoolCardOfNature(const PlagueDoctorSkill& skill, CardData::Nature nature) {
  // The first match in pool order wins, and ids that the card manager does not know are passed
  // over.
  for (const std::string& id : skill.cardsId) {
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(id);
    if (card && card->nature == nature) return id;
  }
  return std::nullopt;
}

std::string AnyPoolCard(const PlagueDoctorSkill& skill) {
  // An empty pool gives an empty id, which the callers' last check turns into a refusal.
  return skill.cardsId.empty() ? std::string() : skill.cardsId[Random::Rules().Index(skill.cardsId)];
}

}  // namespace

REGISTER_TYPE(UseCommanderSkill);
REGISTER_TYPE(UseMechaSkill);
REGISTER_TYPE(UsePlagueSkill);
REGISTER_TYPE(UsePlagueSkill_v2);

void ChooseBoardSingleTargetOption::Describe(Binder& binder) {
  OPTIONAL_FIELDS(side, choosePawn, chooseChampion, filterByCost, minCost, maxCost, filterByAtk, minAtk,
                  maxAtk, filterByHp, minHp, maxHP, chooseOperation);
}

// The sides are relative to whoever chooses. With isPlayer false, as the bot calls it, MySide
// takes creatures whose isMine is false and OpponentSide those whose isMine is true.
bool ChooseBoardSingleTargetOption::CheckSideOperation(const Creature& creature, bool isPlayer) const {
  switch (side) {
    case Side::All: return true;
    case Side::MySide: return creature.isMine == isPlayer;
    case Side::OpponentSide: return creature.isMine != isPlayer;
  }
  return false;
}

// Works in two steps: it gathers the objects that pass the side and the enabled filters, then lets
// chooseOperation pick one of them. Null means that nothing passed.
Ref<Node> ChooseBoardSingleTargetOption::GetTargetFromList(const Objects& list, bool isPlayer) const {
  Objects candidates;
  for (const Ref<Node>& object : list) {
    if (!object) continue;
    // With choosePawn off, a pawn falls through to the champion test and is dropped there.
    if (const Ref<Pawn> pawn = choosePawn ? object->Get<Pawn>() : nullptr) {
      if (!CheckSideOperation(*pawn, isPlayer)) continue;
      const bool passes =
          (!filterByCost || CheckIntValueOperation(pawn->GetCardData()->cost, minCost, maxCost)) &&
          (!filterByAtk || CheckIntValueOperation(pawn->GetBoundedAtk(), minAtk, maxAtk)) &&
          (!filterByHp || CheckIntValueOperation(pawn->GetHp(), minHp, maxHP));
      if (passes) candidates.push_back(object);
    } else if (const Ref<Champion> champion = chooseChampion ? object->Get<Champion>() : nullptr) {
      // Champions are held to the hp filter alone; the cost and attack filters do not touch them.
      if (CheckSideOperation(*champion, isPlayer) &&
          (!filterByHp || CheckIntValueOperation(champion->GetHp(), minHp, maxHP)))
        candidates.push_back(object);
    }
  }
  if (candidates.empty()) return nullptr;
  // The first candidate stands until a strictly better one comes.
  const auto extreme = [&](auto value, bool isHighest, bool pawnsOnly) {
    // Starting from the front means something is returned even when no candidate can be measured:
    // an attack choice over champions alone gives the first of them.
    Ref<Node> best = candidates.front();
    int bestValue = isHighest ? INT_MIN : INT_MAX;
    for (const Ref<Node>& candidate : candidates) {
      const Ref<Creature> creature =
          pawnsOnly ? Ref<Creature>(candidate->Get<Pawn>()) : candidate->Get<Creature>();
      if (!creature) continue;
      const int v = value(*creature);
      if (isHighest ? v > bestValue : v < bestValue) {
        best = candidate;
        bestValue = v;
      }
    }
    return best;
  };
  const auto hp = [](const Creature& creature) { return creature.GetHp(); };
  const auto atk = [](const Creature& creature) { return creature.GetBoundedAtk(); };
  switch (chooseOperation) {
    case ChooseOperation::None: return candidates.front();
    case ChooseOperation::Random: return candidates[Random::Rules().Index(candidates)];
    // The two hp choices weigh champions along with pawns, if chooseChampion let them in; the two
    // attack choices compare pawns only.
    case ChooseOperation::MaxHpMinion: return extreme(hp, true, false);
    case ChooseOperation::MinHpMinion: return extreme(hp, false, false);
    case ChooseOperation::MaxAtkMinion: return extreme(atk, true, true);
    case ChooseOperation::MinAtkMinion: return extreme(atk, false, true);
  }
  LogError("Not yet implement");
  return nullptr;
}

// The pointer is null without a manager, so callers test it each time they fetch it.
ChampSkill* UseChampSkill::champSkill() const {
  const ChampSkillManager* manager = ChampSkillManager::instance.get();
  return manager ? &manager->skill(kBot) : nullptr;
}

// When this returns true, champSkill() is there and is of the type that Serves accepts. The
// subclasses rely on that when they cast the skill without a test of their own.
bool UseChampSkill::InitAction(OpponentController&) {
  const ChampSkill* skill = champSkill();
  if (!skill || skill->isMine || Match().IsMyTurn() || skill->usedThisTurn) return false;
  // Mana equal to the cost is enough.
  return Match().info(kBot).GetUsableManaCount() >= skill->GetSkillCost() && Serves(*skill);
}

// True means that the use was put in the queue, not that it has taken effect. The checks are made
// again because the delay lies between InitAction and this call.
bool UseChampSkill::QueueUse(ChampSkill& skill, std::vector<Ref<Node>> objects, std::string cardId) {
  if (!Host().CanAct() || skill.usedThisTurn) return false;
  ActionManager::instance->OnActionUseChampSkill(
      &skill, {.objects = std::move(objects), .cardId = std::move(cardId)});
  return true;
}

// The use is queued behind nothing, so the queue's rest means that it has played out, or that the manager
// turned it down without a word.
Routine UseChampSkill::WaitForUse() {
  // The frame lets the queue take up the new use; a check made at once might find the match still
  // at rest and end the wait too early.
  co_await NextFrame();
  co_await IdleWait();
}

bool UseCommanderSkill::Serves(const ChampSkill& skill) const {
  // typeid compares the exact type, so a class derived from CommanderSkill would not be served.
  return typeid(skill) == typeid(CommanderSkill);
}

// A visible player creature with exactly 1 hp is preferred, drawn at random if there are several,
// the champion among them. With pawns at 1 and 4 hp and a champion at 20, the 1 hp pawn is chosen;
// if nothing is at 1, the champion is, or the action is refused when the champion cannot be seen.
bool UseCommanderSkill::InitAction(OpponentController& controller) {
  selectedTarget = nullptr;
  if (!UseChampSkill::InitAction(controller)) return false;
  Creatures candidates = CreaturesOf(Board::instance->GetAllCreatures(kPlayer, /*includeChampion=*/true));
  std::erase_if(candidates, [](const Ref<Creature>& creature) { return !IsVisibleToBot(*creature); });
  Creatures fragile;
  std::ranges::copy_if(candidates, std::back_inserter(fragile),
                       [](const Ref<Creature>& creature) { return creature->GetHp() == 1; });
  if (!fragile.empty()) {
    selectedTarget = fragile[Random::Rules().Index(fragile)];
    return true;
  }
  Champion& champion = Match().champion(kPlayer);
  if (!IsVisibleToBot(champion)) return false;
  selectedTarget = Ref<Creature>(champion);
  return true;
}

Routine UseCommanderSkill::Steps() {
  co_await Delay();
  ChampSkill* skill = champSkill();
  // Ending here also leaves out the closing duration.
  if (!skill || !Host().CanAct()) co_return;
  // The creature that was chosen may have gone; the skill then chooses for itself.
  isUsingSkill = selectedTarget ? QueueUse(*skill, {selectedTarget->node()}) : (skill->GetTargets(), true);
  // The comma expression above drops what GetTargets returns and yields true, so the wait follows
  // on that path too.
  if (isUsingSkill) co_await WaitForUse();
  isUsingSkill = false;
  co_await Duration();
}

bool UseMechaSkill::Serves(const ChampSkill& skill) const { return typeid(skill) == typeid(MechaSkill); }

void UseMechaSkill::Describe(Binder& binder) {
  BotActionBase::Describe(binder);
  OPTIONAL_FIELDS(enableStack1, stack1Options, enableStack2, stack2Options, enableStack3, stack3Options);
}

bool UseMechaSkill::InitAction(OpponentController& controller) {
  selectedTargets.clear();
  if (!UseChampSkill::InitAction(controller)) return false;
  std::optional<Creatures> targets;
  // The number of stacks decides which set of options is read; any number other than 1, 2 or 3
  // refuses the action. The cast holds because the base check has already matched the type.
  switch (static_cast<const MechaSkill*>(champSkill())->powerStack) {
    case 1: targets = GetTargetsForStack1(); break;
    case 2: targets = GetTargetsForStack2(); break;
    case 3: targets = GetTargetsForStack3(); break;
    default: return false;
  }
  // No result and an empty result are both a refusal, so the stored targets are not empty when the
  // action is accepted.
  if (!targets || targets->empty()) return false;
  selectedTargets = std::move(*targets);
  return true;
}

namespace {

std::optional<Creatures> SingleTarget(bool isEnabled, const std::vector<Option>& options) {
  if (!isEnabled) return std::nullopt;
  Objects candidates = AllCreatureObjects();
  std::erase_if(candidates,
                [](const Ref<Node>& object) { return !IsVisibleToBot(*object->Get<Creature>()); });
  // The options are in order of priority: the first that finds a target decides, and later ones
  // are not looked at.
  for (const Option& option : options) {
    if (const Ref<Node> found = option.GetTargetFromList(candidates, /*isPlayer=*/false))
      return Creatures{found->Get<Creature>()};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Creatures> UseMechaSkill::GetTargetsForStack1() const {
  return SingleTarget(enableStack1, stack1Options);
}

std::optional<Creatures> UseMechaSkill::GetTargetsForStack2() const {
  return SingleTarget(enableStack2, stack2Options);
}

std::optional<Creatures> UseMechaSkill::GetTargetsForStack3() const {
  // One fulfilled condition is enough, and an empty list of conditions refuses.
  if (!enableStack3 || std::ranges::none_of(stack3Options, IsStack3OptionRequire)) return std::nullopt;
  // All creatures of both sides are handed over, champions included. The visibility test used for
  // the single targets is not applied here.
  return CreaturesOf(AllCreatureObjects());
}

bool UseMechaSkill::IsStack3OptionRequire(Stack3 option) {
  // The counts below include both champions, since the list is fetched with them.
  const Creatures all = CreaturesOf(AllCreatureObjects());
  const auto count = [&](bool isPlayer, bool fragileOnly) {
    return std::ranges::count_if(all, [&](const Ref<Creature>& creature) {
      return creature->isMine == isPlayer && (!fragileOnly || creature->GetHp() == 1);
    });
  };
  switch (option) {
    case Stack3::JustUseTheSkill: return true;
    case Stack3::CheckMyChampCanKill: return Match().champion(kPlayer).GetHp() == 1;
    case Stack3::KillMorePlayerPawn: return count(true, true) < count(false, true);
    case Stack3::KillMoreBotPawn: return count(true, true) > count(false, true);
    // With four creatures on the player's side and two on the bot's this holds, and the next
    // condition does not; equal numbers satisfy neither.
    case Stack3::DealMorePlayerDmg: return count(true, false) > count(false, false);
    case Stack3::BotReceiveMoreDmg: return count(true, false) < count(false, false);
  }
  return false;
}

Routine UseMechaSkill::Steps() {
  co_await Delay();
  isUsingSkill = false;
  if (ChampSkill* skill = champSkill(); skill && !selectedTargets.empty()) {
    Objects objects;
    for (const Ref<Creature>& target : selectedTargets) {
      // References that have become null during the delay are left out of the use.
      if (target) objects.push_back(target->node());
    }
    isUsingSkill = QueueUse(*skill, std::move(objects));
    if (isUsingSkill) co_await WaitForUse();
    isUsingSkill = false;
  }
  // Runs whether or not the use was queued, so the action keeps its pace.
  co_await Duration();
  selectedTargets.clear();
}

bool UsePlagueSkill::Serves(const ChampSkill& skill) const {
  // The exact type match keeps this action off PlagueDoctorSkill_v2, which has an action of its
  // own.
  return typeid(skill) == typeid(PlagueDoctorSkill);
}

bool UsePlagueSkill::InitAction(OpponentController& controller) {
  _selectedCardId.clear();
  selectedPawn = nullptr;
  if (!UseChampSkill::InitAction(controller)) return false;
  const auto& skill = static_cast<const PlagueDoctorSkill&>(*champSkill());
  std::vector<Ref<Pawn>> players = Board::instance->GetPawns(kPlayer);
  std::erase_if(players, [](const Ref<Pawn>& pawn) { return !IsVisibleToBot(*pawn); });
  std::vector<Ref<Pawn>> own = Board::instance->GetPawns(kBot);
  // Stricter than IsVisibleToBot, which would let the bot's own stealthed pawns through.
  std::erase_if(own, [](const Ref<Pawn>& pawn) { return pawn->GetHasElusive() || pawn->GetHasStealth(); });
  if (players.empty() && own.empty()) {
    _selectedCardId = AnyPoolCard(skill);
  } else {
    // The bot's own pawns come first: with two of them and three of the player's, the draw is
    // between the two. The player's pawns are used when the bot has none that qualify.
    const std::vector<Ref<Pawn>>& from = own.empty() ? players : own;
    // One pawn is drawn and there is no second try: if the pool has no card of its nature, the
    // action is refused even though another pawn might have matched.
    if (!ChooseFor(skill, from[Random::Rules().Index(from)])) return false;
  }
  return !_selectedCardId.empty();
}

bool UsePlagueSkill_v2::Serves(const ChampSkill& skill) const {
  return typeid(skill) == typeid(PlagueDoctorSkill_v2);
}

bool UsePlagueSkill_v2::InitAction(OpponentController& controller) {
  _selectedCardId.clear();
  selectedPawn = nullptr;
  // This version also needs a free place on the bot's side.
  if (!UseChampSkill::InitAction(controller) || !HasRoomForPawn(kBot)) return false;
  const auto& skill = static_cast<const PlagueDoctorSkill&>(*champSkill());
  // Both sides go into a single draw with no preference, and the bot's stealthed pawns can be
  // drawn too.
  Objects candidates = Board::instance->GetAllCreatures(/*includeChampion=*/false);
  std::erase_if(candidates,
                [](const Ref<Node>& object) { return !IsVisibleToBot(*object->Get<Creature>()); });
  if (candidates.empty()) {
    _selectedCardId = AnyPoolCard(skill);
  } else {
    const Ref<Pawn> pawn = candidates[Random::Rules().Index(candidates)]->Get<Pawn>();
    if (!pawn || !ChooseFor(skill, pawn)) return false;
  }
  return !_selectedCardId.empty();
}

// The card and the pawn are stored together or not at all, so a failed choice leaves both as
// InitAction cleared them.
bool UsePlagueSkillBase::ChooseFor(const PlagueDoctorSkill& skill, Ref<Pawn> pawn) {
  const std::optional<std::string> card = PoolCardOfNature(skill, pawn->GetCardData()->nature);
  if (!card) return false;
  _selectedCardId = *card;
  selectedPawn = std::move(pawn);
  return true;
}

Routine UsePlagueSkillBase::Steps() {
  co_await Delay();
  std::vector<Ref<Node>> shown;
  // Without a chosen pawn, as when the card was drawn from the whole pool, the use carries a card
  // id and no objects.
  if (selectedPawn) shown.push_back(selectedPawn->node());
  // The skill is fetched again after the delay, and the tests run left to right, so QueueUse is
  // reached only with a skill and a card. If any of them fails, the wait for the use is skipped
  // and the duration still runs.
  if (ChampSkill* skill = champSkill();
      skill && !_selectedCardId.empty() && QueueUse(*skill, std::move(shown), _selectedCardId))
    co_await WaitForUse();
  co_await Duration();
}

}  // namespace gemward::v1
