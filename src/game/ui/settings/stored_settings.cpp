/*
 * Lists the settings the panels edit, with their fallbacks, and applies the frame rate and full
 * screen choices. Both Apply functions read Preferences, so a new value must be stored there
 * before they are called.
 */
#include "game/ui/settings/stored_settings.h"

#include "base/log.h"
#include "engine/core/device.h"
#include "engine/core/preferences.h"

namespace gemward {

namespace {

constexpr int kPowerSavingFrameRate = 30;
constexpr int kFrameRate = 60;

}  // namespace

const std::vector<StoredSetting>& PanelSettings(bool withFullScreen) {
  // The number type matters: the settings menu reads and writes a double such as 1.0 as a float
  // and the others as ints, so the volumes must not become a plain 1.
  static const std::vector<StoredSetting> inBattle = {
      {kBgmVolKey, 1.0},  {kSfxVolKey, 1.0},    {"endTurnConfirm", 1}, {"simplifyBattleEffect", 0},
      {"allowFriend", 1}, {"showCardsInfo", 1}, {"showOpMsg", 1},      {kPowerSavingKey, 0}};
  static const std::vector<StoredSetting> inMenu = [] {
    std::vector<StoredSetting> settings = inBattle;
    settings.push_back({kFullScreenKey, 0});
    return settings;
  }();
  return withFullScreen ? inMenu : inBattle;
}

void ApplyFrameRate() {
  // Anything but a stored 1 gives the normal rate.
  Screen::Get().targetFrameRate =
      Preferences::Get().GetInt(kPowerSavingKey) == 1 ? kPowerSavingFrameRate : kFrameRate;
  LogInfo("[SystemSettingMenu] Frame rate {}", Screen::Get().targetFrameRate);
}

void ApplyFullScreen() {
  // Leaving the full screen, the window takes back the size that it opened with.
  Screen::Get().fullScreen = Preferences::Get().GetInt(kFullScreenKey) == 1;
}

}  // namespace gemward
