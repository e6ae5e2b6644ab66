#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gemward::packer {

// A picture in memory, with straight alpha.
struct Bitmap {
  // Red, green, blue and alpha.
  using Pixel = std::array<uint8_t, 4>;

  static Bitmap FromPng(std::string_view png);
  static Bitmap FromSvg(std::string_view svg, int width, int height);

  // Gives each fully transparent pixel the colour of the nearest visible one, so that scaling the picture
  // blends no dark fringe into its edges.
  void BleedColours();

  std::string ToPng() const;
  // Reduces the picture to 256 colours: a third of the size, and no visible loss where it has one hue.
  std::string ToIndexedPng() const;

  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
};

}  // namespace gemward::packer
