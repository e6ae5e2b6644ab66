#pragma once

#include <any>

#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "game/ui/views/view.h"

namespace gemward {

class Button;
class Image;

// The main menu's side buttons to the news, the gift box, the login calendar, the profile and the friends,
// with the gift box's badge.
class SubmenuController : public Component {
 public:
  static inline Instance<SubmenuController> instance;

  void Describe(Binder& binder) override;

  // Opens the view unless the game must go back to the title first.
  Routine ShowPopup(ViewIdentifier viewId, Action afterDismissCallback = {}, std::any data = {});
  void SwitchNewIcon_Gift(bool isOn);
  void InitNewIcon_Gift();

  // What each button does.
  void OnAnnouncementClicked();
  void OnGiftBoxClicked();
  void OnCalendarClicked();
  void OnPlayerProfileClicked();
  void OnFriendsClicked();

  Ref<Button> announcementButton;
  Ref<Button> calendarButton;
  Ref<Button> giftBoxButton;
  Ref<Button> friendsButton;
  Ref<Button> playerProfileButton;

 private:
  void Start() override;

  Ref<Image> newIcon_GiftBox;
};

}  // namespace gemward
