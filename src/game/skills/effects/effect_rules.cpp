/*
 * Keeps the table of skill actions with the rules for their parameters, and checks given
 * parameters against it. EffectRules::Of finds the rules of an action, and FindFault then goes
 * through the parameters one by one: ParameterAt tells the kind, CanBeRead whether the text has
 * the right form, and IsWithinBounds whether the value is allowed. The result is a message for the
 * first fault found.
 */
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/enum_names.h"
#include "game/data/cards/card_data_manager.h"
#include "game/skills/effects/effect_table.h"
#include "game/skills/statuses/status.h"

namespace gemward {
namespace {

using Parameter = EffectRules::Parameter;

EffectTable MakeTable() {
  EffectTable table;
  for (const auto addFamily :
       {AddHealthEffects, AddBuffEffects, AddHandCardEffects, AddKeywordEffects, AddAuraEffects,
        AddDrawEffects, AddSummonEffects, AddRemovalEffects, AddCopyEffects, AddZoneEffects}) {
    addFamily(table);
  }
  return table;
}

bool CanBeRead(Parameter kind, const SkillParameters& given, size_t index) {
  switch (kind) {
    case Parameter::Flag: return given.AsFlag(index).has_value();
    case Parameter::Keyword: return Status::NameToStatus(given.Text(index)) != StatusType::None;
    // Any text can be read as one of these; whether the card or word exists is left to
    // IsWithinBounds.
    case Parameter::CardId:
    case Parameter::MinionId:
    case Parameter::Word: return true;
    default: return given.AsNumber(index).has_value();
  }
}

bool IsWithinBounds(const EffectRules& rules, Parameter kind, const SkillParameters& given, size_t index,
                    const EffectRules::CardFinder& findCard) {
  const int number = given.Number(index);
  const std::string text = given.Text(index);
  switch (kind) {
    case Parameter::Amount: return number >= 0;
    case Parameter::Factor: return number >= 1;
    // A Stat may be -1 but nothing lower, whereas an Amount starts at 0.
    case Parameter::Stat: return number >= -1;
    // A lifetime of 0 is refused; a number below 1 passes only if it is kEndless.
    case Parameter::Lifetime: return number >= 1 || number == Status::kEndless;
    case Parameter::CardId: return findCard(text) != nullptr;
    case Parameter::MinionId: return findCard(text) && findCard(text)->cardType == CardData::Type::Minion;
    case Parameter::Word: return std::ranges::count(rules.words, text) > 0;
    default: return true;
  }
}

}  // namespace

const EffectRules* EffectRules::Of(SkillAction action) {
  // Built at the first call and never changed afterwards, so the returned pointers stay valid.
  static const EffectTable table = MakeTable();
  const auto found = table.rows.find(action);
  return found == table.rows.end() ? nullptr : &found->second;
}

Parameter EffectRules::ParameterAt(size_t index, size_t count) const {
  // With parameters {CardId, Amount} and four values given, indexes 0 to 2 are CardId and index 3
  // is Amount.
  if (isFirstRepeated) return index + 1 == count ? parameters.back() : parameters.front();
  return parameters.at(index);
}

std::string EffectRules::FindFault(const SkillParameters& given, const CardFinder& findCard) const {
  // Adding to the left side avoids subtracting from an unsigned size, which would wrap around for
  // an action without parameters. Four declared with the last optional accept three.
  if (given.size() + (isLastOptional ? 1 : 0) < parameters.size())
    return fmt::format("it needs {} parameters", parameters.size());
  // Without a finder the card data manager is used, and if that does not exist yet, card ids count
  // as unknown.
  const CardFinder find = findCard ? findCard : [](const std::string& cardId) {
    return CardDataManager::instance ? CardDataManager::instance->GetCardDataById(cardId) : nullptr;
  };
  // Surplus parameters are ignored unless the first kind repeats, in which case all are checked.
  const size_t count = isFirstRepeated ? given.size() : std::min(given.size(), parameters.size());
  for (size_t i = 0; i < count; ++i) {
    const Parameter kind = ParameterAt(i, count);
    // The form is checked first, because the bounds are only meaningful for a value that could be
    // read.
    if (!CanBeRead(kind, given, i)) return fmt::format("parameter {} is no {}", i, EnumName(kind));
    if (!IsWithinBounds(*this, kind, given, i, find))
      return fmt::format("parameter {}, \"{}\", is no {}", i, given.Text(i), EnumName(kind));
  }
  // An empty text means that no fault was found.
  return {};
}

}  // namespace gemward
