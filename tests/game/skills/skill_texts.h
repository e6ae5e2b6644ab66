/*
 * Builds the text of a single skill out of fragments. Each helper except Do returns fields that
 * begin with a comma, so they can be chained with + in any number and handed to Do as its last
 * argument.
 */
#pragma once

#include <fmt/format.h>

#include <string>

// Pieces of skills as content writes them.
namespace gemward::skill_texts {

inline std::string Select(std::string_view method, std::string_view side, std::string_view target) {
  return fmt::format(", selectMethod: {}, side: {}, target: {}", method, side, target);
}

inline std::string Is(std::string_view type, std::string_view info, std::string_view operation = "EqualTo") {
  return fmt::format(", actionCategories: [{{categoryType: {}, categoryOperation: {}, categoryInfo: {}}}]",
                     type, operation, info);
}

inline std::string On(std::string_view trigger) { return fmt::format(", triggerType: {}", trigger); }

// Do("DealXDmg", "2", kFoes + On("DeathEcho"))
inline std::string Do(std::string_view action, std::string_view info = {}, std::string_view rest = {}) {
  // The rest lands between the quoted info and the closing brace, so it must be empty or bring its
  // own leading comma. Do("Draw", "0") gives {action: Draw, actionInfo: "0"}.
  return fmt::format("{{action: {}, actionInfo: \"{}\"{}}}", action, info, rest);
}

inline const std::string kSelf = ", selectMethod: Self";
inline const std::string kFoes = Select("All", "Enemy", "MinionOnly");
inline const std::string kFriends = Select("All", "My", "AllMinionExceptSelfMinion");
inline const std::string kMyHero = Select("All", "My", "HeroOnly");
inline const std::string kFoeHero = Select("All", "Enemy", "HeroOnly");
inline const std::string kMyHand = Select("All", "My", "Card");
inline const std::string kChosenFoe = Select("Choose", "Enemy", "MinionOnly") + ", targetCount: 1";

}  // namespace gemward::skill_texts
