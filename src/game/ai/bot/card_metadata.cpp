/*
 * Turns a deck's card metadata into scores and target lists for a bot's hand cards. Building a
 * CardScoreData looks the card up by id, gathers the creatures it may aim at and lets
 * CardMetadata::CardSelectTarget settle whom it would choose; the score getters then run the base
 * score and its bonuses over that same list of creatures. Player and Bot are resolved through the
 * bot's seat. Pawn and hand counts are read when a condition is asked, so an answer can change as
 * soon as the board or a hand does.
 */
#include "game/ai/bot/card_metadata.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/bot/bot_seat.h"
#include "game/board/board.h"
#include "game/board/creature.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/play/play_rules.h"

namespace gemward::bot {
namespace {

bool Contains(const std::vector<SkillTagType>& tags, SkillTagType tag) {
  return std::ranges::count(tags, tag) > 0;
}

Creatures Shuffled(Creatures creatures) {
  Random::Rules().Shuffle(creatures);
  return creatures;
}

// A stable filter: the creatures that pass keep the order of the source, which matters where an
// earlier step has shuffled it. Null entries are dropped before `keep` sees them.
Creatures Kept(const Creatures& creatures, const std::function<bool(const Creature&)>& keep) {
  Creatures kept;
  for (const Ref<Creature>& creature : creatures) {
    if (creature && keep(*creature)) kept.push_back(creature);
  }
  return kept;
}

// Without a match a hand counts as empty, so a comparison of two hands sees a difference of 0.
int HandCount(Side side) {
  const GameSceneMgr* match = GameSceneMgr::instance.get();
  return match ? match->hand(side).totalCard() : 0;
}

}  // namespace

REGISTER_TYPE(PawnCountConditionSkillTagData);
REGISTER_TYPE(TestConditionSkillTagData);
REGISTER_TYPE(Test2ConditionSkillTagData);
REGISTER_TYPE(SetScoreByTargetCount);
REGISTER_TYPE(CompairHandCount);
REGISTER_TYPE(MinionAttackedCondition);
REGISTER_TYPE(MinionStatusCondition);
REGISTER_TYPE(CardMetadata);
REGISTER_TYPE(DeckMetadata);

bool IsOnSide(const Creature& creature, SideOption side) {
  switch (side) {
    case SideOption::Player: return creature.side() == PlayerSide();
    case SideOption::Bot: return creature.side() == BotSide();
    case SideOption::Any: break;
  }
  return true;
}

bool IsPawn(const Creature& creature) { return creature.creatureType == Creature::CreatureType::pawn; }

std::vector<Ref<Node>> NodesOf(const Creatures& creatures) {
  std::vector<Ref<Node>> nodes;
  for (const Ref<Creature>& creature : creatures) {
    if (creature) nodes.push_back(creature->node());
  }
  return nodes;
}

// ---- Tags

void SkillTagData::Describe(Binder& binder) { OPTIONAL_FIELDS(skillTags, side, targetType); }

// Asking for Any takes an entry of whichever side, but the target type must be equal, so None
// matches only an entry of None. For an entry tagged {A, B}, asking for {B, C} succeeds with
// `fuzzy` and fails without it. An empty list of tags passes when `fuzzy` is off, as nothing in it
// is missing.
bool SkillTagData::HasSkillTag(SideOption wanted, TargetType target, bool fuzzy,
                               const std::vector<SkillTagType>& tags) const {
  if (wanted != SideOption::Any && side != wanted && side != SideOption::Any) return false;
  if (targetType != target) return false;
  const auto isTagged = [this](SkillTagType tag) { return Contains(skillTags, tag); };
  return fuzzy ? std::ranges::any_of(tags, isTagged) : std::ranges::all_of(tags, isTagged);
}

void ConditionSkillTagData::Describe(Binder& binder) { OPTIONAL_FIELDS(tags); }

void PawnCountConditionSkillTagData::Describe(Binder& binder) {
  // The base class binds its own fields here; without this call `tags` would keep its defaults
  // whatever the content says.
  ConditionSkillTagData::Describe(binder);
  OPTIONAL_FIELDS(mySdie, enemySdie, count, isMoreThan);
}

bool PawnCountConditionSkillTagData::CardMeetCondition(const Card&) const {
  const Board& board = *Board::instance;
  const int pawns = !mySdie      ? board.GetPawnCount(PlayerSide())
                    : !enemySdie ? board.GetPawnCount(BotSide())
                                 : board.GetPawnCount(PlayerSide()) + board.GetPawnCount(BotSide());
  // Strict both ways, so exactly `count` pawns satisfies neither setting. With the defaults, a
  // count of 1 and not more than, it holds only when there are no pawns.
  return isMoreThan ? pawns > count : pawns < count;
}

void TestConditionSkillTagData::Describe(Binder& binder) {
  ConditionSkillTagData::Describe(binder);
  OPTIONAL_FIELDS(testBool);
}

// ---- Scores

void CardScoreConditionBase::Describe(Binder& binder) { OPTIONAL_FIELDS(addScore); }

void SetScoreByTargetCount::Describe(Binder& binder) {
  CardScoreConditionBase::Describe(binder);
  OPTIONAL_FIELDS(side, targetType, count, isMoreThan);
}

bool SetScoreByTargetCount::IsMeetCondition(const Card&, const Creatures& targetable) const {
  const auto counted = [&](bool pawnsOnly) {
    return std::ranges::count_if(targetable, [&](const Ref<Creature>& creature) {
      return creature && IsOnSide(*creature, side) && (!pawnsOnly || IsPawn(*creature));
    });
  };
  long n = 0;
  switch (targetType) {
    // A fixed number, one champion for each side, so `targetable` is not consulted. Other target
    // types than these three leave n at 0.
    case TargetType::Champion: n = side == SideOption::Any ? 2 : 1; break;
    case TargetType::Minion: n = counted(true); break;
    case TargetType::Creature: n = counted(false); break;
    default: break;
  }
  // The two settings are exact opposites: for a count of 2, two targets are "at most" and three
  // are "more than".
  return isMoreThan ? n > count : n <= count;
}

// ---- Target rules

void FilterCreatures::Describe(Binder& binder) { OPTIONAL_FIELDS(side, includePawn, includeChamp, sortType); }

bool FilterCreatures::IsFulfillCondition(const Creature& creature) const {
  const bool isOnSide =
      side == Side::Any || creature.side() == (side == Side::Player ? PlayerSide() : BotSide());
  return isOnSide && (IsPawn(creature) ? includePawn : includeChamp);
}

// Nothing and an empty list differ: nothing means that there was no source to filter, an empty
// list that no creature passed. CardSelectTarget treats both as a rule that gave no targets.
std::optional<Creatures> FilterCreatures::FilterList(const Creatures& source) const {
  if (source.empty()) return std::nullopt;
  Creatures passing = Kept(source, [this](const Creature& creature) { return IsFulfillCondition(creature); });
  if (sortType == SortType::Random) Random::Rules().Shuffle(passing);
  return passing;
}

void SelectCardTargetsByCondition::Describe(Binder& binder) { OPTIONAL_FIELDS(targets); }

void CompairHandCount::Describe(Binder& binder) {
  SelectCardTargetsByCondition::Describe(binder);
  OPTIONAL_FIELDS(compairType, handSide1, handSide2, compairValue);
}

std::optional<Creatures> CompairHandCount::GetTargets(const Creatures& targetable) const {
  const auto count = [](Side side) { return HandCount(side == Side::Player ? PlayerSide() : BotSide()); };
  // Signed, first hand less second. With 5 cards against 3 and a compairValue of 2, both types
  // hold; with the hands swapped the difference is -2 and only DifferenceSmallerOrEqual does.
  const int difference = count(handSide1) - count(handSide2);
  const bool holds = compairType == CompairType::DifferenceLargerOrEqual ? difference >= compairValue
                                                                         : difference <= compairValue;
  return holds ? targets.FilterList(targetable) : std::nullopt;
}

void MinionAttackedCondition::Describe(Binder& binder) {
  SelectCardTargetsByCondition::Describe(binder);
  OPTIONAL_FIELDS(checkAttacked);
}

std::optional<Creatures> MinionAttackedCondition::GetTargets(const Creatures& targetable) const {
  const std::optional<Creatures> filtered = targets.FilterList(targetable);
  if (!filtered) return std::nullopt;
  return Kept(*filtered, [this](const Creature& creature) {
    // Judged by the action points left, not by a record of attacks: a creature with none counts as
    // having attacked, whatever the reason.
    return checkAttacked ? creature.GetActionPoint() <= 0 : creature.GetActionPoint() > 0;
  });
}

void MinionStatusCondition::Describe(Binder& binder) {
  SelectCardTargetsByCondition::Describe(binder);
  OPTIONAL_FIELDS(statusType, checkWithout);
}

std::optional<Creatures> MinionStatusCondition::GetTargets(const Creatures& targetable) const {
  const std::optional<Creatures> filtered = targets.FilterList(targetable);
  if (!filtered) return std::nullopt;
  return Kept(*filtered, [this](const Creature& creature) {
    // The inequality flips the test: with `checkWithout` off it keeps those that have the status,
    // with it on those that lack it.
    return creature.ContainStatus(statusType) != checkWithout;
  });
}

// ---- The card and the deck

void CardMetadata::Describe(Binder& binder) {
  FIELDS(cardId);
  OPTIONAL_FIELDS(onSummonSkill, conditionSummonSkillTags, baseScore, scoreByCondition, selectCardTargetsBy,
                  selectTargetFallbackOption, summonPosition);
}

// Bonuses add up and do not exclude one another, and a negative one lowers the score. A base of 5
// with bonuses of 3 and -1 that hold gives 7.
int CardMetadata::ScoreOf(const Card& card, const Creatures& targetable) const {
  int score = baseScore;
  for (const auto& condition : scoreByCondition) {
    if (condition && condition->IsMeetCondition(card, targetable)) score += condition->addScore;
  }
  return score;
}

int CardMetadata::GetSummonScore(const Card& card, const Creatures& targetable) const {
  const CardData& data = *card.myCardData;
  // Evolve cards are turned away here so that they are scored by GetEvolveScore alone. kWrongKind
  // is an ordinary int, so code that adds to a score or ranks it has to test for it first.
  if (data.cardType != CardData::Type::Minion || IsEvolveCard(data)) return kWrongKind;
  return ScoreOf(card, targetable);
}

int CardMetadata::GetEvolveScore(const Card& card, const Creatures& targetable) const {
  const CardData& data = *card.myCardData;
  if (data.cardType != CardData::Type::Minion || !data.CheckContainSkillAction(SkillAction::Evolve))
    return kWrongKind;
  return ScoreOf(card, targetable);
}

int CardMetadata::GetCastSpellScore(const Card& card, const Creatures& targetable) const {
  if (card.myCardData->cardType != CardData::Type::Magic) return kWrongKind;
  return ScoreOf(card, targetable);
}

bool CardMetadata::HasSkillTagOnSummon(const Card& card, SideOption side, TargetType target, bool fuzzy,
                                       const std::vector<SkillTagType>& tags) const {
  // The unconditional tags are tried first, then each conditional entry whose condition holds now.
  // Entries are not pooled: without `fuzzy`, a single entry must carry all the tags itself.
  if (onSummonSkill.HasSkillTag(side, target, fuzzy, tags)) return true;
  return std::ranges::any_of(conditionSummonSkillTags, [&](const auto& conditional) {
    return conditional && conditional->CardMeetCondition(card) &&
           conditional->tags.HasSkillTag(side, target, fuzzy, tags);
  });
}

std::optional<Creatures> CardMetadata::CardSelectTarget(const Creatures& targetable) const {
  for (const auto& rule : selectCardTargetsBy) {
    if (!rule) continue;
    // A rule that applies but leaves no creature is passed over like one that does not apply, so
    // the order of the rules is their priority.
    if (std::optional<Creatures> targets = rule->GetTargets(targetable); targets && !targets->empty())
      return targets;
  }
  const auto onSide = [&](Side side) {
    return Kept(targetable, [side](const Creature& creature) { return creature.side() == side; });
  };
  // Reached only when no rule gave a target. Player and Bot keep the order of `targetable` and may
  // give an empty list, whereas None gives no list at all.
  switch (selectTargetFallbackOption) {
    case SelectTargetFallbackOption::None: return std::nullopt;
    case SelectTargetFallbackOption::Random: return Shuffled(targetable);
    case SelectTargetFallbackOption::Player: return onSide(PlayerSide());
    case SelectTargetFallbackOption::Bot: return onSide(BotSide());
  }
  return std::nullopt;
}

void DeckMetadata::Describe(Binder& binder) { OPTIONAL_FIELDS(cardMetadataList); }

// The pointer is borrowed from the deck, which must outlive whoever keeps it; CardScoreData does
// keep it.
const CardMetadata* DeckMetadata::GetCardMetadata(const std::string& cardId) const {
  for (const auto& metadata : cardMetadataList) {
    if (metadata && metadata->cardId == cardId) return metadata.get();
  }
  return nullptr;
}

// ---- A hand card

CardScoreData::CardScoreData(Ref<Card> handCard, const DeckMetadata* deck) : card(std::move(handCard)) {
  // Reads the member `card`, as the parameter has been moved from by now.
  cardMetadata = deck ? deck->GetCardMetadata(card->myCardData->cardId) : nullptr;
  if (card->myCardData->skillList.empty()) return;
  Creatures targetable;
  for (const Ref<Node>& target : ChoosableTargets(*card)) {
    if (const Ref<Creature> creature = target->Get<Creature>()) targetable.push_back(creature);
  }
  // Stored even when empty, which tells a card whose skills reach nobody from one without skills,
  // where it stays unset.
  targetableTargets = targetable;
  if (targetable.empty()) return;
  selectedTargets = cardMetadata ? cardMetadata->CardSelectTarget(targetable) : Shuffled(targetable);
  // Clamped because a negative count would become a huge size_t and the list would never be cut.
  // Three chosen targets for a card that needs one leave the first, so the order from
  // CardSelectTarget decides; a list that is too short stays short.
  const size_t wanted = std::max(card->needTargetCountBeforeUse, 0);
  if (selectedTargets && selectedTargets->size() > wanted) selectedTargets->resize(wanted);
}

int CardScoreData::ManaCost() const { return card->GetCardManaBoundedVal(); }

int CardScoreData::GetCardSummonScore() const {
  // A card without metadata scores 0, level with a listed card of no base score and bonus, and
  // above kWrongKind. A card without skills is scored against an empty list of targets.
  return cardMetadata ? cardMetadata->GetSummonScore(*card, targetableTargets.value_or(Creatures{})) : 0;
}

int CardScoreData::GetCardEvolveScore() const {
  return cardMetadata ? cardMetadata->GetEvolveScore(*card, targetableTargets.value_or(Creatures{})) : 0;
}

int CardScoreData::GetCardCastSpellScore() const {
  return cardMetadata ? cardMetadata->GetCastSpellScore(*card, targetableTargets.value_or(Creatures{})) : 0;
}

}  // namespace gemward::bot
