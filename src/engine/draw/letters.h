#pragma once

#include "engine/draw/fonts.h"

namespace gemward {

// A character with the look that the tags around it give it.
struct Letter {
  static constexpr int kNoLink = -1;

  char32_t character = 0;
  GlyphShape glyph;
  float size = 0;
  float advance = 0;  // with the kerning towards the next letter
  std::optional<Color> color;
  bool underlined = false;
  int link = kNoLink;
};

// A text with its tags read. What only looks like a tag stays as it was written.
struct Letters {
  static Letters Read(std::string_view text, const TextStyle& style);

  std::vector<Letter> all;
  std::vector<std::string> links;
};

}  // namespace gemward
