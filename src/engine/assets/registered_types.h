#pragma once

#include <string_view>
#include <vector>

namespace gemward {

// Every class that content may name (REGISTER_TYPE), in order of name.
std::vector<std::string_view> RegisteredTypeNames();

}  // namespace gemward
