#pragma once

#include <map>

#include "base/json.h"

#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Slider;
class Text;
class ToggleController;
class YesNoPopupMenu;

// The main menu's settings: music and effect volumes, the switches, the friend-match notice and, on the
// desktop, full screen. It edits a working copy; closing with changes asks whether to drop them, and
// confirming whether to keep them.
class SystemSettingMenuInMain : public PopUpMenu {
 public:
  using Values = std::map<std::string, Json, std::less<>>;

  void Describe(Binder& binder) override;

  void OpenMenu() override;
  void OnBackButtonClick() override;

  void ResetMenu();
  void SetUpMenu();
  void LoadSystemSettingData();
  void SaveSystemSettingData();

  void CheckToggleChanges(std::string key);
  void CheckBGMChanges(const std::string& key, float value);
  void CheckSFXChanges(const std::string& key, float value);
  void CheckNotificationToggleChanges(int type);
  void CloseButtonOnClick();
  void ConfirmOnClick();
  void CloseDialogue();
  void DiscardChanges();
  void ApplyChanges();

  int changeCounter() const { return changeCounter_; }
  const Values& settings() const { return settingDict_; }
  const Values& workingCopy() const { return tempSettingDict_; }

 private:
  void Awake() override;
  // The switch that shows a key.
  Ref<ToggleController> SwitchOf(std::string_view key) const;
  void Ask(const std::string& content, Action onYes);
  void SaveAndClose();
  void CountSlider(const std::string& key, float value, bool& changed);

  Ref<YesNoPopupMenu> dialogue;
  Ref<Text> languageButtonTitle;
  Ref<Slider> bgmVolSlider;
  Ref<Slider> sfxVolSlider;
  Ref<ToggleController> endTurnToggleButton;
  Ref<ToggleController> simplifyBattleToggleButton;
  Ref<ToggleController> allowFriendToggleButton;
  Ref<ToggleController> showCardsInfoToggleButton;
  Ref<ToggleController> showOppoentMsgToggleButton;
  Ref<ToggleController> powerSavingToggleButton;
  Ref<ToggleController> fdMatchToggleButton;
  Ref<Node> notiSection;
  Ref<Node> pcSection;
  Ref<ToggleController> fullscreenToggleButton;

  Values defaultSystemSetting_;
  Values settingDict_;
  Values tempSettingDict_;
  int changeCounter_ = 0;
  bool bgmChange_ = false;
  bool sfxChange_ = false;
  bool resetChecker_ = false;
  int bgmListener_ = 0;
  int sfxListener_ = 0;
};

}  // namespace gemward
