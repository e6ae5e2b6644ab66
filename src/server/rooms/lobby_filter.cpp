#include "server/rooms/lobby_filter.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace gemward::server {
namespace {

constexpr size_t kMaxLength = 512;
constexpr int kMaxDepth = 8;

bool IsWordCharacter(unsigned char c) { return std::isalnum(c) != 0; }

}  // namespace

class LobbyFilter::Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) { Skip(0); }

  bool IsAtEnd() const { return rest_.empty(); }

  // Operands joined by OR (Any), each of which is operands joined by AND (All).
  std::optional<LobbyFilter> Junction(Kind kind, int depth) {
    LobbyFilter junction;
    junction.kind_ = kind;
    do {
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
      if (++comparison.column_ == kFilterColumns.size()) return std::nullopt;
    }
    const bool isRange = Take("BETWEEN");
    comparison.kind_ = !isRange && Take("!=") ? Kind::Outside : Kind::Inside;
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
    if (error != std::errc() || !Take(rest_.substr(0, end - rest_.data()))) return std::nullopt;
    return number;
  }

  bool Take(std::string_view token) {
    if (!rest_.starts_with(token)) return false;
    const bool wordGoesOn =
        rest_.size() > token.size() && IsWordCharacter(token.back()) && IsWordCharacter(rest_[token.size()]);
    if (!wordGoesOn) Skip(token.size());
    return !wordGoesOn;
  }

  // Passes that many characters and the blanks after them.
  void Skip(size_t count) {
    rest_.remove_prefix(std::min(rest_.find_first_not_of(' ', count), rest_.size()));
  }

  std::string_view rest_;
};

std::optional<LobbyFilter> LobbyFilter::Parse(std::string_view text) {
  if (text.size() > kMaxLength) return std::nullopt;
  Parser parser(text);
  if (parser.IsAtEnd()) return LobbyFilter();
  std::optional<LobbyFilter> filter = parser.Junction(Kind::Any, 0);
  if (!parser.IsAtEnd()) return std::nullopt;
  return filter;
}

bool LobbyFilter::Accepts(const FilterValues& values) const {
  const auto accepts = [&](const LobbyFilter& operand) { return operand.Accepts(values); };
  if (kind_ == Kind::All) return std::all_of(operands_.begin(), operands_.end(), accepts);
  if (kind_ == Kind::Any) return std::any_of(operands_.begin(), operands_.end(), accepts);
  const std::optional<int32_t> value = values[column_];
  return value && (low_ <= *value && *value <= high_) == (kind_ == Kind::Inside);
}

}  // namespace gemward::server
