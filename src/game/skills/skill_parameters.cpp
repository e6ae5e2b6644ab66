/*
 * Splits a skill's comma-separated text into trimmed items and interprets each one only when it is
 * read, so one text can mix numbers, flags and words. UpdateActionInfo writes its results back as
 * text, and later reads see the raised numbers.
 */
#include "game/skills/skill_parameters.h"

#include <cctype>

#include <algorithm>
#include "game/data/util/text.h"

namespace gemward {
namespace {

std::string Trimmed(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

SkillParameters::SkillParameters(std::string_view text) {
  if (text.empty()) return;
  for (const std::string& item : Split(text, ',')) items_.push_back(Trimmed(item));
}

std::optional<int> SkillParameters::AsNumber(size_t index) const {
  const std::optional<int> number = ParseInt(Text(index));
  return number && *number >= -kLargestNumber && *number <= kLargestNumber ? number : std::nullopt;
}

std::optional<bool> SkillParameters::AsFlag(size_t index) const {
  std::string text = Text(index);
  // The cast matters because std::tolower is undefined for negative values other than EOF, which a
  // plain char can hold.
  for (char& letter : text) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  return text == "true" || text == "false" ? std::optional(text == "true") : std::nullopt;
}

void SkillParameters::UpdateActionInfo(int insight, const std::vector<int>& positions) {
  for (const int position : positions) {
    const std::optional<int> number = AsNumber(position);
    if (!number) continue;
    // With an insight of 2, 3 becomes 5 and -3 becomes -5, while 0 counts as positive. The clamp
    // keeps the result readable by AsNumber: 9998 ends at 9999, not 10000.
    const int raised = *number < 0 ? *number - insight : *number + insight;
    items_[position] = std::to_string(std::clamp(raised, -kLargestNumber, kLargestNumber));
  }
}

}  // namespace gemward
