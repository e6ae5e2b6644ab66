#pragma once

#include "engine/widgets/graphic.h"

namespace gemward {

enum class Language;
struct TextLayout;

enum class Font { Body, Bold, Title };

// What decides where a text's glyphs go.
struct TextStyle {
  bool operator==(const TextStyle&) const = default;

  Font font = Font::Body;
  float size = 30;
  // A text that is too large for its box shrinks, but not below this share of its size.
  float shrink = 0.6f;
  float lineSpacing = 1;
  Align align = Align::Center;
  bool wrap = true;
  // Understands <b> <u> <color=gold> <size=40> <link=id>. Turn it off for what players have written.
  bool rich = true;
};

// Words in their node's rectangle. Along an axis on which that has no size there is no limit.
// In content its `text` is literal, and its `term` is translated.
class Text : public Graphic, public TextStyle {
 public:
  Text();
  ~Text() override;
  void Describe(Binder& binder) override;
  void Paint(Painter& painter) override;

  // Changes whenever any text of the current client does.
  static int revision();

  const std::string& text() const;
  void SetText(std::string text);
  void SetNumber(int64_t number) { SetText(std::to_string(number)); }
  // Shows the term in the current language, also after that has changed.
  void SetTerm(std::string term);
  const std::string& term() const { return term_; }

  // Unshrunk: the width without wrapping, and the height at the node's width.
  float PreferredWidth() const;
  float PreferredHeight() const;
  // The `id` of the <link=id> at a screen point, or nothing.
  std::string LinkAt(Vec2 screenPoint) const;
  // The right end of the last line, in the node's space.
  Vec2 EndPoint() const;

  // Whether it is too large for its box even when shrunk, and whether no font has one of its characters.
  bool Overflows() const;
  bool LacksGlyph() const;

  float outline = 0;  // its width
  Color outlineColor = kBlack;

 private:
  struct Cache;

  Cache& Cached() const;
  const TextLayout& Arranged() const;

  std::string term_;
  mutable std::string text_;
  mutable std::optional<Language> translatedTo_;
  mutable std::unique_ptr<Cache> cache_;
};

}  // namespace gemward
