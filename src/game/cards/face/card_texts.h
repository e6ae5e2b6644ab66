#pragma once

#include <string>

#include "game/data/cards/card_data.h"

// The words that every display of a card shares, in the current language.
namespace gemward {

// An attack or a health. An evolution that adds to its target's numbers shows them with a plus.
std::string StatText(const CardData& card, int value);
// What the card does, with the numbers that insight raises filled in. Empty for a card without a rule.
std::string RuleText(const CardData& card, int insightVal = 0);
// The title and explanation of each of its keywords.
std::string KeywordText(const CardData& card);

}  // namespace gemward
