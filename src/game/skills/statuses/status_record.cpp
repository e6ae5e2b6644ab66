/*
 * Converts between an ordered list of text entries and one line of text, with typed reads on top.
 * Nothing is escaped, so keys must contain neither "=" nor ";", and values no ";".
 */
#include "game/skills/statuses/status_record.h"

#include <algorithm>
#include <charconv>

namespace gemward {
namespace {

constexpr char kTrue[] = "True";
constexpr char kFalse[] = "False";

}  // namespace

std::optional<StatusRecord> StatusRecord::Parse(std::string_view text) {
  StatusRecord record;
  // The bound includes text.size() so that an empty text or a trailing ";" still yields one last,
  // empty entry, which is refused for lacking "=".
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view entry = text.substr(start, end - start);
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos || record.Find(entry.substr(0, equals))) return std::nullopt;
    // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c".
    record.WriteText(entry.substr(0, equals), std::string(entry.substr(equals + 1)));
    start = end + 1;
  }
  return record;
}

std::string StatusRecord::ToString() const {
  std::string text;
  for (const auto& [key, value] : entries_) {
    if (!text.empty()) text += ';';
    text.append(key).append("=").append(value);
  }
  return text;
}

void StatusRecord::Write(std::string_view key, bool value) { WriteText(key, value ? kTrue : kFalse); }

std::optional<std::string_view> StatusRecord::Find(std::string_view key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

bool StatusRecord::Read(std::string_view key, int& value) const {
  const auto text = Find(key);
  if (!text) return false;
  const char* const end = text->data() + text->size();
  const auto result = std::from_chars(text->data(), end, value);
  // The number must use up the whole entry: "12x" returns false, though value has already become
  // 12 by then.
  return result.ec == std::errc() && result.ptr == end;
}

bool StatusRecord::Read(std::string_view key, bool& value) const {
  const auto text = Find(key);
  // A missing entry equals neither word, so value becomes false and the read reports failure.
  value = text == kTrue;
  return value || text == kFalse;
}

}  // namespace gemward
