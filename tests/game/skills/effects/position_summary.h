#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/match/duel.h"

namespace gemward {

// A position as lines of words, one for each zone of each side, which a table of cases can compare.
using Words = std::vector<std::string>;
using Summary = std::map<std::string, std::string>;

std::string Line(const Words& words);
Words WordsOf(const std::string& line);

// Sets the lines "name = words; name = words".
void Amend(Summary& summary, std::string_view lines);
// Where chance has a say, "a | b" allows either, "~" any order, and "..." any ending.
bool Fits(const std::string& actual, const std::string& pattern);

// Plain cards that a position is made of: "imp", "wolf", "drake" and "bolt", and `more`.
std::vector<Piece> PlainCards(std::vector<Piece> more = {});
// Something in every zone of both sides, of those cards; `played` is the first card of the player's hand.
Position OrdinaryPosition(const Piece& played, std::vector<Piece> more = {});

// A pawn reads id:attack/health(maximum), then * if it cannot act, then +status=value@lifetime; a changed
// hand card reads id:attack/health/cost and +insight.
std::string Describe(const Pawn& pawn);
std::string Describe(const Card& card);

// The lines of one seat, each named `name` and a dot in front; the copies of `spent` that are in the
// graveyard have a line of their own.
void Summarise(const Seat& seat, const std::string& name, Summary& summary, const std::string& spent = "S");

}  // namespace gemward
