#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/asset_types.h"

namespace gemward {

// Pixels that the engine paints itself, such as a page of glyphs. `version` rises with every change.
struct Bitmap {
  int width = 0;
  int height = 0;
  int version = 0;
  std::vector<uint8_t> alpha;  // of white, in rows from the top
};

// One frame as triangles, back to front.
struct DrawList {
  struct Vertex {
    Vec2 position;  // pixels from the top left corner
    uint8_t color[4];
    Vec2 uv;  // from the top left corner of the texture
  };

  // A run of triangles with one texture: the sprite, else the bitmap, else plain white.
  struct Batch {
    Sprite sprite;
    std::shared_ptr<const Bitmap> bitmap;
    bool additive = false;
    int firstVertex = 0;
    int vertexCount = 0;
  };

  std::vector<Vertex> vertices;  // three to a triangle
  std::vector<Batch> batches;
};

// Refills the list with what the current client shows now.
void DrawScenes(DrawList& list);

}  // namespace gemward
