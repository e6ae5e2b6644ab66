#pragma once

#include <SDL_mixer.h>

#include <map>

#include "desktop/sdl.h"
#include "engine/assets/audio.h"

namespace gemward {

// Plays a client's sound on the default device, and is silent when there is none.
class Mixer : public AudioOutput {
 public:
  Mixer();
  ~Mixer() override;

  void PlayEffect(const Sound& sound, float volume) override;
  void PlayMusic(const Sound& sound, bool loop) override;
  void SetMusicVolume(float volume) override;

 private:
  // Before SDL's audio starts, since that already looks for devices.
  static bool QuietenAlsa();

  bool quiet_ = QuietenAlsa();
  SdlSystem system_{SDL_INIT_AUDIO};
  bool open_ = false;
  std::map<Sound, SdlPtr<Mix_Chunk, Mix_FreeChunk>> effects_;
  std::string musicBytes_;  // streamed from while it plays
  SdlPtr<Mix_Music, Mix_FreeMusic> music_;
};

}  // namespace gemward
