/*
 * Draws a list of triangle batches with SDL and caches the textures they need. Sprites are decoded
 * from PNG and may be shrunk before upload, while bitmaps are uploaded as white with their own
 * alpha. Both share one cache, keyed by address and number of halvings. Draw sets the time that
 * the lookups stamp on whatever they use, and at its end it drops what has long gone unused.
 */
#include "desktop/renderer.h"

#include <SDL_image.h>

#include <cmath>
#include <span>

#include "base/log.h"
#include "engine/assets/bundle.h"
#include "engine/assets/picture.h"

namespace gemward {
namespace {

constexpr Uint64 kKeepTextureMillis = 30'000;
// Three halvings leave an eighth of the width and height, the smallest copy that is made.
constexpr int kMostHalvings = 3;

SurfacePtr NewSurface(int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
}

// PictureSize screens the bytes before SDL_image decodes them. A picture that fails at either is
// logged and replaced by a single transparent pixel.
SurfacePtr Decode(const SpriteInfo& sprite) {
  const std::string png = sprite.bundle->Read("sprites/" + sprite.id + ".png").value_or("");
  const SurfacePtr decoded(PictureSize(png)
                               ? IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1)
                               : nullptr);
  // The linear stretch in Halve needs 32-bit surfaces of the same format on both sides.
  if (decoded) return SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  LogError("The picture {} cannot be read", sprite.id);
  return NewSurface(1, 1);
}

// Rounds down, but never below one pixel: 5 by 1 becomes 2 by 1.
SurfacePtr Halve(SDL_Surface* surface) {
  SurfacePtr half = NewSurface(std::max(surface->w / 2, 1), std::max(surface->h / 2, 1));
  SDL_SoftStretchLinear(surface, nullptr, half.get(), nullptr);
  return half;
}

// The cross product gives twice the triangle's area, whichever way it winds. HalvingsFor compares
// two sums of these, so the factor does not matter.
float Area(Vec2 a, Vec2 b, Vec2 c) { return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)); }

// SDL has no mipmaps, so a picture shown at well under its size is drawn from a smaller copy.
int HalvingsFor(std::span<const DrawList::Vertex> vertices, glm::ivec2 pictureSize) {
  // Starting at one keeps the division below defined when the triangles cover no area.
  float texels = 0, pixels = 1;
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
    texels += Area(vertices[i].uv, vertices[i + 1].uv, vertices[i + 2].uv) *
              static_cast<float>(pictureSize.x * pictureSize.y);
    pixels += Area(vertices[i].position, vertices[i + 1].position, vertices[i + 2].position);
  }
  // A halving quarters the texels, hence the division by two. A whole 256 by 256 picture shown at
  // 50 by 50 sums to 131072 texels and 5001 pixels, a ratio of about 26; log2 is 4.7, half of that
  // is cut to 2, and the 64 by 64 copy is drawn.
  return texels > pixels ? std::min(static_cast<int>(std::log2(texels / pixels) / 2), kMostHalvings) : 0;
}

}  // namespace

Renderer::Renderer(SDL_Window* window) {
  // SDL reads this hint when a texture is created, so it must be set before the first upload.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) throw std::runtime_error(fmt::format("cannot draw to the window: {}", SDL_GetError()));
}

Vec2 Renderer::pixelSize() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  return {std::max(width, 1), std::max(height, 1)};
}

