/*
 * Gives the bot's configurable data its behaviour: value tests, creature filters, target
 * preferences, score conditions, and the metadata, profile and room records that hold them. Each
 * `Describe` binds a type's fields, and registration lets the concrete types be looked up by name.
 * For a decision, metadata filters narrow a list of creatures, a preference picks or orders
 * targets within it, and score conditions answer yes or no from the card, hand, board or mana.
 * Creature lists travel as optionals throughout, where no value means there was nothing to work on
 * and an empty list means everything was rejected. Conditions read the live match when asked, so
 * their answers hold only for that moment.
 */
#include "game/ai/v2/bot_config.h"

#include <algorithm>
#include <climits>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/opponent_side.h"
#include "game/ai/v2/bot_ai_controller.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/player_info.h"

namespace gemward::v2 {
namespace {

using ai::kBot;
using ai::kPlayer;
using ai::Match;
using Mode = NumberCompairOperationMode;

// `isMine` is seen from the human player's seat, so a creature of the bot has it false and matches
// `TargetSide::Bot`.
bool IsOnSide(TargetSide side, const Creature& creature) {
  return side == TargetSide::Any || (side == TargetSide::Player) == creature.isMine;
}

// Only champion or not is told apart: a type other than `All` and `Champion` accepts whatever is
// not a hero.
bool IsOfType(TargetType type, const Creature& creature) {
  return type == TargetType::All ||
         (type == TargetType::Champion) == (creature.creatureType == Creature::CreatureType::hero);
}

// Shared by the filters that test one creature at a time; the survivors keep their order from the
// incoming list.
template <class Test>
std::optional<Creatures> Kept(const std::optional<Creatures>& list, Test test) {
  // An absent or empty input gives no value, while a filled list whose creatures all fail gives an
  // empty list. Chained calls therefore turn an empty result into no value at the next step, and
  // callers must be ready for both.
  if (!list || list->empty()) return std::nullopt;
  Creatures kept;
  // Null references are dropped before the test runs, which is why the tests, and the loops over a
  // narrowed list, dereference without checking.
  std::ranges::copy_if(*list, std::back_inserter(kept),
                       [&](const Ref<Creature>& creature) { return creature && test(*creature); });
  return kept;
}

template <class Compare>
bool Compare(Mode mode, Compare value, Compare min, Compare max) {
  // The one-sided modes look only at `min`; `max` counts just for the two range modes. Both of
  // those include their ends: with 2 and 5, the value 5 meets `Between` and also `NonBetween`,
  // while 3 meets only `Between`.
  switch (mode) {
    case Mode::EqualTo: return value == min;
    case Mode::LargerOrEqualTo: return value >= min;
    case Mode::SmallerOrEqualTo: return value <= min;
    case Mode::Between: return min <= value && value <= max;
    case Mode::NonBetween: return value <= min || value >= max;
  }
  return false;
}

// Each filter narrows what the one before left, until one leaves nothing.
std::optional<Creatures> Filtered(const std::vector<std::shared_ptr<IFilterOption>>& filters,
                                  const std::optional<Creatures>& list) {
  std::optional<Creatures> result = list;
  for (const auto& filter : filters) {
    if (!filter) continue;
    std::optional<Creatures> next = filter->FilterCreatureList(result);
    // A filter that would leave nobody is not applied, and the ones after it are not tried. With a
    // pawn filter followed by an attack filter that no pawn passes, the caller still gets all the
    // pawns, so a strict filter late in the list acts as a wish and not as a veto.
    if (!next || next->empty()) break;
    result = std::move(next);
  }
  return result;
}

// The player comes first when both sides are wanted. Callers differ in how they join the two: the
// health and mana conditions are met by either side alone, the creature count adds them up.
std::vector<Side> SidesOf(TargetSide side) {
  if (side == TargetSide::Player) return {kPlayer};
  if (side == TargetSide::Bot) return {kBot};
  return {kPlayer, kBot};
}

}  // namespace

// ---- Values

void NumberConditionInt::Describe(Binder& binder) { OPTIONAL_FIELDS(mode, minValue, maxValue); }
bool NumberConditionInt::IsMeetCondition(int value) const { return Compare(mode, value, minValue, maxValue); }

void NumberConditionFloat::Describe(Binder& binder) { OPTIONAL_FIELDS(mode, minValue, maxValue); }
bool NumberConditionFloat::IsMeetCondition(int value) const {
  // The value is widened to float so that the bounds may be fractional: with `LargerOrEqualTo` and
  // a minimum of 2.5, 3 passes and 2 does not.
  return Compare(mode, static_cast<float>(value), minValue, maxValue);
}

void RandomRangePropertyFloat::Describe(Binder& binder) { OPTIONAL_FIELDS(mode, min, max); }
float RandomRangePropertyFloat::GetValue() const {
  // Every mode but `RandomRange` is a fixed value held in `min`, and draws no random number.
  return mode == Mode::RandomRange ? Random::Rules().Between(min, max) : min;
}

void RandomRangePropertyInt::Describe(Binder& binder) { OPTIONAL_FIELDS(mode, min, max); }
int RandomRangePropertyInt::GetValue() const {
  // Equal or reversed bounds fall back to `min` without a draw, so the generator is never asked
  // for an empty range.
  return mode == Mode::RandomRange && max > min ? Random::Rules().Range(min, max) : min;
}

std::optional<Creatures> BotAiUtility::FilterCreaturesByTargetSide(TargetSide side,
                                                                   const std::optional<Creatures>& list) {
  return Kept(list, [side](const Creature& creature) { return IsOnSide(side, creature); });
}

std::optional<Creatures> BotAiUtility::FilterCreaturesByTargetType(TargetType type,
                                                                   const std::optional<Creatures>& list) {
  return Kept(list, [type](const Creature& creature) { return IsOfType(type, creature); });
}

// ---- Filters

REGISTER_TYPE(FilterBySide);
REGISTER_TYPE(FilterByCreatureType);
REGISTER_TYPE(FilterByCreatureStats);
REGISTER_TYPE(FilterByCreatureContainStatus);

void FilterBySide::Describe(Binder& binder) { OPTIONAL_FIELDS(side); }
std::optional<Creatures> FilterBySide::FilterCreatureList(const std::optional<Creatures>& list) const {
  return BotAiUtility::FilterCreaturesByTargetSide(side, list);
}

void FilterByCreatureType::Describe(Binder& binder) { OPTIONAL_FIELDS(type); }
std::optional<Creatures> FilterByCreatureType::FilterCreatureList(
    const std::optional<Creatures>& list) const {
  return BotAiUtility::FilterCreaturesByTargetType(type, list);
}

void FilterByCreatureStats::Describe(Binder& binder) { OPTIONAL_FIELDS(status, checkValue); }
std::optional<Creatures> FilterByCreatureStats::FilterCreatureList(
    const std::optional<Creatures>& list) const {
  return Kept(list, [this](const Creature& creature) {
    // Attack tests reject champions outright, whatever the bounds; the health tests apply to
    // champions and pawns alike.
    const bool isPawn = creature.creatureType == Creature::CreatureType::pawn;
    switch (status) {
      case StatusType::Attack: return isPawn && checkValue.IsMeetCondition(creature.GetBoundedAtk());
      case StatusType::OriginalAttack: return isPawn && checkValue.IsMeetCondition(creature.GetOriginalAtk());
      case StatusType::Health: return checkValue.IsMeetCondition(creature.GetHp());
      case StatusType::MaxHealth: return checkValue.IsMeetCondition(creature.GetMaxHp());
      case StatusType::OriginalHealth: return checkValue.IsMeetCondition(creature.GetOriginalMaxHp());
    }
    return false;
  });
}

void FilterByCreatureContainStatus::Describe(Binder& binder) { OPTIONAL_FIELDS(notContain, statusTypes); }
std::optional<Creatures> FilterByCreatureContainStatus::FilterCreatureList(
    const std::optional<Creatures>& list) const {
  return Kept(list, [this](const Creature& creature) {
    // One matching status is enough. With an empty `statusTypes` nothing matches, so the filter
    // keeps no one, or everyone when `notContain` is set.
    const bool has = std::ranges::any_of(
        statusTypes, [&](gemward::StatusType type) { return creature.ContainStatus(type); });
    return notContain ? !has : has;
  });
}

// ---- Target preferences

REGISTER_TYPE(GetHighestAttackOption);
REGISTER_TYPE(GetHighestHealthOption);
REGISTER_TYPE(GetLowestAttackOption);
REGISTER_TYPE(GetLowestHealthOption);
REGISTER_TYPE(GetRandomTarget);
REGISTER_TYPE(GetChampionByStatueOption);
REGISTER_TYPE(CalculateTargetStatusValue);

void ITargetPriorityOption::Describe(Binder& binder) { OPTIONAL_FIELDS(_score); }

std::optional<Creatures> ITargetPriorityOption::GetTargets(const RuntimeBotCard& card,
                                                           const std::optional<Creatures>& list) const {
  // A card in hand has no pawn yet, so `Acting` carries card data alone; answers that concern the
  // acting pawn must cope with its absence.
  return Answer({.card = card.cardData}, list);
}

std::optional<Creatures> ITargetPriorityOption::GetTargets(const RuntimeBotPawn& pawn,
                                                           const std::optional<Creatures>& list) const {
  // A pawn on the board supplies both itself and its card data; a null pawn leaves both empty.
  return Answer({.card = pawn.pawn ? pawn.pawn->GetCardData().get() : nullptr, .pawn = pawn.pawn}, list);
}

// Side is applied before type. If the side leaves nobody the result has no value, but if only the
// type rejects everyone the result is an empty list.
std::optional<Creatures> ITargetPriorityOption::Narrowed(TargetSide side, TargetType type,
                                                         const std::optional<Creatures>& list) {
  return BotAiUtility::FilterCreaturesByTargetType(type,
                                                   BotAiUtility::FilterCreaturesByTargetSide(side, list));
}

void ExtremeValueOption::Describe(Binder& binder) {
  // The base call binds `_score`; a derived `Describe` that left it out would lose the fields of
  // its parents.
  ITargetPriorityOption::Describe(binder);
  OPTIONAL_FIELDS(side, targetType, excludeSelf);
}

// One pass finds the best value and collects everyone who shares it. For the highest attack among
// 3, 5 and 5, the 3 is taken first, then replaced by the first 5, and the second 5 joins it, so
// two targets come back in list order.
std::optional<Creatures> ExtremeValueOption::Answer(const Acting& self,
                                                    const std::optional<Creatures>& list) const {
  const std::optional<Creatures> narrowed = Narrowed(side, targetType, list);
  if (!narrowed) return std::nullopt;
  Creatures best;
  int bestValue = isHighest() ? INT_MIN : INT_MAX;
  for (const Ref<Creature>& creature : *narrowed) {
    // Only a pawn can exclude itself; for a card in hand `self.pawn` is null and nobody is
    // skipped.
    if (excludeSelf && self.pawn && Ref<Creature>(self.pawn) == creature) continue;
    const int value = ValueOf(*creature);
    // Values outside the inclusive bounds do not compete at all. With health 2, 4 and 9 and bounds
    // 0 to 5, the highest is 4. If everyone is out of bounds, the result is an empty list.
    if (value < lowest() || value > highest()) continue;
    if (value == bestValue) {
      best.push_back(creature);
    } else if (isHighest() ? value > bestValue : value < bestValue) {
      best = {creature};
      bestValue = value;
    }
  }
  return best;
}

void GetHighestAttackOption::Describe(Binder& binder) {
  ExtremeValueOption::Describe(binder);
  OPTIONAL_FIELDS(minAttack, maxAttack);
}
int GetHighestAttackOption::ValueOf(const Creature& creature) const { return creature.GetBoundedAtk(); }

void GetHighestHealthOption::Describe(Binder& binder) {
  ExtremeValueOption::Describe(binder);
  OPTIONAL_FIELDS(minHealth, maxHealth);
}
int GetHighestHealthOption::ValueOf(const Creature& creature) const { return creature.GetHp(); }

void GetLowestHealthOption::Describe(Binder& binder) {
  ExtremeValueOption::Describe(binder);
  OPTIONAL_FIELDS(minHealth, maxAttack);
}
int GetLowestHealthOption::ValueOf(const Creature& creature) const { return creature.GetHp(); }

void GetRandomTarget::Describe(Binder& binder) {
  ITargetPriorityOption::Describe(binder);
  OPTIONAL_FIELDS(side, targetType);
}

std::optional<Creatures> GetRandomTarget::Answer(const Acting&, const std::optional<Creatures>& list) const {
  std::optional<Creatures> narrowed = Narrowed(side, targetType, list);
  if (!narrowed) return std::nullopt;
  Creatures& shuffled = *narrowed;
  // Shuffles in place by swapping each position with one drawn from itself or later. The whole
  // narrowed list is returned in random order, not a single creature, so a caller that wants one
  // target can take the first.
  for (int i = 0; i < static_cast<int>(shuffled.size()); ++i)
    std::swap(shuffled[i], shuffled[Random::Rules().Range(i, static_cast<int>(shuffled.size()))]);
  return narrowed;
}

void GetChampionByStatueOption::Describe(Binder& binder) {
  ITargetPriorityOption::Describe(binder);
  OPTIONAL_FIELDS(side, byHealth, healthAmount, byShield, shieldAmount);
}

std::optional<Creatures> GetChampionByStatueOption::Answer(const Acting&,
                                                           const std::optional<Creatures>& list) const {
  if (!list) return std::nullopt;
  Ref<Creature> champion;
  for (const Ref<Creature>& creature : *list) {
    // This loop runs over the list as given, not one cleaned by `Kept`, so it needs its own null
    // check. If several champions match, the last in the list is used.
    if (creature && creature->creatureType == Creature::CreatureType::hero && IsOnSide(side, *creature))
      champion = creature;
  }
  if (!champion) return std::nullopt;
  // Each test counts only when its flag is set, and with both set both must pass. With neither
  // set, finding the champion is enough. The shield is read from the match's info on the
  // champion's side, not from the creature.
  if (byHealth && !healthAmount.IsMeetCondition(champion->GetHp())) return std::nullopt;
  if (byShield && !shieldAmount.IsMeetCondition(Match().info(champion->side()).GetShieldCount()))
    return std::nullopt;
  return Creatures{champion};
}

void CalculateTargetStatusValue::CalculateTargetValue::Describe(Binder& binder) {
  OPTIONAL_FIELDS(target, type, constantValue);
}

// Yields one operand of the calculation: a constant, a figure of the candidate, or a figure of
// whoever is acting.
int CalculateTargetStatusValue::CalculateTargetValue::ValueFor(const Acting& self,
                                                               const Creature& creature) const {
  using Type = CalculateTargetType;
  if (target == CalculateTarget::ConstantValue) return constantValue;
  const Creature* subject = target == CalculateTarget::Target ? &creature : self.pawn.get();
  // A card in hand has no living creature to ask, so the figures come from its card data. There is
  // no current or maximum health to tell apart, and all three health kinds give the same number.
  if (target == CalculateTarget::Self && !self.pawn) {
    if (!self.card) return 0;
    switch (type) {
      case Type::OriginalCost: return self.card->cost;
      case Type::Attack:
      case Type::OriginalAttack: return self.card->power;
      default: return self.card->health;
    }
  }
  if (!subject) return 0;
  // A champion is not a `Pawn`, so the cast gives null and its cost and attack count as 0; its
  // health is read as usual.
  const auto* pawn = dynamic_cast<const Pawn*>(subject);
  switch (type) {
    case Type::OriginalCost: return pawn ? pawn->GetCardData()->cost : 0;
    case Type::Attack:
    case Type::OriginalAttack: return pawn ? pawn->GetBoundedAtk() : 0;
    case Type::Health: return subject->GetHp();
    case Type::MaxHealth: return subject->GetMaxHp();
    case Type::OriginalHealth: return subject->GetOriginalMaxHp();
  }
  return 0;
}

void CalculateTargetStatusValue::Describe(Binder& binder) {
  ITargetPriorityOption::Describe(binder);
  OPTIONAL_FIELDS(side, targetType, valueA, operation, valueB, absoluteResult, compairResult);
}

// Computes A and B for each candidate, keeps those whose result meets `compairResult`, and orders
// them by result. With A the target's health, B the acting pawn's attack and `Subtract`, targets
// of health 6 and 4 against attack 3 give 3 and 1, so the second comes first.
std::optional<Creatures> CalculateTargetStatusValue::Answer(const Acting& self,
                                                            const std::optional<Creatures>& list) const {
  const std::optional<Creatures> narrowed = Narrowed(side, targetType, list);
  if (!narrowed) return std::nullopt;
  std::vector<std::pair<int, Ref<Creature>>> passing;
  for (const Ref<Creature>& creature : *narrowed) {
    const int a = valueA.ValueFor(self, *creature);
    const int b = valueB.ValueFor(self, *creature);
    int result = 0;
    switch (operation) {
      case CalculateBasicOperation::Add: result = a + b; break;
      case CalculateBasicOperation::Subtract: result = a - b; break;
      case CalculateBasicOperation::Multiply: result = a * b; break;
      // Division is between integers, so 7 by 2 gives 3. A zero divisor gives 0, which is still
      // put to the comparison, so such a target can pass.
      case CalculateBasicOperation::Divide: result = b == 0 ? 0 : a / b; break;
    }
    // The sign is removed before both the comparison and the sort, so -3 is judged and ranked as
    // 3.
    if (absoluteResult) result = std::abs(result);
    if (compairResult.IsMeetCondition(result)) passing.emplace_back(result, creature);
  }
  // Smallest result first. The stable sort keeps creatures with equal results in the order of the
  // list, so ties are settled the same way each time.
  std::ranges::stable_sort(passing, {}, &std::pair<int, Ref<Creature>>::first);
  Creatures ordered;
  for (auto& [result, creature] : passing) ordered.push_back(creature);
  return ordered;
}

// ---- Score conditions

REGISTER_TYPE(CheckContainCardId);
REGISTER_TYPE(ScoreByBotHandAmount);
REGISTER_TYPE(ScoreByChampionHealth);
REGISTER_TYPE(ScoreByCreatureCountOnBoard);
REGISTER_TYPE(ScoreByTargetManaCount);
REGISTER_TYPE(ScoreByTotalManaCount);

void ScoreByCondition::Describe(Binder& binder) { OPTIONAL_FIELDS(score); }

void CheckContainCardId::Describe(Binder& binder) {
  ScoreByCondition::Describe(binder);
  OPTIONAL_FIELDS(cardIdList);
}
bool CheckContainCardId::IsMeetCondition(const RuntimeBotCard& card) const {
  return card.cardData && std::ranges::count(cardIdList, card.cardData->cardId) > 0;
}
// Matches a pawn by the id of its card; a champion has no card here and never meets the condition.
bool CheckContainCardId::IsMeetCondition(const Creature& creature) const {
  const auto* pawn = dynamic_cast<const Pawn*>(&creature);
  return pawn && std::ranges::count(cardIdList, pawn->GetCardData()->cardId) > 0;
}

void ScoreByBotHandAmount::Describe(Binder& binder) {
  ScoreByCondition::Describe(binder);
  OPTIONAL_FIELDS(operation, totalAmount, usableAmount, unusableAmount);
}
bool ScoreByBotHandAmount::IsMeetCondition(const RuntimeBotCard&) const {
  const std::vector<Ref<Card>>& hand = Match().hand(kBot).cards();
  const int total = static_cast<int>(hand.size());
  const int usable =
      static_cast<int>(std::ranges::count_if(hand, [](const Ref<Card>& card) { return card->isSummonable; }));
  // All three tests are always evaluated and take part. A hand of five cards with two summonable
  // is tested as 5, 2 and 3: `And` needs every one to hold, `Or` just one. An operation that is
  // neither is never met.
  const bool tests[] = {totalAmount.IsMeetCondition(total), usableAmount.IsMeetCondition(usable),
                        unusableAmount.IsMeetCondition(total - usable)};
  if (operation == OperationType::And) return std::ranges::all_of(tests, std::identity{});
  if (operation == OperationType::Or) return std::ranges::any_of(tests, std::identity{});
  return false;
}

void ScoreByChampionHealth::Describe(Binder& binder) {
  ScoreByCondition::Describe(binder);
  OPTIONAL_FIELDS(championSide, operation);
}
bool ScoreByChampionHealth::IsMeetCondition(const RuntimeBotCard&) const {
  // Without a running game scene there is no match to ask, so the condition simply is not met.
  if (!GameSceneMgr::instance) return false;
  return std::ranges::any_of(SidesOf(championSide), [this](Side side) {
    return operation.IsMeetCondition(Match().champion(side).GetHp());
  });
}

void ScoreByCreatureCountOnBoard::Describe(Binder& binder) {
  ScoreByCondition::Describe(binder);
  OPTIONAL_FIELDS(side, includeChampion, condition);
}
bool ScoreByCreatureCountOnBoard::IsMeetCondition(const RuntimeBotCard&) const {
  int count = 0;
  // The sides are summed before the test: two creatures on one side and three on the other are
  // tested as 5, not as 2 and 3.
  for (const Side of : SidesOf(side))
    count += static_cast<int>(Board::instance->GetAllCreatures(of, includeChampion).size());
  return condition.IsMeetCondition(count);
}

void ScoreByTargetManaCount::Describe(Binder& binder) {
  ScoreByCondition::Describe(binder);
  OPTIONAL_FIELDS(manaSide, manaColor, operation);
}
bool ScoreByTargetManaCount::IsMeetCondition(const RuntimeBotCard&) const {
  if (!GameSceneMgr::instance) return false;
  return std::ranges::any_of(SidesOf(manaSide), [this](Side side) {
    // The number behind `manaColor` is reinterpreted as a `Nature`, so the two must keep the same
    // numbering if either is reordered.
    return operation.IsMeetCondition(
        Match().info(side).GetManaCountOf(static_cast<CardData::Nature>(manaColor)));
  });
}

void ScoreByTotalManaCount::Describe(Binder& binder) {
  ScoreByCondition::Describe(binder);
  OPTIONAL_FIELDS(manaSide, usedMana, unusedMana, operation);
}
bool ScoreByTotalManaCount::IsMeetCondition(const RuntimeBotCard&) const {
  if (!GameSceneMgr::instance) return false;
  return std::ranges::any_of(SidesOf(manaSide), [this](Side side) {
    const PlayerInfo& info = Match().info(side);
    // The flags choose what is added. With 3 used and 2 usable mana, both flags give 5 and
    // `unusedMana` alone gives 2. With neither flag the value is 0, and that 0 is still tested.
    const int value = (usedMana ? info.GetUsedManaCount() : 0) + (unusedMana ? info.GetUsableManaCount() : 0);
    return operation.IsMeetCondition(value);
  });
}

// ---- Metadata, profile and room

REGISTER_TYPE(BotCardMetadata);
REGISTER_TYPE(BotAiProfile);
REGISTER_TYPE(PresetBotData);
// The name that content gives this kind of room.
[[maybe_unused]] static const bool kRoomRegistered = RegisterType("BotRoomDataV2", MakeBindable<BotRoomData>);

void BotCardMetadata::Describe(Binder& binder) {
  OPTIONAL_FIELDS(skillBasicScore, skillTargetFilterOptions, skillTargetPriority, _manaScore,
                  manaScoreByCondition, _useCardScore, useCardScoreByCondition, _attackScore,
                  attackTargetFilterOptions, attackTargetPriority);
}

// Sets nothing but the name, so a card without tuning of its own plays with the default value of
// every score, filter and preference.
std::shared_ptr<BotCardMetadata> BotCardMetadata::CreateDefault(const std::string& cardId) {
  auto metadata = std::make_shared<BotCardMetadata>();
  metadata->assetName = cardId;
  return metadata;
}

std::optional<Creatures> BotCardMetadata::FilterSkillTargets(const std::optional<Creatures>& list) const {
  return Filtered(skillTargetFilterOptions, list);
}

std::optional<Creatures> BotCardMetadata::FilterAttackTargets(const std::optional<Creatures>& list) const {
  return Filtered(attackTargetFilterOptions, list);
}

void CardFilterByTotalMana::TargetCostCard::Describe(Binder& binder) {
  OPTIONAL_FIELDS(percentage, score, targetCost);
}

void CardFilterByTotalMana::Describe(Binder& binder) {
  OPTIONAL_FIELDS(totalMana, operationType, targetCostCard);
}

// Picks the cards to consider for mana, going through the tiers in order. It also changes the
// cards it picks, by raising `manaResourceScore`, so running it twice on the same runtime cards
// would add the scores twice. The returned pointers are those of `hand`, which stays the owner's
// concern.
std::vector<RuntimeBotCard*> CardFilterByTotalMana::FilterCards(
    const std::vector<RuntimeBotCard*>& hand) const {
  std::vector<RuntimeBotCard*> result;
  for (const TargetCostCard& tier : targetCostCard) {
    // One roll decides for the whole tier, not for each card. A tier with percentage 30 is used
    // when the roll is 30 or lower.
    if (Random::Rules().Between(0, 100) <= tier.percentage) {
      for (RuntimeBotCard* card : hand) {
        // A card already taken by an earlier tier is skipped, so it is returned once and gets the
        // score of the first tier that took it.
        if (std::ranges::count(result, card) > 0 ||
            !tier.targetCost.IsMeetCondition(card->card->GetCardManaBoundedVal()))
          continue;
        card->manaResourceScore += static_cast<float>(tier.score);
        result.push_back(card);
      }
    }
    // In `Normal` mode the first tier that yields a card ends the search; a tier that failed its
    // roll or matched no cost lets the next one try. Other modes go through every tier and gather
    // from all that succeed.
    if (operationType == OperationType::Normal && !result.empty()) break;
  }
  return result;
}

void BotAiProfile::Describe(Binder& binder) {
  OPTIONAL_FIELDS(preActionTime, postActionTime, overrideBotCardDataList, manaPreferUnusableCard,
                  addManaFilterByTotalMana, manaScoreByCondition, additionalSkillTargetPriority,
                  additionalAttackTargetPriority);
}

// Both ends of a range are included and the first match wins, so order matters when ranges
// overlap: with 1 to 3 before 3 to 5, a maximum of 3 picks the first. The result points into the
// profile's own list and must not outlive it; null means that no range covers `maxMana`.
const CardFilterByTotalMana* BotAiProfile::GetCardFilterByTotalMana(int maxMana) const {
  for (const CardFilterByTotalMana& filter : addManaFilterByTotalMana) {
    if (filter.totalMana[0] <= maxMana && maxMana <= filter.totalMana[1]) return &filter;
  }
  return nullptr;
}

void PresetBotData::Describe(Binder& binder) {
  PresetPlayerData::Describe(binder);
  FIELDS(botAiProfile);
}

// Null when the opponent's data is absent or of another kind than `PresetBotData`, so callers must
// check before use. Otherwise the result shares ownership with the room.
std::shared_ptr<PresetBotData> BotRoomData::GetBotData() const {
  return std::dynamic_pointer_cast<PresetBotData>(opponentPlayerData);
}

// The controller lives as a component on a new node made with `host`, not inside the room data.
Ref<OpponentController> BotRoomData::CreateController(Node& host) const {
  return Node::Create("BotController", host).Add<BotAIController>();
}

}  // namespace gemward::v2
