/*
 * Lets the player edit settings on a working copy and save or drop them together. `settingDict_`
 * holds the loaded values, `tempSettingDict_` the edited ones, and `changeCounter_` how many
 * differ, the friend match switch included. Closing or confirming asks first when that count is
 * above zero. Saving and discarding both set `resetChecker_`, which makes the next OpenMenu reload
 * everything.
 */
#include "game/ui/settings/system_setting_menu_in_main.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/settings/stored_settings.h"
#include "game/ui/settings/toggle_controller.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

namespace {

bool IsOn(const Json& value) { return JsonView(value).Int() == 1; }

}  // namespace

REGISTER_TYPE(SystemSettingMenuInMain);

void SystemSettingMenuInMain::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(dialogue, languageButtonTitle, bgmVolSlider, sfxVolSlider, endTurnToggleButton,
         simplifyBattleToggleButton, allowFriendToggleButton, showCardsInfoToggleButton,
         showOppoentMsgToggleButton, powerSavingToggleButton, fdMatchToggleButton, notiSection, pcSection,
         fullscreenToggleButton);
  METHOD(CheckToggleChanges);
  METHOD(CheckNotificationToggleChanges);
  METHOD(CloseButtonOnClick);
  METHOD(ConfirmOnClick);
}

void SystemSettingMenuInMain::Awake() {
  for (const StoredSetting& setting : PanelSettings(true))
    defaultSystemSetting_[setting.key] = setting.fallback;
  // The fallbacks supply the keys and number types that LoadSystemSettingData goes by, so they
  // must be in place before ResetMenu.
  settingDict_ = defaultSystemSetting_;
  ResetMenu();
  SetUpMenu();
}

void SystemSettingMenuInMain::LoadSystemSettingData() {
  const Preferences& preferences = Preferences::Get();
  for (auto& [key, value] : settingDict_) {
    // A setting never stored on this device keeps the value it has here, at first the fallback.
    if (!preferences.Has(key)) continue;
    value = value.is_double() ? Json(preferences.GetFloat(key)) : Json(preferences.GetInt(key));
  }
}

void SystemSettingMenuInMain::ResetMenu() {
  LoadSystemSettingData();
  // The count, the slider flags and the working copy are reset together, since the count is only
  // right relative to that copy.
  changeCounter_ = 0;
  bgmChange_ = sfxChange_ = false;
  tempSettingDict_ = settingDict_;
  // SetUpMenu adds new slider listeners each time it runs; without this removal one movement would
  // be handled twice.
  bgmVolSlider->onValueChanged.Remove(bgmListener_);
  sfxVolSlider->onValueChanged.Remove(sfxListener_);
}

Ref<ToggleController> SystemSettingMenuInMain::SwitchOf(std::string_view key) const {
  const std::pair<std::string_view, Ref<ToggleController>> switches[] = {
      {"endTurnConfirm", endTurnToggleButton},   {"simplifyBattleEffect", simplifyBattleToggleButton},
      {"allowFriend", allowFriendToggleButton},  {"showCardsInfo", showCardsInfoToggleButton},
      {"showOpMsg", showOppoentMsgToggleButton}, {kPowerSavingKey, powerSavingToggleButton},
      {kFullScreenKey, fullscreenToggleButton}};
  for (const auto& [name, toggle] : switches) {
    if (name == key) return toggle;
  }
  // The volume keys end up here, and the caller skips a null switch.
  return nullptr;
}

void SystemSettingMenuInMain::SetUpMenu() {
  pcSection->SetActive(Common::IsStandlonePlatform());
  notiSection->SetActive(!Common::IsStandlonePlatform());
  if (languageButtonTitle) languageButtonTitle->SetTerm("Language/Language_Text");
  // The sliders are set before their listeners are added below, so showing a stored volume is not
  // counted as a change.
  bgmVolSlider->SetValue(JsonView(tempSettingDict_.at(kBgmVolKey)).Float(), false);
  sfxVolSlider->SetValue(JsonView(tempSettingDict_.at(kSfxVolKey)).Float(), false);
  const auto show = [](const Ref<ToggleController>& toggle, bool isOn) {
    if (!toggle || toggle->isOn == isOn) return;
    toggle->isOn = isOn;
    toggle->ResetToggle(isOn);
  };
  for (const auto& [key, value] : settingDict_) show(SwitchOf(key), IsOn(value));
  // This switch has no entry in the dictionaries: its stored state is in GameSaveManager, so it is
  // shown and counted separately.
  show(fdMatchToggleButton, GameSaveManager::instance->GetNotificationSetting(NotificationType::FriendMatch));
  bgmListener_ =
      bgmVolSlider->onValueChanged.Add(this, [this](float value) { CheckBGMChanges(kBgmVolKey, value); });
  sfxListener_ =
      sfxVolSlider->onValueChanged.Add(this, [this](float value) { CheckSFXChanges(kSfxVolKey, value); });
}

void SystemSettingMenuInMain::OpenMenu() {
  // A menu closed without pending changes needs no reload, as its working copy still equals the
  // loaded values.
  if (std::exchange(resetChecker_, false)) {
    ResetMenu();
    SetUpMenu();
  }
  PopUpMenu::OpenMenu();
}

void SystemSettingMenuInMain::CheckToggleChanges(std::string key) {
  SoundManager::instance->PlaySFX("toggle");
  Json& working = tempSettingDict_.at(key);
  working = IsOn(working) ? 0 : 1;
  // Counts settings that differ, not clicks. With 1 loaded, the first click gives 0 and adds one;
  // the second gives 1 again and takes it back.
  changeCounter_ += working == settingDict_.at(key) ? -1 : 1;
}

