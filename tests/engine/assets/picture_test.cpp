#include <gtest/gtest.h>

#include "engine/assets/bundle.h"
#include "engine/assets/picture.h"
#include "packer/output/zip.h"

namespace gemward {
namespace {

uint32_t Crc(std::string_view bytes) {
  uint32_t crc = 0xffffffff;
  for (const char byte : bytes) {
    crc ^= static_cast<uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::string BigEndian(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string Chunk(std::string_view type, std::string_view data) {
  const std::string typed = std::string(type) + std::string(data);
  return BigEndian(static_cast<uint32_t>(data.size())) + typed + BigEndian(Crc(typed));
}

// A header that claims the size, and no pixels: what a hostile server can send for a few bytes.
std::string PngOfSize(uint32_t width, uint32_t height) {
  const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\0\0\0", 5);
  const std::string emptyStream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", emptyStream) +
         Chunk("IEND", "");
}

TEST(PictureTest, APictureLargerThanAnyShownIsRefusedBeforeItsPixelsAreMade) {
  EXPECT_EQ(PictureSize(PngOfSize(2560, 1440)), glm::uvec2(2560, 1440));
  EXPECT_EQ(PictureSize(PngOfSize(kLargestPictureSide, 1)), glm::uvec2(kLargestPictureSide, 1));
  for (const auto& [width, height] :
       {std::pair(kLargestPictureSide + 1, 1u), std::pair(1u, 65535u), std::pair(100'000u, 100'000u)})
    EXPECT_FALSE(PictureSize(PngOfSize(width, height))) << width << " x " << height;
  EXPECT_FALSE(PictureSize("not a picture"));
  EXPECT_FALSE(PictureSize(""));

  // Pressing on it reads it as opaque, as any picture that cannot be read, and makes nothing for its size.
  const auto bundle =
      Bundle::FromBytes(packer::Zip({{"index.json", R"({"sprites": {"huge": {"size": [64, 64]}}})"},
                                     {"sprites/huge.png", PngOfSize(60'000, 60'000)}}));
  ASSERT_TRUE(bundle);
  const Sprite sprite = bundle->LoadSprite("huge");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(PictureAlphaAt(*sprite, Vec2(0.5f)), 1);
}

}  // namespace
}  // namespace gemward
