/*
 * Finds a mission type by its name, using the name's place in the table as the enum's number. The
 * table must therefore keep the enum's order, with no gaps: "WinCount" stands at 3.
 */
#include "net/missions.h"

#include <algorithm>
#include <iterator>

namespace gemward::net {
namespace {

// By number, from None.
constexpr std::string_view kNames[] = {"",
                                       "LoginCount",
                                       "BattleCount",
                                       "WinCount",
                                       "ChampBattleCount",
                                       "ChampWinCount",
                                       "WinStreak",
                                       "CurrencyAmount",
                                       "CompleteStory",
                                       "CausalWinCount",
                                       "RankWinCount",
                                       "RankWinStreak",
                                       "AnyWinStreak"};

}  // namespace

std::optional<MissionType> MissionTypeNamed(std::string_view name) {
  // The empty name would otherwise match the entry for None and give a type.
  if (name.empty()) return std::nullopt;
  const auto* found = std::ranges::find(kNames, name);
  // An unknown name leaves the search at the end, which is no valid number.
  if (found == std::end(kNames)) return std::nullopt;
  return static_cast<MissionType>(found - std::begin(kNames));
}

}  // namespace gemward::net
