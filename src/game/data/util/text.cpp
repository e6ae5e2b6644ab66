/*
 * Splits, parses and orders text without changing it.
 */
#include "game/data/util/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/random.h"

namespace gemward {

std::vector<std::string> Split(std::string_view text, char separator) {
  // Starts with one piece, so there is one more piece than separators: "a,,b" gives "a", "" and
  // "b", and empty text gives one empty piece.
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  // The whole text must be a number in range: "12a", "+5" and empty text give no value.
  return parsed.ec == std::errc() && parsed.ptr == end ? std::optional(value) : std::nullopt;
}

// Orders by other ASCII characters, then digits, letters and non-ASCII bytes, so "a1" precedes
// "ab". A prefix precedes the longer text. If case alone differs, lower case goes first, and equal
// texts give false, as sorting requires.
bool ComesBefore(std::string_view a, std::string_view b) {
  // What a character counts for while case is not looked at.
  const auto weight = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return std::pair(3, static_cast<int>(byte));
    if (std::isalpha(byte)) return std::pair(2, std::tolower(byte));
    return std::pair(std::isdigit(byte) ? 1 : 0, static_cast<int>(byte));
  };
  const auto [left, right] =
      std::ranges::mismatch(a, b, [&](char x, char y) { return weight(x) == weight(y); });
  if (left != a.end() && right != b.end()) return weight(*left) < weight(*right);
  if (left != a.end() || right != b.end()) return left == a.end();
  const auto [cased, _] = std::ranges::mismatch(a, b);
  return cased != a.end() && std::islower(static_cast<unsigned char>(*cased));
}

}  // namespace gemward
