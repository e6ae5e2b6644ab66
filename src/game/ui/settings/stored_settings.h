#pragma once

#include <string>
#include <vector>

#include "base/json.h"

namespace gemward {

// The player's settings as the device keeps them, with the value of each before it is first set.
struct StoredSetting {
  const char* key;
  Json fallback;
};

inline constexpr char kBgmVolKey[] = "bgmVol";
inline constexpr char kSfxVolKey[] = "sfxVol";
inline constexpr char kPowerSavingKey[] = "powerSaving";
inline constexpr char kFullScreenKey[] = "isFullScreen";

// The settings that the settings panels edit, in the order of their rows. The language is not among them:
// the language menu alone writes it.
const std::vector<StoredSetting>& PanelSettings(bool withFullScreen);

// 30 frames a second to save power, else 60.
void ApplyFrameRate();
// The whole display when asked for, else the window.
void ApplyFullScreen();

}  // namespace gemward
