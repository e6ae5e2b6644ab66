#include "base/json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <boost/json/src.hpp>
#include <boost/json/value_stack.hpp>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace gemward {

namespace {

// Reads a JSON text into the values that the library's own parser would make of it, with the same rules:
// strict JSON, UTF-8 checked, depth bounded. Strings are scanned a run at a time, where the library takes
// the rest of a string character by character once it has met an escape, as the game's saved matches,
// which are JSON inside a string, are full of. The values are built by the library's own stack, so that an
// object with a key twice keeps the one that the library keeps, and every number but a short integer is
// read by the library too.
class Reader {
 public:
  Reader(std::string_view text, boost::json::value_stack& stack, std::vector<char>& unescaped)
      : at_(text.data()), end_(text.data() + text.size()), stack_(stack), unescaped_(unescaped) {}

  bool Document(size_t maxDepth) {
    SkipSpace();
    if (!Value(maxDepth)) return false;
    SkipSpace();
    return at_ == end_;
  }

 private:
  // Where a run of a string's plain characters stops: its end, an escape, a control character, or a
  // character of more than one byte, which is checked.
  static constexpr std::array<bool, 256> kEndsRun = [] {
    std::array<bool, 256> ends{};
    for (size_t c = 0; c < 0x20; ++c) ends[c] = true;
    for (size_t c = 0x80; c < 0x100; ++c) ends[c] = true;
    ends['"'] = ends['\\'] = true;
    return ends;
  }();

  bool IsAt(char c) const { return at_ != end_ && *at_ == c; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool Value(size_t depthLeft) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return Object(depthLeft);
      case '[': return Array(depthLeft);
      case '"': {
        std::string_view text;
        if (!String(text)) return false;
        stack_.push_string(text);
        return true;
      }
      case 't': return Word("true") && (stack_.push_bool(true), true);
      case 'f': return Word("false") && (stack_.push_bool(false), true);
      case 'n': return Word("null") && (stack_.push_null(), true);
      default: return Number();
    }
  }

  bool Word(std::string_view word) {
    if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    return true;
  }

  bool Object(size_t depthLeft) {
    if (depthLeft == 0) return false;
    ++at_;
    SkipSpace();
    size_t count = 0;
    if (IsAt('}')) {
      ++at_;
      stack_.push_object(0);
      return true;
    }
    for (;;) {
      std::string_view key;
      if (!IsAt('"') || !String(key)) return false;
      stack_.push_key(key);
      SkipSpace();
      if (!IsAt(':')) return false;
      ++at_;
      SkipSpace();
      if (!Value(depthLeft - 1)) return false;
      ++count;
      SkipSpace();
      if (IsAt('}')) {
        ++at_;
        stack_.push_object(count);
        return true;
      }
      if (!IsAt(',')) return false;
      ++at_;
      SkipSpace();
    }
  }

  bool Array(size_t depthLeft) {
    if (depthLeft == 0) return false;
    ++at_;
    SkipSpace();
    size_t count = 0;
    if (IsAt(']')) {
      ++at_;
      stack_.push_array(0);
      return true;
    }
    for (;;) {
      if (!Value(depthLeft - 1)) return false;
      ++count;
      SkipSpace();
      if (IsAt(']')) {
        ++at_;
        stack_.push_array(count);
        return true;
      }
      if (!IsAt(',')) return false;
      ++at_;
      SkipSpace();
    }
  }

  static constexpr bool kReadsWords = std::endian::native == std::endian::little;
  static constexpr uint64_t kOnes = 0x0101010101010101;

  // Marks the bytes of eight that end a run of plain characters: the lowest byte marked is the first of
  // them, and those after it may be marked wrongly.
  static uint64_t RunEnds(uint64_t bytes) {
    constexpr uint64_t kHighs = kOnes * 0x80;
    const auto below = [](uint64_t word, uint64_t limit) { return (word - kOnes * limit) & ~word & kHighs; };
    return below(bytes, 0x20) | below(bytes ^ (kOnes * '"'), 1) | below(bytes ^ (kOnes * '\\'), 1) |
           (bytes & kHighs);
  }

  // Moves `at_` past the plain characters of a string, and copies them to `out` when it is given one, which
  // must have room for eight bytes more than the run. Copying, it takes an escaped quote, the escape that
  // JSON written inside a string is full of, as it takes a plain character.
  void SkipRun(char*& out, bool copies) {
    if constexpr (kReadsWords) {
      while (end_ - at_ >= 8) {
        uint64_t bytes;
        std::memcpy(&bytes, at_, sizeof(bytes));
        if (copies) std::memcpy(out, &bytes, sizeof(bytes));
        const uint64_t ends = RunEnds(bytes);
        if (!ends) {
          at_ += 8;
          if (copies) out += 8;
          continue;
        }
        const int plain = std::countr_zero(ends) / 8;
        at_ += plain;
        if (!copies) return;
        out += plain;
        if (at_[0] != '\\' || end_ - at_ < 2 || at_[1] != '"') return;
        *out++ = '"';
        at_ += 2;
      }
    }
    for (; at_ != end_ && !kEndsRun[static_cast<unsigned char>(*at_)]; ++at_)
      if (copies) *out++ = *at_;
  }

