/*
 * Reads property tables from JSON, writes them back and merges changes into them. FromJson passes
 * each value through ReadValue and gives up the whole table at the first one it refuses. Nulls
 * survive both directions, so a set of changes still deletes its keys in Apply after a round trip.
 */
#include "net/rooms/properties.h"

#include <cmath>
#include <limits>

namespace gemward::net {
namespace {

std::optional<PropertyValue> ReadValue(JsonView view) {
  const Json& json = view.json();
  if (json.is_null()) return nullptr;
  if (json.is_bool()) return json.get_bool();
  if (json.is_string()) return view.String();
  // A double beyond a float's range, such as 1e39, is refused, since narrowing it could not keep
  // its value.
  if (json.is_double() && std::abs(json.get_double()) <= std::numeric_limits<float>::max())
    return view.Float();
  if (json.is_int64() && view.AsInt()) return view.Int();
  return std::nullopt;
}

}  // namespace

void Properties::Apply(const Properties& changes) {
  for (const auto& [key, value] : changes.values_) {
    if (std::holds_alternative<std::nullptr_t>(value)) {
      values_.erase(key);
    } else {
      values_[key] = value;
    }
  }
}

JsonObject Properties::ToJson() const {
  JsonObject json;
  for (const auto& [key, value] : values_)
    json[key] = std::visit([](const auto& held) { return Json(held); }, value);
  return json;
}

std::optional<Properties> Properties::FromJson(JsonView json) {
  if (!json.IsObject()) return std::nullopt;
  Properties properties;
  for (const auto& [key, view] : json.Entries()) {
    std::optional<PropertyValue> value = ReadValue(view);
    if (!value) return std::nullopt;
    properties.Set(std::string(key), std::move(*value));
  }
  return properties;
}

}  // namespace gemward::net
