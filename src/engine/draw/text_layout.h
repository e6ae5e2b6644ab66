#pragma once

#include <span>

#include "engine/draw/letters.h"

namespace gemward {

// Letters broken into lines, shrunk as far as need be and aligned in a box.
struct TextLayout {
  struct Line {
    std::span<const Letter> letters;
    float width = 0;
    float size = 0;  // of its largest letter
    Vec2 start{0};   // on the baseline
  };

  // The letters must outlive the result. Along an axis on which the box has no size there is no limit.
  static TextLayout Arrange(const Letters& letters, const TextStyle& style, const Rect& box);
  // The unshrunk size of the text when it wraps at that width.
  static Vec2 Measure(const Letters& letters, const TextStyle& style, float width);

  // What a line takes up, and the height of its middle above its baseline, at a font size of 1.
  static constexpr float kLineHeight = 1.2f;
  static constexpr float kMiddle = 0.35f;

  std::vector<Line> lines;  // at least one
  float scale = 1;          // applies to the lengths of letters and lines
  Rect bounds;
  bool overflows = false;
};

}  // namespace gemward
