/*
 * Reads typed values out of a map and reports a wrong type at the place the map came from. The
 * typed getters share one lookup that treats null as absent, while setting defaults, taking and
 * checking keys work on the stored entries, where a null still counts.
 */
#include "packer/source/fields.h"

#include <algorithm>

#include "packer/source/content_error.h"

namespace gemward::packer {

// Rebuilds lists and maps at every depth, since a nested map can hold a place of its own.
Json WithoutPlaces(const Json& value) {
  if (const JsonArray* list = value.if_array()) {
    JsonArray plain;
    for (const Json& item : *list) plain.push_back(WithoutPlaces(item));
    return plain;
  }
  if (!value.is_object()) return value;
  JsonObject plain;
  for (const auto& [key, item] : value.get_object()) {
    if (key != kPlaceKey) plain[key] = WithoutPlaces(item);
  }
  return plain;
}

std::string ScalarText(const Json& value) {
  if (value.is_string()) return std::string(value.get_string());
  // fmt writes the shortest text that reads back as the same number, such as 0.5.
  if (value.is_double()) return fmt::format("{}", value.get_double());
  return value.is_null() ? "" : ToText(WithoutPlaces(value));
}

Fields::Fields(const Json& value, std::string_view place) : place_(place) {
  if (value.is_null()) return;
  if (!value.is_object()) throw ContentError(place, "expected a map, found \"{}\"", ScalarText(value));
  values_ = value.get_object();
  // Taken out at once, or AllowOnly would reject it as an unknown key.
  if (Has(kPlaceKey)) place_ = ScalarText(Take(kPlaceKey));
}

const Json* Fields::Find(std::string_view key) const {
  const Json* value = values_.if_contains(key);
  return value && !value->is_null() ? value : nullptr;
}

std::string Fields::Text(std::string_view key, std::optional<std::string_view> fallback) const {
  const Json* value = Find(key);
  if (!value && fallback) return std::string(*fallback);
  // Numbers and booleans pass as text, so 12 gives "12"; lists and maps do not.
  if (!value || value->is_structured()) throw ContentError(place_, "`{}` needs a text", key);
  return ScalarText(*value);
}

double Fields::Number(std::string_view key, std::optional<double> fallback) const {
  const Json* value = Find(key);
  if (!value && fallback) return *fallback;
  if (!value || !value->is_number()) throw ContentError(place_, "`{}` needs a number", key);
  return JsonView(*value).Double();
}

bool Fields::Flag(std::string_view key, bool fallback) const {
  const Json* value = Find(key);
  if (value && !value->is_bool()) throw ContentError(place_, "`{}` needs true or false", key);
  return value ? value->get_bool() : fallback;
}

JsonArray Fields::List(std::string_view key) const {
  const Json* value = Find(key);
  if (value && !value->is_array()) throw ContentError(place_, "`{}` needs a list", key);
  return value ? value->get_array() : JsonArray();
}

std::vector<double> Fields::Numbers(std::string_view key, size_t count) const {
  const Json* value = Find(key);
  if (!value) return {};
  // With a count of 2, a plain 3 gives 3 and 3.
  if (value->is_number()) return std::vector<double>(count, Number(key));
  const JsonArray list = List(key);
  std::vector<double> numbers;
  for (const Json& item : list) {
    if (item.is_number()) numbers.push_back(JsonView(item).Double());
  }
  // Both sizes matter. For a count of 2, [1, 2, "a"] has enough numbers but too many items, and
  // [1, "a"] has enough items but too few numbers.
  if (list.size() != count || numbers.size() != count)
    throw ContentError(place_, "`{}` needs {} numbers", key, count);
  return numbers;
}

// An absent key gives an empty map at this map's place.
Fields Fields::Map(std::string_view key) const { return {Has(key) ? *Find(key) : Json(), place_}; }

void Fields::SetDefaults(const Fields& defaults) {
  // Existing keys keep their values, even null, so an authored null holds off a default.
  for (const auto& [key, value] : defaults.values_) SetDefault(key, value);
}

Json Fields::Take(std::string_view key) {
  if (!values_.contains(key)) return {};
  Json taken;
  JsonObject rest;
  // Rebuilds the map in order, because a plain erase in Boost.JSON may move the last entry into
  // the gap.
  for (auto& entry : values_) (entry.key() == key ? taken : rest[entry.key()]) = std::move(entry.value());
  values_ = std::move(rest);
  return taken;
}

void Fields::AllowOnly(std::initializer_list<std::string_view> keys) const {
  for (const auto& entry : values_) {
    const std::string_view key = entry.key();
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      throw ContentError(place_, "unknown key `{}` (known: {})", key, fmt::join(keys, ", "));
  }
}

}  // namespace gemward::packer
