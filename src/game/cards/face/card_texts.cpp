/*
 * Builds a card's display strings from its data and the localized terms.
 */
#include "game/cards/face/card_texts.h"

#include <fmt/args.h>

#include "engine/assets/localization.h"
#include "game/data/util/text.h"

namespace gemward {
namespace {

std::string InsightArgument(int parameter, int insightVal) {
  // The sign is dropped before insight is added: -2 with insight 1 shows 3.
  const int shown = std::abs(std::abs(parameter) + insightVal);
  return insightVal == 0 ? std::to_string(shown) : Translate("Card/InsightNumber", shown);
}

}  // namespace

std::string StatText(const CardData& card, int value) {
  return (card.CheckContainSkillAction(SkillAction::EvolveSpecial) ? "+" : "") + std::to_string(value);
}

std::string RuleText(const CardData& card, int insightVal) {
  std::string rule = Localization::Get().Find(card.SkillTerm()).value_or("");
  // This text skips the formatter, so braces in it are left as they are.
  if (!card.hasSkill || !card.hasInsightfulVal) return rule;
  fmt::dynamic_format_arg_store<fmt::format_context> arguments;
  for (const SkillDataPtr& skill : card.skillList) {
    const std::vector<std::string> parameters = Split(skill->actionInfo, ',');
    for (const int index : skill->insightIndicatorList) {
      // Arguments fill the placeholders by position, skill by skill. For "3,5" an indicator of 1
      // picks the 5. An index past the list throws.
      arguments.push_back(InsightArgument(ParseInt(parameters.at(index)).value(), insightVal));
    }
  }
  return fmt::vformat(rule, arguments);
}

std::string KeywordText(const CardData& card) {
  if (!card.hasSkillKeyword) return {};
  std::string text;
  for (const CardData::SkillKeyword keyword : card.skillKeywords) {
    // The break goes before each later entry, so none trails.
    if (!text.empty()) text += '\n';
    text += Translate("Card/KeywordEntry", Translate(CardData::KeywordTerm(keyword)),
                      Translate(CardData::KeywordDescriptionTerm(keyword)));
  }
  return text;
}

}  // namespace gemward
