/*
 * Turns a list of card ids into card data, drops the cards that do not fit the categories, and
 * gives back the ids of the rest in the same order. Normally each card is judged alone, with
 * Passes testing one category and Combine joining the answers by the relation. A category that
 * asks for the smallest or largest cannot be judged that way, so its whole list goes to
 * KeepExtremes, which compares the cards with each other. GetIdByCategory takes one id out of the
 * result.
 */
#include "game/skills/action_category.h"

#include "engine/core/random.h"
#include "game/data/cards/card_data_manager.h"
#include "game/skills/conditions/comparison.h"
#include "game/skills/skill_parameters.h"

namespace gemward {
namespace {

using Category = SkillData::ActionCategory;
using Type = SkillData::CategoryType;
using Cards = std::vector<CardDataPtr>;

bool IsNumeric(const Category& category) {
  const Type type = category.categoryType;
  return type == Type::Cost || type == Type::Power || type == Type::Health;
}

bool IsExtreme(const Category& category) {
  return category.categoryOperation == CategoryOperation::Smallest ||
         category.categoryOperation == CategoryOperation::Largest;
}

// Any type other than Cost and Power falls through to health, so callers must rule out the other
// types first.
int NumberOf(const CardData& card, Type type) {
  return type == Type::Cost ? card.cost : type == Type::Power ? card.power : card.health;
}

// The numeric categories only name the number that the cards compete by; the others say which cards compete.
void KeepExtremes(Cards& cards, ActionCategory::Categories categories, Relation relation, bool largest) {
  // Without a relation only the first category counts. The list has at least one entry here,
  // because the caller found an extreme in it.
  if (relation == Relation::None) categories.resize(1);
  // Searched from the back, so with Cost before Power the cards compete by power.
  const auto field = std::find_if(categories.rbegin(), categories.rend(), IsNumeric);
  const Type type = field == categories.rend() ? Type::None : field->categoryType;
  // The type has been copied by now, which matters because erasing invalidates the iterator it
  // came from.
  std::erase_if(categories, IsNumeric);
  if (relation != Relation::None && !categories.empty()) {
    std::erase_if(cards, [&](const CardDataPtr& card) {
      return !Combine(relation, categories,
                      [&](const Category& c) { return ActionCategory::Passes(*card, c); });
    });
  }
  // Must come before the lines below: resizing an empty list would add a null card, and an empty
  // list has no largest element.
  if (cards.empty()) return;
  if (type == Type::None) return cards.resize(1);

  // Negating the number lets one search for the maximum serve both directions. For the smallest of
  // costs 2, 5 and 2 the ranks are -2, -5 and -2, so both cards of cost 2 stay.
  const auto rank = [&](const CardDataPtr& card) { return NumberOf(*card, type) * (largest ? 1 : -1); };
  const int best = rank(*std::ranges::max_element(cards, {}, rank));
  std::erase_if(cards, [&](const CardDataPtr& card) { return rank(card) != best; });
}

}  // namespace

bool ActionCategory::Passes(const CardData& card, const Category& category) {
  const CategoryOperation operation = category.categoryOperation;
  const std::string& info = category.categoryInfo;
  if (IsNumeric(category))
    return CompareNumbers(operation, NumberOf(card, category.categoryType), SkillParameters(info).Number(0));
  switch (category.categoryType) {
    case Type::Nature: return CompareNames(operation, {CardData::NatureToString(card.nature)}, info);
    // A card of every race passes whatever the operation and the name asked for.
    case Type::Race: return IsOfEveryRace(card) || CompareNames(operation, RaceNames(card), info);
    case Type::CardType: return CompareNames(operation, {CardData::TypeToString(card.cardType)}, info);
    case Type::Keyword: return CompareNames(operation, KeywordNames(card), info);
    case Type::Name: return CompareNames(operation, {card.name}, info);
    case Type::Rarity: return CompareNames(operation, {CardData::RarityToString(card.rarity)}, info);
    case Type::CardId: return CompareNames(operation, {card.cardId, CardData::BaseId(card.cardId)}, info);
    default: return false;
  }
}

ActionCategory::CardIds ActionCategory::GetIdListByCategory(const CardIds& searchingList,
                                                            const Categories& categoryList,
                                                            Relation relation) {
  Cards cards;
  for (const std::string& id : searchingList) {
    // Ids without card data are dropped, and an id listed twice stays twice.
    if (CardDataPtr card = CardDataManager::instance->GetCardDataById(id)) cards.push_back(std::move(card));
  }
  // The first extreme category sets the direction for the whole list.
  const auto extreme = std::ranges::find_if(categoryList, IsExtreme);
  if (extreme != categoryList.end()) {
    KeepExtremes(cards, categoryList, relation, extreme->categoryOperation == CategoryOperation::Largest);
  } else {
    std::erase_if(cards, [&](const CardDataPtr& card) {
      return !Combine(relation, categoryList,
                      [&](const Category& category) { return Passes(*card, category); });
    });
  }
  CardIds ids;
  for (const CardDataPtr& card : cards) ids.push_back(card->cardId);
  return ids;
}

std::string ActionCategory::GetIdByCategory(const CardIds& searchingList, const Categories& categoryList,
                                            Relation relation, bool isRandom) {
  const CardIds ids = GetIdListByCategory(searchingList, categoryList, relation);
  if (ids.empty()) return {};
  return isRandom ? Random::Rules().Pick(ids) : ids.front();
}

}  // namespace gemward
