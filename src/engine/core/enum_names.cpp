/*
 * Turns the compiler's spelling of a list of enum values into pairs of value and name, which the
 * two lookups search from the front.
 */
#include "engine/core/enum_names.h"

#include <cctype>

namespace gemward::detail {

// The compiler spells the values as "... Values = <(Side)-1, Side::Mine, Side::Enemy, (Side)2, ...>]".
EnumTable ParseEnumTable(std::string_view spelling) {
  // The names are views into `spelling`, whose characters must outlive the table.
  EnumTable table;
  spelling.remove_prefix(spelling.find("Values = "));
  for (int value = kLowestEnumValue; value < kLowestEnumValue + kEnumValueCount; ++value) {
    const size_t comma = spelling.find(',');
    std::string_view item = spelling.substr(0, comma);
    spelling.remove_prefix(comma == std::string_view::npos ? spelling.size() : comma + 1);
    item = item.substr(0, item.find_last_not_of(">}]") + 1);
    // Keeps what follows the last separator: " Side::Mine" gives "Mine", but "(Side)2" gives "2",
    // which starts with a digit and is left out because no enumerator has that value.
    item.remove_prefix(item.find_last_of(":) <{") + 1);
    if (std::isalpha(item[0]) || item[0] == '_') table.emplace_back(value, item);
  }
  return table;
}

std::optional<std::string_view> FindEnumName(const EnumTable& table, int value) {
  for (const auto& [entryValue, name] : table) {
    if (entryValue == value) return name;
  }
  return std::nullopt;
}

std::optional<int> FindEnumValue(const EnumTable& table, std::string_view name) {
  for (const auto& [value, entryName] : table) {
    if (entryName == name) return value;
  }
  return std::nullopt;
}

}  // namespace gemward::detail
