/*
 * Keeps the state of the client's sound and passes it on to an output if one is set; listeners of
 * onEffect hear of effects either way.
 */
#include "engine/assets/audio.h"

#include <limits>

#include "engine/core/clock.h"

namespace gemward {
namespace {

const PerApp<Audio> current;

}  // namespace

Audio& Audio::Get() { return *current; }

void Audio::PlayEffect(const Sound& sound, float volume) {
  if (!sound) return;
  onEffect(sound);
  if (output_) output_->PlayEffect(sound, volume * effectVolume_);
}

void Audio::PlayMusic(Sound sound, bool loop) {
  music_ = std::move(sound);
  if (music_)
    musicEnd_ = loop ? std::numeric_limits<double>::max() : Clock::Get().realTime() + music_->seconds;
  if (output_) output_->PlayMusic(music_, loop);
}

bool Audio::IsMusicPlaying() const { return music_ && Clock::Get().realTime() < musicEnd_; }

void Audio::SetMusicVolume(float volume) {
  musicVolume_ = Clamp01(volume);
  if (output_) output_->SetMusicVolume(musicVolume_);
}

}  // namespace gemward
