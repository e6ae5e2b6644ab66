/*
 * Checks which filter texts LobbyFilter parses, and which room values a parsed filter then
 * accepts.
 */
#include "server/rooms/lobby_filter.h"
#include <gtest/gtest.h>
#include <string>

namespace gemward::server {
namespace {

TEST(LobbyFilterTest, AcceptsTheRoomsThatItDescribes) {
  const std::string ranked = "C0 = 1 AND (C2 = 0 OR C2 != 3) AND C1 BETWEEN -50 AND 150";
  // BETWEEN includes both ends, so 150 passes and 151 fails. A column without a value fails even a
  // != test, as {1, 1} has nothing for C2. AND binds tighter than OR unless parentheses say
  // otherwise.
  const std::tuple<std::string, FilterValues, bool> cases[] = {
      {"", {}, true},
      {ranked, {1, -50, 0}, true},
      {ranked, {1, 150, 2}, true},
      {ranked, {1, -51, 0}, false},
      {ranked, {1, 151, 0}, false},
      {ranked, {1, 0, 3}, false},
      {ranked, {0, 0, 0}, false},
      {"C2 != 3", {1, 1}, false},
      {"C0=1 OR C1=1 AND C2=1", {1, 0, 0}, true},
      {"(C0=1 OR C1=1)AND C2=1", {1, 0, 0}, false},
  };
  for (const auto& [text, values, isAccepted] : cases) {
    EXPECT_EQ(LobbyFilter::Parse(text).value().Accepts(values), isAccepted)
        << text << testing::PrintToString(values);
  }
}

TEST(LobbyFilterTest, RefusesAnythingElse) {
  // A number must be set apart from the word after it, though a closing parenthesis need not be.
  // The last case is well formed but nested a hundred deep, so depth is bounded.
  const std::string cases[] = {"C3 = 1",
                               "C01 = 1",
                               "C0 =",
                               "C0 = 1 AND",
                               "C0 = 1 C1 = 2",
                               "(C0 = 1",
                               "C0 > 1",
                               "C0 = 1AND C1 = 1",
                               "C0 BETWEEN 1 2",
                               "C0 = 99999999999999999999",
                               "C0 = 1; DROP TABLE accounts",
                               std::string(100, '(') + "C0 = 1" + std::string(100, ')')};
  for (const std::string& text : cases) EXPECT_FALSE(LobbyFilter::Parse(text)) << text;
}

}  // namespace
}  // namespace gemward::server
