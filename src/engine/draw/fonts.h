#pragma once

#include "engine/draw/draw_list.h"
#include "engine/widgets/text.h"

// The faces and their pages of glyphs. All clients of a process share them; they are read from the built-in
// bundle of the first that shows a text.
namespace gemward {

struct GlyphShape {
  uint16_t index = 0;  // 0 when no face has the character
  uint8_t face = 0;
  bool thickened = false;  // stands in for a bold face
  float advance = 0;       // like all lengths here, at a font size of 1
};

struct GlyphPicture {
  std::shared_ptr<const Bitmap> page;  // empty for a blank
  Rect area;                           // around the pen on the baseline
  Rect uv;
};

// Falls back to the body font and the CJK font.
GlyphShape FindGlyph(Font font, char32_t character);
float Kerning(const GlyphShape& left, const GlyphShape& right);

// One of a few sizes at which glyphs are painted for text that shows that many pixels high.
int RasterSizeFor(float pixels);
// Grown all round by `outline`. Valid until the next call.
const GlyphPicture& PictureOf(const GlyphShape& glyph, int rasterSize, float outline);

}  // namespace gemward
