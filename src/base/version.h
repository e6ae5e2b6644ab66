#pragma once

#include <string_view>

namespace gemward {

// The release that this program was built from, such as "1.0.0".
std::string_view Version();

}  // namespace gemward
