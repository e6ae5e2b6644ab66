/*
 * Decides during a match whether a skill's conditions hold. IsConditionFullfill joins the
 * conditions by their relation, and ConditionCheck sends each to a comparison with a number, a
 * comparison of the two sides or a custom condition. The comparisons reduce a zone, a row or a
 * player's value to one integer and hold it against the threshold in the condition's text, except
 * that MinionOnBoard has rules of its own in MinionOperation. The match is read anew from the
 * Board and GameSceneMgr instances at each call, so both must exist by then.
 */
#include <set>

#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/conditions/comparison.h"
#include "game/skills/conditions/custom_condition.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

using Condition = SkillData::SkillCondition;
using Item = SkillData::CompareItem;
using Operation = SkillData::CompareOperation;
using Origin = SkillData::ItemOrigin;
using Param = SkillData::CompareParam;
using Cards = std::vector<CardDataPtr>;

// What is counted comes first in the text, where there is such a thing, and the threshold last.
int ThresholdOf(const Condition& condition) {
  // With the text of a bare threshold the size is 1 and position 0 is read; with a name in front
  // the size is 2 and position 1 is read.
  const SkillParameters info(condition.compareInfo);
  return info.Number(info.size() - 1);
}

int CountOnCard(const CardData& card, Param param, const SkillParameters& info) {
  switch (param) {
    case Param::TotalCount: return 1;
    case Param::RaceCount: {
      // Settled before the fields are compared, as a card of every race need not name the one
      // asked for.
      if (IsOfEveryRace(card)) return 1;
      const CardData::Race race = CardData::StringToRace(info.Text(0));
      // Without the test for None, a name that converts to None would match cards that have None
      // in a race field.
      return race == CardData::Race::None ? 0 : (card.race0 == race) + (card.race1 == race);
    }
    case Param::NatureCount: return card.nature == CardData::StringToNature(info.Text(0));
    case Param::CostCount: return card.cost == info.Number(0);
    case Param::TypeCount: return card.cardType == CardData::StringToType(info.Text(0));
    case Param::SkillKeywordCount:
      // Counts occurrences in the list, so a keyword that a card lists twice adds 2.
      return std::ranges::count(card.skillKeywords, CardData::StringToSkillKeyword(info.Text(0)));
    default: return 0;
  }
}

// For DifferentNatureCount the result is the size of the set: three cards of which two share a
// nature give 2. CountOnCard returns 0 for that parameter, so the sum plays no part. No cards give
// 0 either way.
int CardCompareParam(const Condition& condition, const Cards& cards) {
  const SkillParameters info(condition.compareInfo);
  std::set<CardData::Nature> natures;
  int count = 0;
  for (const CardDataPtr& card : cards) {
    natures.insert(card->nature);
    count += CountOnCard(*card, condition.compareParam, info);
  }
  return condition.compareParam == Param::DifferentNatureCount ? static_cast<int>(natures.size()) : count;
}

// Pawns are counted by their card data. Changes that a pawn has undergone on the board show only
// where MinionOperation asks the pawn itself.
Cards CardsOf(const Board::Pawns& pawns) {
  Cards cards;
  for (const Ref<Pawn>& pawn : pawns) cards.push_back(pawn->GetCardData());
  return cards;
}

// CardCompareParam dereferences each entry, so every id in the zone has to be known to the
// CardDataManager.
Cards CardsIn(Side side, Zone zone) {
  Cards cards;
  for (const std::string& id : GameSceneMgr::instance->GetCardIdList(side, zone))
    cards.push_back(CardDataManager::instance->GetCardDataById(id));
  return cards;
}

// Whether there is a value depends on the item alone and not on the side, and CompareWithEnemy
// relies on that.
std::optional<int> Measure(const Condition& condition, Side side) {
  const GameSceneMgr& scene = *GameSceneMgr::instance;
  switch (condition.compareItem) {
    case Item::DeckCard: return CardCompareParam(condition, CardsIn(side, Zone::Deck));
    case Item::HandCard: return CardCompareParam(condition, CardsIn(side, Zone::Hand));
    case Item::Shield: return CardCompareParam(condition, CardsIn(side, Zone::Shields));
    case Item::ManaZone: return CardCompareParam(condition, CardsIn(side, Zone::Mana));
    case Item::Graveyard: return CardCompareParam(condition, CardsIn(side, Zone::Graveyard));
    case Item::Board: return CardCompareParam(condition, CardsOf(Board::instance->GetPawns(side)));
    case Item::ManaMaxCount: return scene.info(side).GetMaxManaCount();
    case Item::ManaCurrentCount: return scene.info(side).GetUsableManaCount();
    case Item::HeroHealth: return scene.champion(side).GetHp();
    default: return std::nullopt;
  }
}

