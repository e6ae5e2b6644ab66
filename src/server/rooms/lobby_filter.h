#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gemward::server {

// The room properties that a filter can test, when they hold integers.
inline constexpr std::array<std::string_view, 3> kFilterColumns = {"C0", "C1", "C2"};
using FilterValues = std::array<std::optional<int32_t>, kFilterColumns.size()>;

// Values from `low` to `high`, both included.
struct FilterRange {
  int64_t low;
  int64_t high;
};
// Rooms whose every column lies within one of its ranges. A column without ranges may hold anything, or
// nothing; one with ranges must hold a value, and an empty list of ranges takes no room.
using FilterBox = std::array<std::optional<std::vector<FilterRange>>, kFilterColumns.size()>;

// A client's condition on the rooms it will join, such as "C0 = 1 AND (C2 = 0 OR C1 BETWEEN -50 AND 150)".
// AND binds tighter than OR. A comparison with a column that the room lacks is false, != included.
class LobbyFilter {
 public:
  // Empty when the text is not a filter, or is too long or too deep. A blank text accepts every room.
  static std::optional<LobbyFilter> Parse(std::string_view text);

  bool Accepts(const FilterValues& values) const;
  // The same condition as boxes, any one of which accepts a room, so that rooms kept in order of their
  // values can be looked up rather than tested one by one. Empty when it takes more than `most` boxes.
  std::optional<std::vector<FilterBox>> Boxes(size_t most) const;

 private:
  class Parser;

  enum class Kind { Inside, Outside, All, Any };

  Kind kind_ = Kind::All;
  size_t column_ = 0;
  int64_t low_ = 0;
  int64_t high_ = 0;
  std::vector<LobbyFilter> operands_;
};

}  // namespace gemward::server
