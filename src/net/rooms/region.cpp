/*
 * Maps region codes to names and back by position in one table, so the names must keep
 * RegionCode's order: "jp" at index 3 is Jp. An unknown name gives nothing, and a code outside the
 * table throws.
 */
#include "net/rooms/region.h"

#include <algorithm>
#include <array>

namespace gemward::net {
namespace {

constexpr auto kNames = std::to_array<std::string_view>(
    {"eu", "us", "asia", "jp", "none", "au", "usw", "sa", "cae", "kr", "in", "ru", "rue"});

}  // namespace

std::string_view RegionName(RegionCode code) { return kNames.at(static_cast<size_t>(code)); }

std::optional<RegionCode> RegionNamed(std::string_view name) {
  const auto found = std::find(kNames.begin(), kNames.end(), name);
  if (found == kNames.end()) return std::nullopt;
  return static_cast<RegionCode>(found - kNames.begin());
}

}  // namespace gemward::net
