#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gemward {

// Keeps empty pieces, so there is always at least one.
std::vector<std::string> Split(std::string_view text, char separator);
// Empty unless the whole text is a decimal number that fits.
std::optional<int> ParseInt(std::string_view text);

// Makes ids of letters and digits.
struct RandomAlphanumeric {
  static std::string RandomID(int length);
};

}  // namespace gemward