// Unlike a count of cards, this never holds for an empty row.
bool MinionOperation(const Condition& condition, const Board::Pawns& pawns) {
  // all_of is true for an empty range, so the tests of attack, health and cost would otherwise
  // pass without a pawn. Counts are affected too: TotalCount SmallerThan 2 holds for one pawn but
  // not for none.
  if (pawns.empty()) return false;
  const auto holds = [&](int value) {
    return CompareNumbers(condition.compareOp, value, ThresholdOf(condition));
  };
  // Counts are compared once for the row, whereas attack, health and cost must hold for every
  // pawn. With attacks of 2 and 4, "at least 3" fails because of the 2.
  switch (condition.compareParam) {
    case Param::TotalCount:
    case Param::RaceCount:
    case Param::NatureCount: return holds(CardCompareParam(condition, CardsOf(pawns)));
    case Param::MinionAtk:
      return std::ranges::all_of(pawns, holds, [](auto& p) { return p->GetBoundedAtk(); });
    case Param::MinionHp: return std::ranges::all_of(pawns, holds, [](auto& p) { return p->GetHp(); });
    case Param::MinionCost: return std::ranges::all_of(CardsOf(pawns), holds, &CardData::cost);
    case Param::StatusCount: {
      const StatusType type = Status::NameToStatus(SkillParameters(condition.compareInfo).Text(0));
      return holds(std::ranges::count_if(pawns, [type](auto& pawn) { return pawn->ContainStatus(type); }));
    }
    default: return true;
  }
}

bool CompareWithNumber(const Condition& condition, Side owner) {
  const Board& board = *Board::instance;
  const Side side = condition.itemOrigin == Origin::Mine ? owner : Other(owner);
  const bool isBoth = condition.itemOrigin == Origin::BothPlayer;
  if (condition.itemOrigin == Origin::None) return false;
  // Has to come before the next test, which turns BothPlayer away for everything but Board;
  // MinionOnBoard accepts both rows.
  if (condition.compareItem == Item::MinionOnBoard)
    return MinionOperation(condition, isBoth ? board.GetAllPawns() : board.GetPawns(side));
  if (isBoth && condition.compareItem != Item::Board) return false;

  // If isBoth is still true here, the item is Board, and the cards of the two rows are counted as
  // one list.
  const std::optional<int> value =
      isBoth ? CardCompareParam(condition, CardsOf(board.GetAllPawns())) : Measure(condition, side);
  return value && CompareNumbers(condition.compareOp, *value, ThresholdOf(condition));
}

// The threshold is a margin, by which the owner is to be ahead or, for "smaller", behind.
bool CompareWithEnemy(const Condition& condition, Side owner) {
  const std::optional<int> own = Measure(condition, owner);
  if (!own) return false;
  const Operation operation = condition.compareOp;
  const bool isBehind = operation == Operation::SmallerThan || operation == Operation::SmallerOrEqualTo;
  const int margin = ThresholdOf(condition);
  // Takes own minus enemy. LargerOrEqualTo 2 with 5 against 3 tests 2 >= 2 and holds;
  // SmallerOrEqualTo 2 with 3 against 5 tests -2 <= -2 and holds too. EqualTo keeps the sign, so
  // it asks for a lead of exactly the margin.
  return CompareNumbers(operation, *own - *Measure(condition, Other(owner)), isBehind ? -margin : margin);
}

bool ConditionCheck(const Condition& condition, Side owner, Ref<Node> source) {
  switch (condition.conditionType) {
    case SkillData::ConditionType::CompareWithNumber: return CompareWithNumber(condition, owner);
    case SkillData::ConditionType::CompareWithEnemy: return CompareWithEnemy(condition, owner);
    case SkillData::ConditionType::Custom: {
      const auto* custom = dynamic_cast<const CustomCondition*>(condition.customCondition.get());
      // Without a source the pawn is null and is passed on as such: UsedChampionSkill ignores it,
      // and the conditions about a pawn answer no.
      const Ref<Pawn> pawn = source ? source->Get<Pawn>() : nullptr;
      return custom && custom->ConditionCheck(pawn, SkillParameters(condition.customInfo), owner);
    }
    default: return false;
  }
}

}  // namespace

// The flag hasNoCondition wins over any conditions listed. With an empty list, the relations None
// and AND hold and OR does not. isMine fixes the owner's side, from which Mine and Enemy are then
// told apart.
bool SkillManager::IsConditionFullfill(const SkillData& skill, bool isMine, Ref<Node> source) {
  return skill.hasNoCondition ||
         Combine(skill.conditionsRelation, skill.skillConditions, [&](const Condition& condition) {
           return ConditionCheck(condition, SideOf(isMine), source);
         });
}

}  // namespace gemward
