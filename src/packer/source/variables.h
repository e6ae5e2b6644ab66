#pragma once

#include <functional>
#include <string>

#include "base/json.h"

namespace gemward::packer {

struct Brackets {
  std::string_view open;
  std::string_view close;
};
inline constexpr Brackets kVariableBrackets = {"${", "}"};

// Replaces each bracketed stretch of the text, brackets included, by what `replace` makes of its inside.
std::string ReplaceBetween(std::string_view text, Brackets brackets,
                           const std::function<std::string(std::string_view)>& replace);

// Replaces each `${name}` that `variables` holds, and leaves the others for a later pass.
std::string SubstituteText(std::string_view text, const JsonObject& variables);

// The same throughout a value. A text that is one variable and nothing else takes that variable's type, and a
// key whose value turns null this way is dropped. A map with a `repeat` key keeps its own `${i}` and `${n}`.
Json Substitute(const Json& value, const JsonObject& variables);

// Throws if a variable is left in the text.
void RejectVariables(std::string_view text, std::string_view place);

}  // namespace gemward::packer
