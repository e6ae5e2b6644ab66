/*
 * Plays its sounds on waking, or once the delay has passed. With no delay, the sound manager must
 * exist before this wakes.
 */
#include "game/ui/sound/sound_sfx_player.h"

#include "engine/assets/binder.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(SoundSFXPlayer);

void SoundSFXPlayer::Describe(Binder& binder) {
  OPTIONAL_FIELDS(audio, audioKey, delay);
  METHOD(Play);
}

void SoundSFXPlayer::Awake() {
  if (delay == 0) return Play();
  After(delay, [this] { Play(); });
}

void SoundSFXPlayer::Play() {
  // PlaySFX skips an empty sound, so a key alone is enough.
  SoundManager::instance->PlaySFX(audio);
  SoundManager::instance->PlaySFX(audioKey);
}

}  // namespace gemward
