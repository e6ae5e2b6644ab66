#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace gemward {

// The texts of an enumeration's values, from 0 up. A value whose text is empty has none.
using TextForms = std::span<const std::string_view>;

template <class Enum>
std::string TextOf(Enum value, TextForms forms) {
  const auto index = static_cast<size_t>(value);
  return std::string(index < forms.size() ? forms[index] : "");
}

template <class Enum>
Enum ValueOf(std::string_view text, TextForms forms, Enum fallback) {
  const auto found = std::ranges::find(forms, text);
  return text.empty() || found == forms.end() ? fallback : static_cast<Enum>(found - forms.begin());
}

}  // namespace gemward
