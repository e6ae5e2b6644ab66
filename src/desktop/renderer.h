#pragma once

#include <glm/vec2.hpp>
#include <map>

#include "base/files.h"
#include "desktop/sdl.h"
#include "engine/draw/draw_list.h"

namespace gemward {

// Puts draw lists into a window, and keeps the textures that they have used lately.
class Renderer {
 public:
  // Throws when the window cannot be drawn to.
  explicit Renderer(SDL_Window* window);

  Vec2 pixelSize() const;
  void Draw(const DrawList& list);
  void Present() { SDL_RenderPresent(renderer_.get()); }
  // What was drawn last, before it is presented.
  [[nodiscard]] bool SavePng(const Path& file) const;

 private:
  struct Texture {
    std::shared_ptr<const void> source;  // so that its address stays its own
    TexturePtr texture;
    int version = 0;
    Uint64 lastUsed = 0;
  };
  struct PictureSize {
    Sprite sprite;  // so that its address stays its own
    glm::ivec2 pixels{0};
    Uint64 lastUsed = 0;
  };
  using Key = std::pair<const void*, int>;

  SDL_Texture* TextureOf(const DrawList& list, const DrawList::Batch& batch);
  // `decoded`, when given, is the sprite's picture at full size.
  SDL_Texture* TextureOf(const Sprite& sprite, int halvings, SurfacePtr decoded = {});
  SDL_Texture* TextureOf(const std::shared_ptr<const Bitmap>& bitmap);
  TexturePtr Upload(SDL_Surface* surface) const;

  SdlPtr<SDL_Renderer, SDL_DestroyRenderer> renderer_;
  std::map<Key, Texture> textures_;
  std::map<const void*, PictureSize> pictureSizes_;
  Uint64 now_ = 0;
};

}  // namespace gemward
