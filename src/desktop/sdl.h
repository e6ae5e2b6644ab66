/*
 * Ties SDL's free functions to owning pointers, and holds parts of SDL started for as long as an
 * object lives.
 */
#pragma once

#include <SDL.h>

#include <memory>

namespace gemward {

template <class T, void (*Free)(T*)>
struct SdlDeleter {
  void operator()(T* object) const { Free(object); }
};
template <class T, void (*Free)(T*)>
using SdlPtr = std::unique_ptr<T, SdlDeleter<T, Free>>;

using SurfacePtr = SdlPtr<SDL_Surface, SDL_FreeSurface>;
using TexturePtr = SdlPtr<SDL_Texture, SDL_DestroyTexture>;

// Keeps parts of SDL started.
class SdlSystem {
 public:
  explicit SdlSystem(Uint32 parts) : parts_(parts), started_(SDL_InitSubSystem(parts) == 0) {}
  ~SdlSystem() {
    // SDL counts the starts of each part, so a stop without a successful start could end it for
    // another holder.
    if (started_) SDL_QuitSubSystem(parts_);
  }
  SdlSystem(const SdlSystem&) = delete;

  bool started() const { return started_; }

 private:
  Uint32 parts_;
  bool started_;
};

}  // namespace gemward
