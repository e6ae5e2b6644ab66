/*
 * Replaces variables such as ${name} throughout a JSON value, in map keys as well as strings.
 * Replacing and rejecting share one search, which hands each name to a callback. Unknown names
 * stay as written, so a later pass can still fill them or RejectVariables report them.
 */
#include "packer/source/variables.h"

#include "packer/source/content_error.h"
#include "packer/source/fields.h"

namespace gemward::packer {
namespace {

Json SubstituteScalar(std::string_view text, const JsonObject& variables) {
  const auto [open, close] = kVariableBrackets;
  // A string that is one variable takes the value with its type: with n = 3, "${n}" becomes the
  // number 3, while "x${n}" becomes the text "x3". "${a}${b}" also gets in here, but unless a
  // variable is named "a}${b", it goes on to the text route.
  if (text.starts_with(open) && text.ends_with(close)) {
    const std::string_view name = text.substr(open.size(), text.size() - open.size() - close.size());
    if (const Json* value = variables.if_contains(name)) return *value;
  }
  return Json(SubstituteText(text, variables));
}

JsonObject SubstituteMap(const JsonObject& map, const JsonObject& variables) {
  JsonObject result;
  for (const auto& [key, value] : map) {
    Json replaced = Substitute(value, variables);
    // A key whose value turns into null is dropped; an authored null stays.
    if (value.is_null() || !replaced.is_null()) result[SubstituteText(key, variables)] = std::move(replaced);
  }
  return result;
}

}  // namespace

std::string ReplaceBetween(std::string_view text, Brackets brackets,
                           const std::function<std::string(std::string_view)>& replace) {
  std::string result;
  while (true) {
    const size_t open = text.find(brackets.open);
    const size_t inside = open + brackets.open.size();
    const size_t close = open == text.npos ? text.npos : text.find(brackets.close, inside);
    // An unclosed variable leaves the rest of the text as it is.
    if (close == text.npos) return result.append(text);
    // The replacement goes straight to the result and is not searched again, so a value that names
    // itself cannot loop.
    result.append(text.substr(0, open)).append(replace(text.substr(inside, close - inside)));
    text.remove_prefix(close + brackets.close.size());
  }
}

std::string SubstituteText(std::string_view text, const JsonObject& variables) {
  return ReplaceBetween(text, kVariableBrackets, [&](std::string_view name) {
    const Json* value = variables.if_contains(name);
    return value ? ScalarText(*value) : fmt::format("${{{}}}", name);
  });
}

Json Substitute(const Json& value, const JsonObject& variables) {
  if (value.is_string()) return SubstituteScalar(value.get_string(), variables);
  if (const JsonArray* list = value.if_array()) {
    JsonArray result;
    for (const Json& item : *list) result.push_back(Substitute(item, variables));
    return result;
  }
  const JsonObject* map = value.if_object();
  if (!map) return value;
  if (!map->contains("repeat")) return SubstituteMap(*map, variables);
  // Inside a map with `repeat`, an outer i or n must not be filled in: ${i} and ${n} stay as
  // written there, while other variables are replaced.
  JsonObject outer = variables;
  outer.erase("i");
  outer.erase("n");
  return SubstituteMap(*map, outer);
}

void RejectVariables(std::string_view text, std::string_view place) {
  // The result is dropped; the search serves to meet the first variable, which throws.
  ReplaceBetween(text, kVariableBrackets, [&](std::string_view name) -> std::string {
    throw ContentError(place, "unknown variable ${{{}}}", name);
  });
}

}  // namespace gemward::packer
