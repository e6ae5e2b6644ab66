#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"

namespace gemward::net {

// Null, in a set of changes, deletes the key.
using PropertyValue = std::variant<std::nullptr_t, bool, int32_t, float, std::string>;

// The typed key-value table of a room or a player, or a set of changes to one.
class Properties {
 public:
  using Table = std::map<std::string, PropertyValue, std::less<>>;

  Properties() = default;
  Properties(std::initializer_list<Table::value_type> values) : values_(values) {}

  // Empty unless the key holds exactly that type.
  template <class T>
  std::optional<T> Get(std::string_view key) const {
    const auto found = values_.find(key);
    const T* value = found == values_.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? std::optional(*value) : std::nullopt;
  }
  bool Contains(std::string_view key) const { return values_.contains(key); }
  const Table& values() const { return values_; }

  void Set(std::string key, PropertyValue value) { values_[std::move(key)] = std::move(value); }
  void Apply(const Properties& changes);

  JsonObject ToJson() const;
  // Empty unless it is an object of values that a property can hold.
  static std::optional<Properties> FromJson(JsonView json);

  bool operator==(const Properties&) const = default;

 private:
  Table values_;
};

}  // namespace gemward::net
