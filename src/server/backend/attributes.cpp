/*
 * Reads the fields of a request as plain values, each checked for its kind and bounds before it is
 * handed out. Every failed check ends in Refuse, whose exception the backend turns into a refusal
 * of that one request. Names go through a stricter path: their UTF-8 is decoded to code points,
 * which are then held against two tables, one of characters that may not occur at all and one of
 * those that cannot make up a name alone.
 */
#include "server/backend/attributes.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "server/backend/refusal.h"

namespace gemward::server {
namespace {

// Both ends belong to the range, so a single character is written with the same code twice.
struct Range {
  char32_t first;
  char32_t last;
};

bool IsIn(char32_t code, std::initializer_list<Range> ranges) {
  return std::ranges::any_of(
      ranges, [code](const Range& range) { return code >= range.first && code <= range.last; });
}

// Controls, formatting characters such as those that turn text around or join it invisibly, and every
// separator but the plain space: none belongs in a name that others read on one line.
bool IsForbidden(char32_t code) {
  // The plain space, 0x0020, falls between the first two ranges and so stays allowed. The
  // zero-width joiner, 0x200D, is within 0x2000 to 0x200F, so an emoji joined from several is
  // refused.
  return IsIn(code, {{0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
                     {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
                     {0x08E2, 0x08E2},   {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},
                     {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},
                     {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
                     {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE007F}});
}

// What shows nothing by itself: spaces, the marks that go on another character, fillers and selectors.
bool ShowsNothing(char32_t code) {
  // These may stand in a name beside something visible, as an accent does on its letter; only a
  // name made of nothing else is refused.
  return IsIn(code, {{0x0020, 0x0020},
                     {0x0300, 0x036F},
                     {0x0483, 0x0489},
                     {0x0591, 0x05BD},
                     {0x0610, 0x061A},
                     {0x064B, 0x065F},
                     {0x115F, 0x1160},
                     {0x17B4, 0x17B5},
                     {0x180B, 0x180F},
                     {0x1AB0, 0x1AFF},
                     {0x1DC0, 0x1DFF},
                     {0x20D0, 0x20FF},
                     {0x2800, 0x2800},
                     {0x3164, 0x3164},
                     {0xFE00, 0xFE0F},
                     {0xFE20, 0xFE2F},
                     {0xFFA0, 0xFFA0},
                     {0xE0100, 0xE01EF}});
}

// The characters of UTF-8 text, or nothing when it is not that.
std::optional<std::u32string> Decode(std::string_view text) {
  std::u32string codes;
  for (size_t at = 0; at < text.size();) {
    // Plain char may be signed, and a negative lead would break the shifts below.
    const auto lead = static_cast<unsigned char>(text[at]);
    // The high bits of the lead byte tell the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte in the lead's place gets 0 and is refused.
    const size_t length = lead < 0x80         ? 1
                          : lead >> 5 == 0x6  ? 2
                          : lead >> 4 == 0xE  ? 3
                          : lead >> 3 == 0x1E ? 4
                                              : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // Drops the length bits of the lead. For the bytes C3 A9, 0xC3 & 0x1F is 3, and the loop makes
    // it 3 << 6 | 0x29, which is 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t index = 1; index < length; ++index) {
      const auto next = static_cast<unsigned char>(text[at + index]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    // The least code that needs each length, indexed by it. A longer form than needed, such as C0
    // 80 for zero, is refused, as are surrogates and codes past Unicode's end.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    codes.push_back(code);
    at += length;
  }
  return codes;
}

}  // namespace

int Attributes::Int(std::string_view key, int least, int most) const {
  const std::optional<int> value = fields_[key].AsInt();
  if (!value || *value < least || *value > most) Refuse(key);
  return *value;
}

std::string Attributes::Text(std::string_view key, size_t maxBytes) const {
  return std::string(TextView(key, maxBytes));
}

// The bound is in bytes, not characters, and an empty text passes: a caller that needs one with
// content checks for itself.
std::string_view Attributes::TextView(std::string_view key, size_t maxBytes) const {
  const boost::json::string* text = fields_[key].json().if_string();
  if (!text || text->size() > maxBytes) Refuse(key);
  return *text;
}

// Counts code points: an accented letter sent as letter and mark counts as two. An empty name is
// refused too, since all_of holds for an empty range.
std::string Attributes::Name(std::string_view key, size_t maxCharacters, std::string_view term) const {
  std::optional<std::string> name = fields_[key].AsString();
  const std::optional<std::u32string> codes = name ? Decode(*name) : std::nullopt;
  if (!codes || codes->size() > maxCharacters || std::ranges::any_of(*codes, IsForbidden) ||
      std::ranges::all_of(*codes, ShowsNothing)) {
    Refuse(key, term);
  }
  return std::move(*name);
}

std::vector<std::string> Attributes::Texts(std::string_view key, size_t maxCount) const {
  const JsonView list = fields_[key];
  std::vector<std::string> texts = list.Strings();
  // Fewer texts than items means that some item was not a text. An empty list passes.
  if (!list.IsArray() || texts.size() != list.Items().size() || texts.size() > maxCount) Refuse(key);
  return texts;
}

// Bounds the count alone; the range of each number is left to the caller.
std::vector<int> Attributes::Ints(std::string_view key, size_t maxCount) const {
  const JsonView list = fields_[key];
  std::vector<int> ints;
  for (const JsonView item : list.Items()) {
    const std::optional<int> value = item.AsInt();
    if (!value) Refuse(key);
    ints.push_back(*value);
  }
  if (!list.IsArray() || ints.size() > maxCount) Refuse(key);
  return ints;
}

// Must not return: the callers go on to use the value that they have just found missing or wrong.
// The key goes into the record, so that the reply tells which field was at fault.
void Attributes::Refuse(std::string_view key, std::string_view term) {
  Refusal refusal("bad request", term);
  refusal.record["field"] = key;
  throw refusal;
}

}  // namespace gemward::server
