/*
 * Parses a client's condition into a tree of LobbyFilter nodes, which can be tested against a
 * room's values or turned into boxes for an index lookup. Parse hands the text to a Parser that
 * works by recursive descent, consuming the text from the front: Junction calls itself for OR and
 * AND, then Operand, which takes a comparison or returns to Junction for a parenthesis. Accepts
 * and Boxes walk the finished tree and express the same condition, with a missing value failing
 * every comparison.
 */
#include "server/rooms/lobby_filter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace gemward::server {
namespace {

constexpr size_t kMaxLength = 512;
// Bounds the recursion of the parser, and so of Accepts and Boxes. Eight nested parentheses pass,
// and a ninth is refused.
constexpr int kMaxDepth = 8;

bool IsWordCharacter(unsigned char c) { return std::isalnum(c) != 0; }

using Ranges = std::vector<FilterRange>;

// Where both hold; no constraint is the whole line and the absent value with it.
std::optional<Ranges> Intersect(const std::optional<Ranges>& one, const std::optional<Ranges>& other) {
  if (!one) return other;
  if (!other) return one;
  Ranges both;
  for (const FilterRange& a : *one) {
    for (const FilterRange& b : *other) {
      // The overlap of 1 to 5 and 3 to 9 is 3 to 5; that of 1 to 2 and 4 to 6 would be 4 to 2, and
      // is dropped.
      const FilterRange common{std::max(a.low, b.low), std::min(a.high, b.high)};
      if (common.low <= common.high) both.push_back(common);
    }
  }
  return both;
}

// One column whose list of ranges is empty is enough, as a room must satisfy every column.
bool IsEmpty(const FilterBox& box) {
  return std::ranges::any_of(box,
                             [](const std::optional<Ranges>& ranges) { return ranges && ranges->empty(); });
}

}  // namespace

class LobbyFilter::Parser {
 public:
  // Skips leading blanks. As Take skips those after each token, the text left never starts with a
  // blank.
  explicit Parser(std::string_view text) : rest_(text) { Skip(0); }

  bool IsAtEnd() const { return rest_.empty(); }

  // Operands joined by OR (Any), each of which is operands joined by AND (All).
  std::optional<LobbyFilter> Junction(Kind kind, int depth) {
    LobbyFilter junction;
    junction.kind_ = kind;
    do {
      // An OR takes whole AND chains as operands, which gives AND its tighter binding: "C0 = 1 OR
      // C0 = 2 AND C2 = 0" becomes Any of two All nodes, the second with two operands.
      std::optional<LobbyFilter> operand = kind == Kind::Any ? Junction(Kind::All, depth) : Operand(depth);
      if (!operand) return std::nullopt;
      junction.operands_.push_back(std::move(*operand));
    } while (Take(kind == Kind::Any ? "OR" : "AND"));
    return junction;
  }

 private:
  std::optional<LobbyFilter> Operand(int depth) {
    if (!Take("(")) return Comparison();
    if (depth == kMaxDepth) return std::nullopt;
    std::optional<LobbyFilter> inner = Junction(Kind::Any, depth + 1);
    if (!Take(")")) return std::nullopt;
    return inner;
  }

  std::optional<LobbyFilter> Comparison() {
    LobbyFilter comparison;
    while (!Take(kFilterColumns[comparison.column_])) {
      // Each column name is tried in turn, and running out of them means that this is no
      // comparison.
      if (++comparison.column_ == kFilterColumns.size()) return std::nullopt;
    }
    const bool isRange = Take("BETWEEN");
    comparison.kind_ = !isRange && Take("!=") ? Kind::Outside : Kind::Inside;
    // A single number is kept as a range with equal ends, so = and != share their test with
    // BETWEEN.
    if (!isRange && comparison.kind_ == Kind::Inside && !Take("=")) return std::nullopt;

    const std::optional<int64_t> low = Number();
    if (isRange && !Take("AND")) return std::nullopt;
    const std::optional<int64_t> high = isRange ? Number() : low;
    if (!low || !high) return std::nullopt;
    comparison.low_ = *low;
    comparison.high_ = *high;
    return comparison;
  }

