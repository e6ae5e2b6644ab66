#pragma once

#include <optional>
#include <string_view>

namespace gemward::net {

// What a mission counts. Its number is what the backend and the client send each other; its name is how the
// server's content writes it.
enum class MissionType {
  None = 0,
  LoginCount = 1,
  BattleCount = 2,
  WinCount = 3,
  ChampBattleCount = 4,
  ChampWinCount = 5,
  WinStreak = 6,
  CurrencyAmount = 7,
  CompleteStory = 8,
  CausalWinCount = 9,
  RankWinCount = 10,
  RankWinStreak = 11,
  AnyWinStreak = 12,
};

// The kind that content names so, such as "WinCount". None has no name.
std::optional<MissionType> MissionTypeNamed(std::string_view name);

}  // namespace gemward::net
