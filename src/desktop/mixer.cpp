/*
 * Plays sound through SDL_mixer: effects are decoded once, kept by sound and mixed over a fixed
 * set of voices, while one piece of music at a time is streamed. The constructor opens the device,
 * and if that fails the calls to play or to set the volume do nothing audible.
 */
#include "desktop/mixer.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

#include "base/log.h"
#include "engine/assets/bundle.h"

namespace gemward {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferSamples = 1024;
constexpr int kVoices = 24;

std::string BytesOf(const SoundInfo& sound) {
  return sound.bundle->Read("sounds/" + sound.id + ".ogg").value_or("");
}

// The bytes are not copied, so they must outlive the reader.
SDL_RWops* Reader(const std::string& bytes) {
  return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// SDL_mixer counts volume up to 128, so 0.5 gives 64.
int Level(float volume) { return static_cast<int>(volume * MIX_MAX_VOLUME); }

// ALSA writes to standard error when it finds no device, as on a server or in a container; with no device the
// game is simply silent, which is worth no more than a line of the debug log.
void QuietAlsa(const char* file, int line, const char* function, int error, const char* format, ...) {
  char message[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  LogDebug("ALSA {}:{} {}: {} ({})", file, line, function, message, error);
}

}  // namespace

bool Mixer::QuietenAlsa() { return snd_lib_error_set_handler(QuietAlsa) == 0; }

Mixer::Mixer() {
  open_ = system_.started() && Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferSamples) == 0;
  if (open_) {
    Mix_AllocateChannels(kVoices);
  } else {
    LogDebug("No sound: {}", SDL_GetError());
  }
}

Mixer::~Mixer() {
  // Sounds must be freed before SDL_mixer closes, and the members' own destruction would come too
  // late.
  effects_.clear();
  music_.reset();
  if (open_) Mix_CloseAudio();
  Mix_Quit();
  snd_lib_error_set_handler(nullptr);
}

void Mixer::PlayEffect(const Sound& sound, float volume) {
  if (!open_) return;
  const auto [entry, isNew] = effects_.try_emplace(sound);
  // A failed load stays in the map as null, so the file is not read again.
  if (isNew) entry->second.reset(Mix_LoadWAV_RW(Reader(BytesOf(*sound)), 1));
  if (!entry->second) return LogError("The sound {} cannot be read", sound->id);
  const int voice = Mix_GroupAvailable(-1);
  // With all voices busy the new effect is dropped, and those playing go on.
  if (voice < 0) return;
  Mix_Volume(voice, Level(volume));
  Mix_PlayChannel(voice, entry->second.get(), 0);
}

void Mixer::PlayMusic(const Sound& sound, bool loop) {
  // The old music streams from musicBytes_, so it must go before they are replaced.
  music_.reset();
  if (!open_ || !sound) return;
  musicBytes_ = BytesOf(*sound);
  music_.reset(Mix_LoadMUS_RW(Reader(musicBytes_), 1));
  if (!music_) return LogError("The music {} cannot be read", sound->id);
  Mix_PlayMusic(music_.get(), loop ? -1 : 1);
}

void Mixer::SetMusicVolume(float volume) {
  if (open_) Mix_VolumeMusic(Level(volume));
}

}  // namespace gemward
