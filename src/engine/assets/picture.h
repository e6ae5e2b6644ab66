#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <string_view>

#include "engine/assets/asset_types.h"

namespace gemward {

// No picture that the game shows is larger on a side; a bundle's picture that claims more is refused before
// anything is made for it, since its size is the sender's word.
constexpr unsigned kLargestPictureSide = 4096;

// The size that a PNG's header gives. Empty when it is no PNG, or too large to be shown.
std::optional<glm::uvec2> PictureSize(std::string_view png);

// How opaque a sprite's picture is at a point of it (0 to 1 across), read from the whole picture. A picture
// that cannot be read counts as opaque.
float PictureAlphaAt(const SpriteInfo& sprite, Vec2 uv);

}  // namespace gemward
