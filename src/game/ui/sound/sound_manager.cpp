/*
 * Plays effects and one piece or list of music at a time. The music's loudness is the track
 * volume, which fades move, times the gain from the player's setting. Lists and the fade-out are
 * routines that share one handle, so starting other music stops the routine before it.
 */
#include "game/ui/sound/sound_manager.h"

#include <cmath>
#include <numbers>

#include "engine/assets/audio.h"
#include "engine/assets/binder.h"
#include "engine/core/preferences.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/util/lookup.h"

namespace gemward {

namespace {

constexpr float kFadeInSeconds = 1;
constexpr float kFadeOutSeconds = 2.5f;

// A setting stands for 20 ln(setting) decibels.
float GainOf(float setting) { return std::pow(Clamp01(setting), std::numbers::ln10_v<float>); }

}  // namespace

REGISTER_TYPE(SFXData);
REGISTER_TYPE(SoundManager);

void SFXData::Describe(Binder& binder) { FIELDS(SFXs); }

void SoundManager::InGameBGM::Describe(Binder& binder) { FIELDS(name, volume, isLoop); }

void SoundManager::Describe(Binder& binder) { FIELDS(defualtSfxData_); }

void SoundManager::Awake() {
  if (!instance.ClaimPersistent(this)) return;
  SetBGMVol(Preferences::Get().GetFloat("bgmVol", 1));
  SetSFXVol(Preferences::Get().GetFloat("sfxVol", 1));
}

void SoundManager::SetBGMVol(float volume) {
  bgmGain_ = GainOf(volume);
  // Applies the new gain to the current track volume, even in the middle of a fade. A setting of
  // 0.5 gives a gain of about 0.2.
  SetTrackVolume(trackVolume_);
}

void SoundManager::SetSFXVol(float volume) { Audio::Get().SetEffectVolume(GainOf(volume)); }

Sound SoundManager::FindSFX(std::string_view name) const {
  // The downloaded table comes first, so its sounds win over built-in ones of the same name.
  for (const auto& table : {sfxData_, defualtSfxData_}) {
    if (Sound sound = table ? ValueOr(table->SFXs, name) : nullptr) return sound;
  }
  return nullptr;
}

void SoundManager::PlaySFX(const Sound& sound) {
  if (sound) Audio::Get().PlayEffect(sound);
}

void SoundManager::PlayBGM(Sound music) {
  trackList_.Stop();
  Tween::KillAll(this);
  StartMusic(std::move(music), true);
}

void SoundManager::PlayBGM(Sound music, float volume, bool fadeIn) {
  SetTrackVolume(fadeIn ? 0 : volume);
  PlayBGM(std::move(music));
  // The fade must start last, because PlayBGM kills this object's tweens.
  if (fadeIn) FadeTrackTo(volume, kFadeInSeconds);
}

void SoundManager::PlayerBGMList(std::vector<InGameBGM> tracks, bool fade) {
  trackList_.Stop();
  // An empty list stops the running routine but leaves the current track playing.
  if (!tracks.empty()) trackList_ = StartRoutine(PlayTracks(std::move(tracks), fade));
}

Routine SoundManager::PlayTracks(std::vector<InGameBGM> tracks, bool fade) {
  if (fade) co_await FadeTrackTo(0, kFadeOutSeconds);
  // Clearing music_ also tells the loop below that its first track has nothing to wait for.
  StartMusic(nullptr, false);
  // Everything is loaded before the first track starts, so no load falls between two tracks. One
  // that fails to load is skipped below.
  for (InGameBGM& track : tracks) {
    if (track.audio) continue;
    const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Sound>(track.name, "audio_bgm");
    co_await load;
    track.audio = load.asset();
  }

  for (const InGameBGM& track : tracks) {
    if (!track.audio) continue;
    if (music_) {
      // Waits one length of the previous track, even if that one loops. The last track gets no
      // wait and plays on.
      co_await RealSeconds(music_->seconds);
      FadeTrackTo(track.volume, 0).Complete();
    } else {
      FadeTrackTo(track.volume, track.audio->seconds);
    }
    StartMusic(track.audio, track.isLoop);
  }
}

void SoundManager::FadeOutBGM() {
  trackList_.Stop();
  trackList_ = StartRoutine(FadeOutAndStop());
}

Routine SoundManager::FadeOutAndStop() {
  const float volume = trackVolume_;
  // The volume doubles as the duration: 0.8 fades out in 0.8 seconds.
  co_await FadeTrackTo(0, volume);
  StartMusic(nullptr, false);
  // Restored only after the music has stopped, or its end would be heard at full volume.
  SetTrackVolume(volume);
}

void SoundManager::StartMusic(Sound music, bool loop) {
  music_ = std::move(music);
  loopsMusic_ = loop;
  Audio::Get().PlayMusic(music_, loop);
}

void SoundManager::SetTrackVolume(float volume) {
  trackVolume_ = volume;
  Audio::Get().SetMusicVolume(volume * bgmGain_);
}

Tween SoundManager::FadeTrackTo(float volume, float seconds) {
  // Two fades at once would both write the track volume.
  Tween::KillAll(this);
  return Tween::Between(this, trackVolume_, volume, seconds, [this](float now) { SetTrackVolume(now); });
}

}  // namespace gemward