  std::optional<int64_t> Number() {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), number);
    // Taking the digits as a token refuses a number that runs into a letter, such as "12ab". A
    // number beyond 64 bits is an error of from_chars.
    if (error != std::errc() || !Take(rest_.substr(0, end - rest_.data()))) return std::nullopt;
    return number;
  }

  bool Take(std::string_view token) {
    if (!rest_.starts_with(token)) return false;
    // Keeps "C0" from matching the start of "C01", and "OR" that of "ORDER". Tokens that end in a
    // sign, such as "(" or "!=", need no gap after them.
    const bool wordGoesOn =
        rest_.size() > token.size() && IsWordCharacter(token.back()) && IsWordCharacter(rest_[token.size()]);
    if (!wordGoesOn) Skip(token.size());
    return !wordGoesOn;
  }

  // Passes that many characters and the blanks after them.
  void Skip(size_t count) {
    // When only blanks follow, the search gives npos, and the minimum cuts it to the length that
    // is left.
    rest_.remove_prefix(std::min(rest_.find_first_not_of(' ', count), rest_.size()));
  }

  std::string_view rest_;
};

std::optional<LobbyFilter> LobbyFilter::Parse(std::string_view text) {
  if (text.size() > kMaxLength) return std::nullopt;
  Parser parser(text);
  if (parser.IsAtEnd()) return LobbyFilter();
  std::optional<LobbyFilter> filter = parser.Junction(Kind::Any, 0);
  // Text left over after a complete condition, such as a stray ")", makes the whole filter
  // invalid.
  if (!parser.IsAtEnd()) return std::nullopt;
  return filter;
}

bool LobbyFilter::Accepts(const FilterValues& values) const {
  const auto accepts = [&](const LobbyFilter& operand) { return operand.Accepts(values); };
  // With no operands this is true, which is how the default filter made for a blank text accepts
  // every room.
  if (kind_ == Kind::All) return std::all_of(operands_.begin(), operands_.end(), accepts);
  if (kind_ == Kind::Any) return std::any_of(operands_.begin(), operands_.end(), accepts);
  const std::optional<int32_t> value = values[column_];
  return value && (low_ <= *value && *value <= high_) == (kind_ == Kind::Inside);
}

std::optional<std::vector<FilterBox>> LobbyFilter::Boxes(size_t most) const {
  constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  std::vector<FilterBox> boxes;
  if (kind_ == Kind::Inside || kind_ == Kind::Outside) {
    Ranges ranges;
    if (kind_ == Kind::Inside && low_ <= high_) ranges.push_back({low_, high_});
    if (kind_ == Kind::Outside && low_ > high_) ranges.push_back({kLeast, kMost});
    if (kind_ == Kind::Outside && low_ <= high_) {
      // For != 5 this gives everything up to 4 and everything from 6 on. The checks keep the
      // subtraction and the addition from overflowing at the ends of the type.
      if (low_ > kLeast) ranges.push_back({kLeast, low_ - 1});
      if (high_ < kMost) ranges.push_back({high_ + 1, kMost});
    }
    FilterBox box;
    box[column_] = std::move(ranges);
    // A comparison that no value meets, such as BETWEEN 5 AND 1, gives no boxes, which is a valid
    // answer and differs from the empty optional for too many.
    if (!IsEmpty(box)) boxes.push_back(std::move(box));
    return boxes;
  }
  if (kind_ == Kind::Any) {
    for (const LobbyFilter& operand : operands_) {
      std::optional<std::vector<FilterBox>> some = operand.Boxes(most);
      // Boxes may overlap, since any one of them is enough to accept a room.
      if (!some || boxes.size() + some->size() > most) return std::nullopt;
      boxes.insert(boxes.end(), some->begin(), some->end());
    }
    return boxes;
  }
  // Every operand holds: each box of the ones so far with each of the next's.
  boxes.emplace_back();
  for (const LobbyFilter& operand : operands_) {
    const std::optional<std::vector<FilterBox>> some = operand.Boxes(most);
    if (!some) return std::nullopt;
    std::vector<FilterBox> both;
    for (const FilterBox& one : boxes) {
      for (const FilterBox& other : *some) {
        FilterBox common;
        for (size_t column = 0; column < common.size(); ++column) {
          common[column] = Intersect(one[column], other[column]);
          // Ranges can grow while the count of boxes stays at one: != 5 AND != 9 on one column
          // gives up to 4, 6 to 8, and from 10 on.
          if (common[column] && common[column]->size() > most) return std::nullopt;
        }
        // Contradictions such as C0 = 1 AND C0 = 2 drop out here, before they count towards the
        // limit.
        if (IsEmpty(common)) continue;
        if (both.size() == most) return std::nullopt;
        both.push_back(std::move(common));
      }
    }
    boxes = std::move(both);
  }
  return boxes;
}

}  // namespace gemward::server
