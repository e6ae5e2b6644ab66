#include "engine/draw/text_layout.h"

#include <limits>

namespace gemward {
namespace {

using Line = TextLayout::Line;

constexpr float kNoLimit = std::numeric_limits<float>::infinity();
constexpr float kShrinkStep = 0.04f;
constexpr float kSmallestScale = 0.1f;
// So that rounding does not wrap a text whose box was sized to it.
constexpr float kSlack = 0.05f;

constexpr char32_t kFirstIdeograph = 0x2e80;
constexpr std::u32string_view kNeverFirst = U"，。、！？：；）」』》〉】…～％,.!?:;)%";
constexpr std::u32string_view kNeverLast = U"（「『《〈【(";

bool IsSpace(char32_t character) { return character == ' ' || character == '\t'; }

bool MayBreakBetween(char32_t before, char32_t after) {
  if (IsSpace(after)) return false;
  if (IsSpace(before)) return true;
  if (before < kFirstIdeograph && after < kFirstIdeograph) return before == '-' && after > '9';
  return kNeverFirst.find(after) == std::u32string_view::npos &&
         kNeverLast.find(before) == std::u32string_view::npos;
}

// Whether what is left of a paragraph is one ideograph, with at most the punctuation that follows it.
bool IsLoneIdeograph(std::span<const Letter> rest) {
  int ideographs = 0;
  for (const Letter& letter : rest) {
    if (letter.character == '\n') break;
    if (kNeverFirst.find(letter.character) != std::u32string_view::npos) continue;
    if (letter.character < kFirstIdeograph || ++ideographs > 1) return false;
  }
  return ideographs == 1;
}

// A paragraph that wraps never ends on a line of one ideograph: the line before gives up its last place that
// may break, if it keeps a letter.
size_t KeepingCompany(std::span<const Letter> letters, size_t count) {
  if (count >= letters.size() || letters[count].character == '\n' || !IsLoneIdeograph(letters.subspan(count)))
    return count;
  for (size_t i = count - 1; i > 0; --i)
    if (MayBreakBetween(letters[i - 1].character, letters[i].character)) return i;
  return count;
}

struct Paragraphs {
  std::vector<Line> lines;
  Vec2 size{0};
  bool splitsWord = false;
};

// How many letters go on the first line. That is at least one, unless the line is empty.
size_t CountFitting(std::span<const Letter> letters, float limit, bool& splitsWord) {
  float width = 0;
  size_t lastBreak = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    const char32_t character = letters[i].character;
    if (character == '\n') return i;
    if (i > 0 && MayBreakBetween(letters[i - 1].character, character)) lastBreak = i;
    width += letters[i].advance;
    if (i == 0 || IsSpace(character) || width <= limit + kSlack) continue;
    splitsWord |= lastBreak == 0;
    return lastBreak > 0 ? lastBreak : i;
  }
  return letters.size();
}

Paragraphs Break(std::span<const Letter> letters, const TextStyle& style, float limit) {
  Paragraphs result;
  for (bool more = true; more;) {
    size_t count = CountFitting(letters, style.wrap ? limit : kNoLimit, result.splitsWord);
    if (style.wrap) count = KeepingCompany(letters, count);
    Line line{letters.first(count)};
    more = count < letters.size();
    while (more && !line.letters.empty() && IsSpace(line.letters.back().character))
      line.letters = line.letters.first(line.letters.size() - 1);
    letters = letters.subspan(more && letters[count].character == '\n' ? count + 1 : count);

    line.size = line.letters.empty() ? style.size : 0;
    for (const Letter& letter : line.letters) {
      line.width += letter.advance;
      line.size = std::max(line.size, letter.size);
    }
    // For now, `start` holds how far the line's top is below the text's.
    if (!result.lines.empty()) result.size.y += line.size * TextLayout::kLineHeight * (style.lineSpacing - 1);
    line.start.y = result.size.y;
    result.size = {std::max(result.size.x, line.width), result.size.y + line.size * TextLayout::kLineHeight};
    result.lines.push_back(line);
  }
  return result;
}

float LimitOf(float side) { return side > 0 ? side : kNoLimit; }

}  // namespace

Vec2 TextLayout::Measure(const Letters& letters, const TextStyle& style, float width) {
  return Break(letters.all, style, LimitOf(width)).size;
}

TextLayout TextLayout::Arrange(const Letters& letters, const TextStyle& style, const Rect& box) {
  const Vec2 limit{LimitOf(box.size().x), LimitOf(box.size().y)};
  const float smallest = std::clamp(style.shrink, kSmallestScale, 1.f);
  // The air above the first line and below the last may stick out.
  const Vec2 spare{kSlack, kSlack + style.size * (kLineHeight - 1)};
  TextLayout layout;
  Paragraphs text;
  while (true) {
    text = Break(letters.all, style, limit.x / layout.scale);
    const Vec2 needed = (text.size - spare) * layout.scale;
    layout.overflows = !letters.all.empty() && (needed.x > limit.x || needed.y > limit.y);
    if ((!layout.overflows && !text.splitsWord) || layout.scale <= smallest) break;
    layout.scale = std::max(layout.scale - kShrinkStep, smallest);
  }

  const Vec2 align = AlignFraction(style.align);
  const Vec2 size = text.size * layout.scale;
  layout.bounds.min = box.min + (box.size() - size) * align;
  layout.bounds.max = layout.bounds.min + size;
  layout.lines = std::move(text.lines);
  for (Line& line : layout.lines) {
    const float baselineDrop = line.start.y + line.size * (kLineHeight / 2 + kMiddle);
    line.start = {layout.bounds.min.x + (size.x - line.width * layout.scale) * align.x,
                  layout.bounds.max.y - baselineDrop * layout.scale};
  }
  return layout;
}

}  // namespace gemward
