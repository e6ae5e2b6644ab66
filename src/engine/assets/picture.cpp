/*
 * Reads a PNG's size and the opacity at one point through libpng's simplified interface.
 */
#include "engine/assets/picture.h"

#include <png.h>

#include <array>
#include <glm/common.hpp>

#include "base/log.h"
#include "engine/assets/bundle.h"

namespace gemward {

std::optional<glm::uvec2> PictureSize(std::string_view png) {
  png_image image{.version = PNG_IMAGE_VERSION};
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  // Beginning a read allocates state that only finishing or freeing releases.
  png_image_free(&image);
  if (image.width == 0 || image.height == 0 || image.width > kLargestPictureSide ||
      image.height > kLargestPictureSide)
    return std::nullopt;
  return glm::uvec2(image.width, image.height);
}

float PictureAlphaAt(const SpriteInfo& sprite, Vec2 uv) {
  const std::string bytes = sprite.bundle->Read("sprites/" + sprite.id + ".png").value_or("");
  // Bounds the pixel buffer below: at most 4096 x 4096 pixels of 2 bytes, or 32 MiB.
  if (!PictureSize(bytes)) return 1;
  png_image image{.version = PNG_IMAGE_VERSION};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return 1;
  // Two bytes a pixel, grey then alpha, hence the index 1 below. Rows run from the top, so a v of
  // 0 is the top row.
  image.format = PNG_FORMAT_GA;
  std::vector<std::array<uint8_t, 2>> pixels(size_t{image.width} * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 1;
  const Vec2 size(image.width, image.height);
  // At a width of 200, a u of 1 gives 200, which is clamped to the last column, 199.
  const glm::uvec2 pixel = glm::clamp(uv * size, Vec2(0), size - 1.f);
  return static_cast<float>(pixels[pixel.y * image.width + pixel.x][1]) / 255;
}

}  // namespace gemward