  // From the opening quote to past the closing one. The text lies in the document when it holds no
  // escape, and in `unescaped_` otherwise, until the next string is read.
  bool String(std::string_view& text) {
    const char* start = ++at_;
    char* out = nullptr;
    for (;;) {
      SkipRun(out, false);
      if (at_ == end_) return false;
      if (*at_ == '"') {
        text = std::string_view(start, at_ - start);
        ++at_;
        return true;
      }
      if (*at_ == '\\') break;
      if (!Character()) return false;
    }
    // What is unescaped is never longer than what it is read from.
    const auto most = static_cast<size_t>(end_ - start) + 8;
    if (unescaped_.size() < most) unescaped_.resize(std::max(most, 2 * unescaped_.size()));
    out = std::copy(start, at_, unescaped_.data());
    for (;;) {
      SkipRun(out, true);
      if (at_ == end_) return false;
      if (*at_ == '"') {
        text = std::string_view(unescaped_.data(), out - unescaped_.data());
        ++at_;
        return true;
      }
      if (*at_ == '\\') {
        if (!Escape(out)) return false;
        continue;
      }
      const char* character = at_;
      if (!Character()) return false;
      out = std::copy(character, at_, out);
    }
  }

  // A character of more than one byte, which must be whole, as short as it can be, and no surrogate.
  bool Character() {
    const auto lead = static_cast<unsigned char>(*at_);
    unsigned char low = 0x80, high = 0xBF;
    size_t size = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      size = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      size = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<size_t>(end_ - at_) < size) return false;
    for (size_t place = 1; place < size; ++place) {
      const auto next = static_cast<unsigned char>(at_[place]);
      if (next < (place == 1 ? low : 0x80) || next > (place == 1 ? high : 0xBF)) return false;
    }
    at_ += size;
    return true;
  }

  // Four hexadecimal digits after a \u.
  bool CodeUnit(unsigned& unit) {
    if (end_ - at_ < 4) return false;
    unit = 0;
    for (int place = 0; place < 4; ++place) {
      const char c = *at_++;
      const int digit = IsDigit(c)             ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return true;
  }

  // Writes what the escape at `at_` stands for at `out`, and moves both on.
  bool Escape(char*& out) {
    ++at_;
    if (at_ == end_) return false;
    switch (*at_++) {
      case '"': *out++ = '"'; return true;
      case '\\': *out++ = '\\'; return true;
      case '/': *out++ = '/'; return true;
      case 'b': *out++ = '\b'; return true;
      case 'f': *out++ = '\f'; return true;
      case 'n': *out++ = '\n'; return true;
      case 'r': *out++ = '\r'; return true;
      case 't': *out++ = '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned point = 0;
    if (!CodeUnit(point) || (point >= 0xDC00 && point <= 0xDFFF)) return false;
    if (point >= 0xD800 && point <= 0xDBFF) {
      unsigned trail = 0;
      if (!Word("\\u") || !CodeUnit(trail) || trail < 0xDC00 || trail > 0xDFFF) return false;
      point = 0x10000 + ((point - 0xD800) << 10) + (trail - 0xDC00);
    }
    const auto put = [&out](unsigned byte) { *out++ = static_cast<char>(byte); };
    if (point < 0x80) {
      put(point);
    } else if (point < 0x800) {
      put(0xC0 | (point >> 6));
      put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      put(0xE0 | (point >> 12));
      put(0x80 | ((point >> 6) & 0x3F));
      put(0x80 | (point & 0x3F));
    } else {
      put(0xF0 | (point >> 18));
      put(0x80 | ((point >> 12) & 0x3F));
      put(0x80 | ((point >> 6) & 0x3F));
      put(0x80 | (point & 0x3F));
    }
    return true;
  }

  bool Number() {
    const char* start = at_;
    if (IsAt('-')) ++at_;
    if (IsAt('0')) {
      ++at_;
    } else if (at_ != end_ && IsDigit(*at_)) {
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    } else {
      return false;
    }
    bool isWhole = true;
    if (IsAt('.')) {
      isWhole = false;
      ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return false;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    if (IsAt('e') || IsAt('E')) {
      isWhole = false;
      ++at_;
      if (IsAt('+') || IsAt('-')) ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return false;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    const std::string_view number(start, at_ - start);
    // Up to 18 digits always fit; the rest, and a negative zero, are the library's to decide.
    constexpr size_t kSureDigits = 18;
    const bool isNegative = *start == '-';
    if (isWhole && number.size() - isNegative <= kSureDigits && number != "-0") {
      int64_t value = 0;
      for (const char digit : number.substr(isNegative)) value = value * 10 + (digit - '0');
      stack_.push_int64(isNegative ? -value : value);
      return true;
    }
    boost::json::error_code error;
    const Json read = boost::json::parse(number, error);
    if (error) return false;
    if (read.is_int64()) {
      stack_.push_int64(read.get_int64());
    } else if (read.is_uint64()) {
      stack_.push_uint64(read.get_uint64());
    } else {
      stack_.push_double(read.get_double());
    }
    return true;
  }

  const char* at_;
  const char* end_;
  boost::json::value_stack& stack_;
  std::vector<char>& unescaped_;
};

std::optional<Json> Read(std::string_view text, size_t maxDepth, boost::json::value_stack& stack,
                         std::vector<char>& unescaped) {
  stack.reset();
  if (!Reader(text, stack, unescaped).Document(maxDepth)) return std::nullopt;
  return std::optional<Json>(std::in_place, stack.release());
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, size_t maxDepth) {
  // A long text is read with room of its own, so that what each thread keeps for the next stays small.
  constexpr size_t kLongText = size_t{64} * 1024;
  if (text.size() > kLongText) {
    boost::json::value_stack stack;
    std::vector<char> unescaped;
    return Read(text, maxDepth, stack, unescaped);
  }
  // One for each thread, so that what they grow is grown once.
  thread_local boost::json::value_stack tStack;
  thread_local std::vector<char> tUnescaped;
  return Read(text, maxDepth, tStack, tUnescaped);
}

std::string ToText(const Json& json) { return boost::json::serialize(json); }

namespace {

void Drain(std::string& text, boost::json::serializer& serializer) {
  constexpr size_t kChunkBytes = 512;
  char chunk[kChunkBytes];
  while (!serializer.done()) text.append(serializer.read(chunk, kChunkBytes));
}

// One for each thread, so that the stack it grows for nesting is grown once.
thread_local boost::json::serializer tSerializer;

}  // namespace

void AppendText(std::string& text, const Json& json) {
  tSerializer.reset(&json);
  Drain(text, tSerializer);
}

void AppendText(std::string& text, std::string_view string) {
  tSerializer.reset(string);
  Drain(text, tSerializer);
}

JsonView JsonView::operator[](std::string_view key) const {
  const Json* value = IsObject() ? json_->get_object().if_contains(key) : nullptr;
  return value ? JsonView(*value) : JsonView();
}

JsonView JsonView::At(size_t index) const {
  const Json* value = IsArray() ? json_->get_array().if_contains(index) : nullptr;
  return value ? JsonView(*value) : JsonView();
}

std::optional<int> JsonView::AsInt() const {
  const auto value = AsLong();
  if (!value || !std::in_range<int>(*value)) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<int64_t> JsonView::AsLong() const {
  if (json_ && json_->is_int64()) return json_->get_int64();
  const auto value = AsDouble();
  if (!value || !(std::abs(*value) < 0x1p63)) return std::nullopt;
  return static_cast<int64_t>(*value);
}

std::optional<double> JsonView::AsDouble() const {
  if (!json_ || !json_->is_number()) return std::nullopt;
  return json_->to_number<double>();
}

std::optional<bool> JsonView::AsBool() const {
  if (!json_ || !json_->is_bool()) return std::nullopt;
  return json_->get_bool();
}

std::optional<std::string> JsonView::AsString() const {
  if (!json_ || !json_->is_string()) return std::nullopt;
  return std::string(json_->get_string());
}

std::string JsonView::String(std::string_view fallback) const {
  return AsString().value_or(std::string(fallback));
}

std::vector<JsonView> JsonView::Items() const {
  if (!IsArray()) return {};
  return {json_->get_array().begin(), json_->get_array().end()};
}

std::vector<std::pair<std::string_view, JsonView>> JsonView::Entries() const {
  std::vector<std::pair<std::string_view, JsonView>> entries;
  if (!IsObject()) return entries;
  for (const auto& entry : json_->get_object()) entries.emplace_back(entry.key(), entry.value());
  return entries;
}

std::vector<int> JsonView::Ints() const {
  std::vector<int> values;
  for (const JsonView item : Items()) {
    if (const auto value = item.AsInt()) values.push_back(*value);
  }
  return values;
}

std::vector<std::string> JsonView::Strings() const {
  std::vector<std::string> values;
  for (const JsonView item : Items()) {
    if (auto value = item.AsString()) values.push_back(std::move(*value));
  }
  return values;
}

const Json& JsonView::json() const {
  static const Json kNull;
  return json_ ? *json_ : kNull;
}

}  // namespace gemward
