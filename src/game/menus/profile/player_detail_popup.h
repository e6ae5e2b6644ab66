#pragma once

#include "engine/scene/component.h"

namespace gemward {

class ButtonEx;
class CanvasGroup;
class Image;
class PlayerProfile;
class PlayerTierBadge;
class Text;

// Another player's, or the own, profile card, with up to two action buttons and arrows that step through a
// list of players, and a button that puts it away as the back key does. The caller keeps the shown profile
// alive.
class PlayerDetailPopup : public Component {
 public:
  using ProfileAction = std::function<void(PlayerProfile*)>;
  using SwitchAction = std::function<void(bool toLeft)>;

  static constexpr char kTemplate[] = "SubmenuPrefab/PlayerDetailPopup";

  void Describe(Binder& binder) override;

  // Stretched over the parent; absent when the template is missing.
  static Ref<PlayerDetailPopup> Create(Node& parent);

  // A button or the arrows show only with their action.
  void Setup(const std::string& leftText, ProfileAction onLeft, const std::string& rightText,
             ProfileAction onRight, SwitchAction onSwitch);
  // Another object than the one shown fills the panel; the same one changes nothing.
  void PlayerSetup(PlayerProfile* profile);
  void Show();
  void FadeOut(bool shouldDestroy);
  void SetupSwitchButton(bool shown);

  bool isShow() const { return isShow_; }
  PlayerProfile* playerProfile() const { return playerProfile_; }

 private:
  void Awake() override;
  void Fill();
  void SetButtonsInteractable(bool interactable);

  Ref<Image> flash;
  Ref<CanvasGroup> mainGroup;
  Ref<Node> bg;
  Ref<ButtonEx> leftButton;
  Ref<ButtonEx> rightButton;
  Ref<ButtonEx> switchLeftButton;
  Ref<ButtonEx> switchRightButton;
  Ref<ButtonEx> closeButton;
  Ref<CanvasGroup> buttonGroup;
  Ref<Image> profilePicImg;
  Ref<Text> lvLabel;
  Ref<Text> nameLabel;
  Ref<Text> aliasLabel;
  Ref<Text> idLabel;
  Ref<Text> wonlostLabel;
  Ref<PlayerTierBadge> tierBadge;

  bool isShow_ = false;
  PlayerProfile* playerProfile_ = nullptr;
  ProfileAction onLeftClick_;
  ProfileAction onRightClick_;
  SwitchAction onSwitchPlayer_;
  Tween fade_;
};

}  // namespace gemward
