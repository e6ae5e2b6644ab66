#pragma once

#include <optional>
#include <string_view>

namespace gemward::net {

// The numbers are stored in players' preferences.
enum class RegionCode { Eu, Us, Asia, Jp, None, Au, Usw, Sa, Cae, Kr, In, Ru, Rue };

// What None counts as.
inline constexpr RegionCode kDefaultRegion = RegionCode::Asia;

// The enumerator in lower case, such as "eu".
std::string_view RegionName(RegionCode code);
std::optional<RegionCode> RegionNamed(std::string_view name);

}  // namespace gemward::net
