#pragma once

#include <map>

#include "engine/assets/asset_types.h"

namespace gemward {

// Sound effects by name.
class SFXData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::map<std::string, Sound, std::less<>> SFXs;
};

// Plays sound effects by name, and one piece or list of music at a time.
class SoundManager : public Component {
 public:
  // One track of battle music.
  struct InGameBGM {
    void Describe(Binder& binder);

    std::string name;  // in the bundle "audio_bgm"
    Sound audio;       // empty until it is loaded
    float volume = 1;
    bool isLoop = false;
  };

  static inline Instance<SoundManager> instance;

  void Describe(Binder& binder) override;

  // The two settings, from 0 to 1.
  void SetBGMVol(float volume);
  void SetSFXVol(float volume);

  // Empty for an unknown name.
  Sound FindSFX(std::string_view name) const;
  // An unknown name plays nothing.
  void PlaySFX(std::string_view name) { PlaySFX(FindSFX(name)); }
  void PlaySFX(const Sound& sound);

  // Each of these replaces whatever music plays, a list included.
  void PlayBGM(Sound music);
  void PlayBGM(Sound music, float volume, bool fadeIn);
  // One after another. A track without its audio is loaded by name.
  void PlayerBGMList(std::vector<InGameBGM> tracks, bool fade);
  void StopBGM() { PlayBGM(nullptr); }
  // Lowers the music to silence, a full volume in a second, and then stops it. The next music plays at the
  // volume that this one had; one that starts sooner ends the fade where it stands.
  void FadeOutBGM();
  // Whether the track playing now, or the last of a list, is the one of that name.
  bool IsPlayingBGM(std::string_view name) const { return music_ && music_->name() == name; }
  const Sound& currentMusic() const { return music_; }

  // Lays the downloaded table over the built-in one, and takes it away again.
  void CreateSFXDict(std::shared_ptr<const SFXData> table) { sfxData_ = std::move(table); }
  void ReleaseResource() { sfxData_.reset(); }

 private:
  void Awake() override;
  Routine PlayTracks(std::vector<InGameBGM> tracks, bool fade);
  Routine FadeOutAndStop();
  void StartMusic(Sound music, bool loop);
  void SetTrackVolume(float volume);
  Tween FadeTrackTo(float volume, float seconds);

  std::shared_ptr<const SFXData> defualtSfxData_;
  std::shared_ptr<const SFXData> sfxData_;
  Sound music_;
  bool loopsMusic_ = true;
  float trackVolume_ = 0.8f;
  float bgmGain_ = 1;
  RoutineHandle trackList_;
};

}  // namespace gemward
