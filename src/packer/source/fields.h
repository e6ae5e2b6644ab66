#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace gemward::packer {

// Every map read from YAML holds its place under this key, until WithoutPlaces takes it out.
inline constexpr std::string_view kPlaceKey = "@place";

Json WithoutPlaces(const Json& value);

// A string as it is, and any other value as JSON writes it.
std::string ScalarText(const Json& value);

// A map of authored keys. A value of the wrong kind is a ContentError at the map's place.
class Fields {
 public:
  Fields() = default;
  // Null reads as an empty map. `place` serves when the value does not know its own.
  Fields(const Json& value, std::string_view place);

  const std::string& place() const { return place_; }
  const JsonObject& values() const { return values_; }

  // A null value counts as absent.
  const Json* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }

  // Without a fallback, the key is required.
  std::string Text(std::string_view key, std::optional<std::string_view> fallback = {}) const;
  double Number(std::string_view key, std::optional<double> fallback = {}) const;
  bool Flag(std::string_view key, bool fallback = false) const;
  JsonArray List(std::string_view key) const;
  // Exactly `count` numbers, for which a single number may stand. Empty when the key is absent.
  std::vector<double> Numbers(std::string_view key, size_t count) const;
  Fields Map(std::string_view key) const;

  void Set(std::string_view key, Json value) { values_[key] = std::move(value); }
  void SetDefault(std::string_view key, Json value) { values_.emplace(key, std::move(value)); }
  void SetDefaults(const Fields& defaults);
  // Removes the key and gives its value, or null. The other keys keep their order.
  Json Take(std::string_view key);

  void AllowOnly(std::initializer_list<std::string_view> keys) const;

 private:
  JsonObject values_;
  std::string place_;
};

}  // namespace gemward::packer
