#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// The loudspeaker. Volumes run from 0 to 1.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  virtual void PlayEffect(const Sound& sound, float volume) = 0;
  // An empty sound stops the music.
  virtual void PlayMusic(const Sound& sound, bool loop) = 0;
  virtual void SetMusicVolume(float volume) = 0;
};

// The current client's sound: any number of effects and one piece of music. It keeps its own time, so it
// answers the same without an output.
class Audio {
 public:
  static Audio& Get();

  // The output must outlive the client.
  void SetOutput(AudioOutput* output) { output_ = output; }

  void PlayEffect(const Sound& sound, float volume = 1);
  void PlayMusic(Sound sound, bool loop = true);
  void StopMusic() { PlayMusic(nullptr); }
  const Sound& music() const { return music_; }
  bool IsMusicPlaying() const;

  float musicVolume() const { return musicVolume_; }
  void SetMusicVolume(float volume);
  float effectVolume() const { return effectVolume_; }
  void SetEffectVolume(float volume) { effectVolume_ = Clamp01(volume); }

  Event<const Sound&> onEffect;

 private:
  AudioOutput* output_ = nullptr;
  Sound music_;
  double musicEnd_ = 0;
  float musicVolume_ = 1;
  float effectVolume_ = 1;
};

}  // namespace gemward
