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

// Whether `a` comes before `b` in the order in which a reader of either language of the game expects names
// such as card ids: signs before digits before letters, a letter alike in either case, and the lower case
// first where only case tells two texts apart. So "r_1_g" comes before "r_10", and "b" before "C". Other
// bytes come after the letters.
bool ComesBefore(std::string_view a, std::string_view b);

// Makes ids of letters and digits.
struct RandomAlphanumeric {};

}  // namespace gemward
