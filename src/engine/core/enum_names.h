#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace gemward {

// The names of a scoped enumeration come from its declaration. Its values must lie from -2 to 189.
namespace detail {

constexpr int kLowestEnumValue = -2;
constexpr int kEnumValueCount = 192;
using EnumTable = std::vector<std::pair<int, std::string_view>>;

template <auto... Values>
const char* SpellValues() {
  return __PRETTY_FUNCTION__;
}
EnumTable ParseEnumTable(std::string_view spelling);

template <class E>
const EnumTable& EnumTableOf() {
  static const EnumTable table = ParseEnumTable([]<int... I>(std::integer_sequence<int, I...>) {
    return SpellValues<static_cast<E>(I + kLowestEnumValue)...>();
  }(std::make_integer_sequence<int, kEnumValueCount>()));
  return table;
}
std::optional<std::string_view> FindEnumName(const EnumTable& table, int value);
std::optional<int> FindEnumValue(const EnumTable& table, std::string_view name);

}  // namespace detail

// The enumerator's name, or the number for a value that has none.
template <class E>
std::string EnumName(E value) {
  const auto name = detail::FindEnumName(detail::EnumTableOf<E>(), static_cast<int>(value));
  return name ? std::string(*name) : std::to_string(static_cast<int>(value));
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
  const auto value = detail::FindEnumValue(detail::EnumTableOf<E>(), name);
  return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

// Empty unless an enumerator has that value.
template <class E>
std::optional<E> EnumFromInt(int value) {
  if (!detail::FindEnumName(detail::EnumTableOf<E>(), value)) return std::nullopt;
  return static_cast<E>(value);
}

template <class E>
std::vector<E> EnumValues() {
  std::vector<E> values;
  for (const auto& entry : detail::EnumTableOf<E>()) values.push_back(static_cast<E>(entry.first));
  return values;
}

}  // namespace gemward
