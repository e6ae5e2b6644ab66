/*
 * Shows literal or translated words, working out their letters, measures and layout when something
 * asks for them. The public style fields can change without a call, so the cache is checked at
 * each use rather than cleared by setters. Cached compares words and style, and Arranged also
 * compares the node's box. Painting, finding links and the end point all go through Arranged,
 * while the preferred sizes are measured from the letters alone.
 */
#include "engine/widgets/text.h"

#include "engine/assets/binder.h"
#include "engine/draw/painter.h"
#include "engine/draw/text_layout.h"
#include "engine/widgets/canvas.h"

namespace gemward {
namespace {

// At a font size of 1.
constexpr Rect kUnderline{{0, -0.17f}, {0, -0.11f}};
constexpr float kFewestPixels = 1.5f;

// Counts the current client's changes of text and of language.
struct Revisions : Object {
  Revisions() {
    // Counted here because texts that show a term translate it only when next read, and that does
    // not raise the count.
    Localization::Get().onLanguageChanged.Add(this, [this] { ++count; });
  }
  int count = 0;
};
const PerApp<Revisions> revisions;

// Calls `visit` with each letter and the pen's place for it.
void ForEachLetter(const TextLayout& layout, const Painter* snapping, auto visit) {
  for (const TextLayout::Line& line : layout.lines) {
    // Snapped once for the line, so that all its letters share one baseline. The pen moves on
    // after each visit, even when the visitor paints nothing.
    Vec2 pen{line.start.x, snapping ? snapping->SnapHeight(line.start.y) : line.start.y};
    for (const Letter& letter : line.letters) {
      visit(letter, pen);
      pen.x += letter.advance * layout.scale;
    }
  }
}

void PaintGlyphs(Painter& painter, const TextLayout& layout, float outline, auto colorOf) {
  float rasteredSize = 0;
  int raster = 0;
  ForEachLetter(layout, &painter, [&](const Letter& letter, Vec2 pen) {
    const float size = letter.size * layout.scale;
    // The raster size is looked up again only when a letter's size differs from that of the letter
    // before it.
    if (std::exchange(rasteredSize, size) != size) raster = RasterSizeFor(size * painter.pixelsPerUnit());
    const GlyphPicture& picture = PictureOf(letter.glyph, raster, outline / letter.size);
    if (!picture.page) return;
    painter.Use(picture.page);
    painter.Rectangle({pen + picture.area.min * size, pen + picture.area.max * size}, picture.uv,
                      colorOf(letter));
  });
}

}  // namespace

// What has been worked out so far, and for what. Each part is made when it is first needed.
struct Text::Cache {
  TextStyle style;
  Letters letters;
  std::optional<float> preferredWidth;
  std::optional<std::pair<float, float>> heightAtWidth;
  std::optional<TextLayout> layout;
  // The rectangle that `layout` was arranged in.
  Rect box;
};

REGISTER_TYPE(Text);

Text::Text() = default;
Text::~Text() = default;

void Text::Describe(Binder& binder) {
  Graphic::Describe(binder);
  FIELDS(font, size, shrink, lineSpacing, align, wrap, rich, outline, outlineColor, text_);
  Term term;
  FIELDS(term);
  // Only the name is kept. With translatedTo_ still empty, the first call of text() does the
  // translation.
  if (!term.name.empty()) term_ = std::move(term.name);
}

int Text::revision() { return revisions->count; }

const std::string& Text::text() const {
  if (term_.empty()) return text_;
  const Language language = Localization::Get().language();
  // An empty translatedTo_ differs from every language. The cache goes too, as its letters were
  // read from the old words.
  if (std::exchange(translatedTo_, language) != language) {
    text_ = Translate(term_);
    cache_.reset();
  }
  return text_;
}

void Text::SetText(std::string text) {
  // Cleared even when the words stay the same, or a later change of language would put the old
  // term's translation over them.
  term_.clear();
  if (text == text_) return;
  text_ = std::move(text);
  cache_.reset();
  ++revisions->count;
}

void Text::SetTerm(std::string term) {
  SetText(term.empty() ? "" : Translate(term));
  // Has to follow SetText, which clears the term. Noting the language spares text() a second
  // translation.
  term_ = std::move(term);
  translatedTo_ = Localization::Get().language();
}

Text::Cache& Text::Cached() const {
  // Comes first because it may translate the words and drop the cache that is tested next.
  const std::string& shown = text();
  const TextStyle& style = *this;
  if (!cache_ || cache_->style != style)
    cache_ = std::make_unique<Cache>(Cache{style, Letters::Read(shown, style)});
  return *cache_;
}

const TextLayout& Text::Arranged() const {
  Cache& cache = Cached();
  const Rect box = node().rect();
  if (!cache.layout || cache.box.min != box.min || cache.box.max != box.max) {
    cache.box = box;
    cache.layout = TextLayout::Arrange(cache.letters, *this, box);
  }
  return *cache.layout;
}

float Text::PreferredWidth() const {
  Cache& cache = Cached();
  // A width of 0 sets no limit, so nothing wraps.
  if (!cache.preferredWidth) cache.preferredWidth = TextLayout::Measure(cache.letters, *this, 0).x;
  return *cache.preferredWidth;
}

float Text::PreferredHeight() const {
  Cache& cache = Cached();
  const float width = node().size().x;
  // Kept with the width it was measured at, so another width measures again.
  if (!cache.heightAtWidth || cache.heightAtWidth->second != width)
    cache.heightAtWidth = {TextLayout::Measure(cache.letters, *this, width).y, width};
  return cache.heightAtWidth->first;
}

std::string Text::LinkAt(Vec2 screenPoint) const {
  const Vec2 point = Canvas::ScreenToLocal(node(), screenPoint);
  const TextLayout& layout = Arranged();
  std::string link;
  ForEachLetter(layout, nullptr, [&](const Letter& letter, Vec2 pen) {
    const Vec2 extent = Vec2(letter.advance, letter.size * TextLayout::kLineHeight) * layout.scale;
    // The box is one line high and centred on the letter's middle. Neighbouring boxes along a line
    // meet, because each is as wide as the pen's step.
    const Vec2 corner = pen + Vec2(0, letter.size * layout.scale * TextLayout::kMiddle - extent.y / 2);
    // Arranged has just filled cache_, so it can be read directly here. Where boxes overlap the
    // last letter's link wins.
    if (letter.link != Letter::kNoLink && Rect{corner, corner + extent}.Contains(point))
      link = cache_->letters.links[letter.link];
  });
  return link;
}

Vec2 Text::EndPoint() const {
  const TextLayout& layout = Arranged();
  const TextLayout::Line& last = layout.lines.back();
  return last.start + Vec2(last.width, last.size * TextLayout::kMiddle) * layout.scale;
}

bool Text::Overflows() const { return Arranged().overflows; }

bool Text::LacksGlyph() const {
  return std::ranges::any_of(Cached().letters.all, [](const Letter& letter) {
    // A line break needs no glyph, and a glyph index of 0 counts as missing.
    return letter.character != '\n' && !letter.glyph.index;
  });
}

void Text::Paint(Painter& painter) {
  if (text().empty() || size * painter.pixelsPerUnit() < kFewestPixels) return;
  const TextLayout& layout = Arranged();
  // The outline reaches past the layout's bounds, so they are widened before the test.
  if (!painter.MayShow({layout.bounds.min - outline, layout.bounds.max + outline})) return;

  // A letter's own colour keeps its hue but fades with the text: an alpha of 0.5 under a text
  // alpha of 0.5 gives 0.25.
  const auto faded = [this](Color own) { return own.WithAlpha(own.a * color.a); };
  const auto ink = [&](const Letter& letter) { return letter.color ? faded(*letter.color) : color; };
  // The outlines of all letters go down before any ink, so that no outline covers the letter
  // beside it.
  if (outline > 0) PaintGlyphs(painter, layout, outline, [&](const Letter&) { return faded(outlineColor); });
  PaintGlyphs(painter, layout, 0, ink);
  if (std::ranges::none_of(cache_->letters.all, &Letter::underlined)) return;

  painter.Use(Sprite());
  ForEachLetter(layout, &painter, [&](const Letter& letter, Vec2 pen) {
    if (!letter.underlined) return;
    const float height = letter.size * layout.scale;
    // At a letter height of 100 the strip lies from 17 to 11 below the pen. It is as long as the
    // letter's advance, so strips of neighbouring letters join into one line.
    painter.Rectangle({pen + kUnderline.min * height,
                       pen + kUnderline.max * height + Vec2(letter.advance * layout.scale, 0)},
                      {}, ink(letter));
  });
}

}  // namespace gemward
