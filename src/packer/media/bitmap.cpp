/*
 * Moves pictures between PNG, SVG and RGBA pixels in memory, and readies them for output. SVG goes
 * through rsvg-convert, whose PNG takes the same reading path as any other. Both writers end in
 * Encode, which writes a palette picture when it is given colours and RGBA when it is not. A
 * failure in libpng becomes a runtime_error with its message.
 */
#include "packer/media/bitmap.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <span>
#include <stdexcept>

#include "packer/media/tool.h"

namespace gemward::packer {
namespace {

using Pixel = Bitmap::Pixel;
constexpr size_t kAlpha = 3;
constexpr size_t kIndexedColours = 256;

// `data` holds four bytes per pixel when `colours` is empty, else one index byte per pixel.
std::string Encode(const Bitmap& bitmap, const void* data, std::span<const Pixel> colours) {
  png_image image{.version = PNG_IMAGE_VERSION};
  image.width = bitmap.width;
  image.height = bitmap.height;
  image.format = colours.empty() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = colours.size();
  // This is an upper bound; the write sets `size` to the bytes really used, and the resize below
  // trims the rest.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, data, 0, colours.data()))
    throw std::runtime_error(image.message);
  png.resize(size);
  return png;
}

// Pixels that will share one colour. Splitting the widest cluster again and again finds the colours.
struct Cluster {
  // Needs at least one member, as it divides by their count. The spread is the sum of squared
  // distances from the mean: for 10 and 20 it is 500 - 30 * 15 = 50.
  Cluster(const std::vector<Pixel>& pixels, std::span<int> indices) : members(indices) {
    for (size_t channel = 0; channel < mean.size(); ++channel) {
      double sum = 0, squares = 0;
      for (const int member : members) {
        const double value = pixels[member][channel];
        sum += value;
        squares += value * value;
      }
      const double average = sum / static_cast<double>(members.size());
      mean[channel] = static_cast<uint8_t>(std::lround(average));
      if (squares - sum * average <= spread) continue;
      spread = squares - sum * average;
      widestChannel = channel;
      middle = average;
    }
  }
  bool operator<(const Cluster& other) const { return spread < other.spread; }

  std::span<int> members;
  Pixel mean{};
  size_t widestChannel = 0;
  double middle = 0;
  double spread = 0;
};

}  // namespace

Bitmap Bitmap::FromPng(std::string_view png) {
  png_image image{.version = PNG_IMAGE_VERSION};
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    throw std::runtime_error(image.message);
  image.format = PNG_FORMAT_RGBA;
  Bitmap bitmap{static_cast<int>(image.width), static_cast<int>(image.height)};
  bitmap.pixels.resize(size_t{image.width} * image.height);
  if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  return bitmap;
}

Bitmap Bitmap::FromSvg(std::string_view svg, int width, int height) {
  return FromPng(RunTool(
      {"rsvg-convert", "--unlimited", "-w", std::to_string(width), "-h", std::to_string(height)}, svg));
}

void Bitmap::BleedColours() {
  std::vector<int> reached;
  std::vector<bool> hasColour(pixels.size());
  for (int i = 0; i < std::ssize(pixels); ++i) {
    hasColour[i] = pixels[i][kAlpha] > 0;
    if (hasColour[i]) reached.push_back(i);
  }
  // The list grows while it is read, which makes this a breadth-first search from all visible
  // pixels at once.
  for (size_t next = 0; next < reached.size(); ++next) {
    const int from = reached[next];
    const int column = from % width;
    // The column tests stop a step from wrapping into the next row; steps off the top or bottom
    // fail the range test.
    for (const int to :
         {column > 0 ? from - 1 : -1, column + 1 < width ? from + 1 : -1, from - width, from + width}) {
      if (to < 0 || to >= std::ssize(pixels) || hasColour[to]) continue;
      // Copies three channels, so the pixel stays transparent.
      std::copy_n(pixels[from].begin(), kAlpha, pixels[to].begin());
      hasColour[to] = true;
      reached.push_back(to);
    }
  }
}

std::string Bitmap::ToPng() const { return Encode(*this, pixels.data(), {}); }

std::string Bitmap::ToIndexedPng() const {
  // Clusters are spans of this one list, so partitioning a cluster reorders its own part and
  // leaves the others intact.
  std::vector<int> order(pixels.size());
  std::iota(order.begin(), order.end(), 0);
  std::priority_queue<Cluster> clusters;
  clusters.emplace(pixels, order);
  while (clusters.size() < kIndexedColours && clusters.top().spread > 0) {
    // A copy, because pop() destroys the top element.
    const Cluster widest = clusters.top();
    clusters.pop();
    // With a spread above zero the mean lies between the values, so neither half is empty.
    const auto isLow = [&](int member) { return pixels[member][widest.widestChannel] < widest.middle; };
    const auto high = std::partition(widest.members.begin(), widest.members.end(), isLow);
    clusters.emplace(pixels, std::span(widest.members.begin(), high));
    clusters.emplace(pixels, std::span(high, widest.members.end()));
  }

  std::vector<Pixel> colours;
  std::vector<uint8_t> indices(pixels.size());
  for (; !clusters.empty(); clusters.pop()) {
    // At most 256 clusters exist, so an index fits in a byte.
    for (const int member : clusters.top().members) indices[member] = static_cast<uint8_t>(colours.size());
    colours.push_back(clusters.top().mean);
  }
  return Encode(*this, indices.data(), colours);
}

}  // namespace gemward::packer