void SystemSettingMenuInMain::CountSlider(const std::string& key, float value, bool& changed) {
  tempSettingDict_[key] = value;
  const bool differs = value != JsonView(settingDict_.at(key)).Float();
  // A slider reports many values in one drag, so `changed` remembers whether it has been counted.
  // From a loaded 0.5, moving to 0.6 adds one, 0.7 adds nothing, and returning to 0.5 takes it
  // back.
  if (differs && !changed) {
    changed = true;
    ++changeCounter_;
  } else if (!differs && changed) {
    changed = false;
    --changeCounter_;
  }
}

void SystemSettingMenuInMain::CheckBGMChanges(const std::string& key, float value) {
  CountSlider(key, value, bgmChange_);
}

void SystemSettingMenuInMain::CheckSFXChanges(const std::string& key, float value) {
  CountSlider(key, value, sfxChange_);
}

void SystemSettingMenuInMain::CheckNotificationToggleChanges(int type) {
  SoundManager::instance->PlaySFX("toggle");
  if (type != static_cast<int>(NotificationType::FriendMatch)) return;
  // The switch still shows the state before the click.
  const bool stored = GameSaveManager::instance->GetNotificationSetting(NotificationType::FriendMatch);
  // If the switch still equals the stored state, this click moves it away and adds one. If it
  // differs, the click brings it back and takes one off.
  changeCounter_ += stored == fdMatchToggleButton->isOn ? 1 : -1;
}

void SystemSettingMenuInMain::Ask(const std::string& content, Action onYes) {
  dialogue->SetHeader(Translate("Menu/ConfirmAction_Text"));
  dialogue->SetContent(content);
  // Replaced buttons no longer close the dialog by themselves, so three of them get this action.
  // The Yes action has to call CloseDialogue on its own.
  const Action close = [this] { CloseDialogue(); };
  dialogue->SetClosedButtonAction(close);
  dialogue->SetBgAction(close);
  dialogue->SetNoButtonAction(close);
  // The actions last only until the dialog is switched off, so they are set anew for each
  // question, which also lets one dialog serve both saving and discarding.
  dialogue->SetYesButtonAction(std::move(onYes));
  dialogue->OpenMenu();
}

void SystemSettingMenuInMain::CloseButtonOnClick() {
  if (changeCounter_ <= 0) return CloseMenu();
  Ask(Translate("Menu/Unsaved_Text"), [this] { DiscardChanges(); });
}

void SystemSettingMenuInMain::ConfirmOnClick() {
  if (changeCounter_ <= 0) return CloseMenu();
  Ask(Translate("Menu/Saved_Text"), [this] { ApplyChanges(); });
}

void SystemSettingMenuInMain::OnBackButtonClick() {
  SoundManager::instance->PlaySFX("press");
  // With changes pending, the back key therefore offers to save them, where the close button
  // offers to drop them.
  ConfirmOnClick();
}

void SystemSettingMenuInMain::CloseDialogue() { dialogue->CloseMenu(); }

void SystemSettingMenuInMain::DiscardChanges() {
  // Puts the sound back to the loaded volumes at once; the edited copy itself is replaced at the
  // next opening.
  SoundManager::instance->SetBGMVol(JsonView(settingDict_.at(kBgmVolKey)).Float());
  SoundManager::instance->SetSFXVol(JsonView(settingDict_.at(kSfxVolKey)).Float());
  resetChecker_ = true;
  CloseDialogue();
  CloseMenu();
}

void SystemSettingMenuInMain::ApplyChanges() {
  // Where the switch is missing or hidden, as in the notification section on a standalone
  // platform, there is nothing to send and saving goes ahead directly.
  if (!fdMatchToggleButton || !fdMatchToggleButton->node().activeInHierarchy()) return SaveAndClose();
  // The server goes first. If it reports failure, nothing is stored here and both the question and
  // the menu stay open.
  GameSparksManager::instance->SetNotificationSetting(fdMatchToggleButton->isOn,
                                                      {this, [this](bool success, JsonView) {
                                                         if (success) SaveAndClose();
                                                       }});
}

void SystemSettingMenuInMain::SaveAndClose() {
  SaveSystemSettingData();
  // `settingDict_` still holds the values from before the save, so the next opening must reload
  // them or later changes would be counted against old ones.
  resetChecker_ = true;
  CloseDialogue();
  CloseMenu();
}

void SystemSettingMenuInMain::SaveSystemSettingData() {
  Preferences& preferences = Preferences::Get();
  for (const auto& [key, value] : tempSettingDict_) {
    // Writes each value with the type LoadSystemSettingData will read it by; an edited volume is
    // still a double, since CountSlider assigns a float.
    if (value.is_double()) {
      preferences.SetFloat(key, JsonView(value).Float());
    } else {
      preferences.SetInt(key, JsonView(value).Int());
    }
  }
  // Comes after the loop because it reads the stored preference, not the working copy.
  ApplyFrameRate();
  if (fdMatchToggleButton && fdMatchToggleButton->node().activeInHierarchy())
    GameSaveManager::instance->notificationSetting[NotificationType::FriendMatch] = fdMatchToggleButton->isOn;
  // The full screen value is stored on every platform but applied only on a standalone one.
  if (Common::IsStandlonePlatform()) ApplyFullScreen();
}

}  // namespace gemward