void Renderer::Draw(const DrawList& list) {
  // One time serves the whole frame, so nothing drawn in it can be stale at the end.
  now_ = SDL_GetTicks64();
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_.get());
  for (const DrawList::Batch& batch : list.batches) {
    if (batch.vertexCount == 0) continue;
    SDL_Texture* const texture = TextureOf(list, batch);
    const SDL_BlendMode blend = batch.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetRenderDrawBlendMode(renderer_.get(), blend);
    // SDL blends by the texture's mode when there is one and by the renderer's otherwise. A cached
    // texture may still carry the mode of an earlier batch.
    if (texture) SDL_SetTextureBlendMode(texture, blend);
    const DrawList::Vertex& first = list.vertices[batch.firstVertex];
    // Position, colour and uv lie in the same array, so each is read in steps of a whole vertex.
    constexpr int kStride = sizeof first;
    SDL_RenderGeometryRaw(renderer_.get(), texture, &first.position.x, kStride,
                          reinterpret_cast<const SDL_Color*>(first.color), kStride, &first.uv.x, kStride,
                          batch.vertexCount, nullptr, 0, 0);
  }
  const auto isStale = [this](const auto& entry) {
    return now_ - entry.second.lastUsed > kKeepTextureMillis;
  };
  std::erase_if(textures_, isStale);
  std::erase_if(pictureSizes_, isStale);
}

bool Renderer::SavePng(const Path& file) const {
  const Vec2 size = pixelSize();
  const SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y),
                                                       24, SDL_PIXELFORMAT_RGB24));
  return SDL_RenderReadPixels(renderer_.get(), nullptr, shot->format->format, shot->pixels, shot->pitch) ==
             0 &&
         IMG_SavePNG(shot.get(), file.c_str()) == 0;
}

// A picture's size is learnt when it is first decoded, so that only the copy that is drawn is made and kept.
SDL_Texture* Renderer::TextureOf(const DrawList& list, const DrawList::Batch& batch) {
  // With neither sprite nor bitmap the batch is drawn in its vertex colours alone.
  if (!batch.sprite) return batch.bitmap ? TextureOf(batch.bitmap) : nullptr;
  const auto vertices = std::span(list.vertices).subspan(batch.firstVertex, batch.vertexCount);
  SurfacePtr decoded;
  auto [size, isNew] = pictureSizes_.try_emplace(batch.sprite.get());
  if (isNew) {
    decoded = Decode(*batch.sprite);
    size->second = {batch.sprite, {decoded->w, decoded->h}};
  }
  size->second.lastUsed = now_;
  // A picture decoded just now is handed on to save decoding it twice. If only its size was known,
  // this is null and the next overload decodes it when that copy is not cached.
  return TextureOf(batch.sprite, HalvingsFor(vertices, size->second.pixels), std::move(decoded));
}

SDL_Texture* Renderer::TextureOf(const Sprite& sprite, int halvings, SurfacePtr decoded) {
  // A miss adds an empty entry, which the unset source gives away.
  Texture& entry = textures_[{sprite.get(), halvings}];
  if (!entry.source) {
    SurfacePtr surface = decoded ? std::move(decoded) : Decode(*sprite);
    for (int i = 0; i < halvings; ++i) surface = Halve(surface.get());
    entry = {sprite, Upload(surface.get())};
  }
  entry.lastUsed = now_;
  return entry.texture.get();
}

SDL_Texture* Renderer::TextureOf(const std::shared_ptr<const Bitmap>& bitmap) {
  Texture& entry = textures_[{bitmap.get(), 0}];
  // A bitmap can change while its address stays the same, so a different version also calls for a
  // new upload.
  if (!entry.source || entry.version != bitmap->version) {
    const SurfacePtr surface = NewSurface(bitmap->width, bitmap->height);
    auto* pixel = static_cast<SDL_Color*>(surface->pixels);
    // Rows of four-byte pixels have no padding, so one running pointer fills the surface; alpha
    // must not hold more than width times height values. White leaves the vertex colour unchanged.
    for (const uint8_t alpha : bitmap->alpha) *pixel++ = {255, 255, 255, alpha};
    entry = {bitmap, Upload(surface.get()), bitmap->version};
  }
  entry.lastUsed = now_;
  return entry.texture.get();
}

TexturePtr Renderer::Upload(SDL_Surface* surface) const {
  return TexturePtr(SDL_CreateTextureFromSurface(renderer_.get(), surface));
}

}  // namespace gemward
