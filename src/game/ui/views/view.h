#pragma once

#include <any>

#include "engine/scene/component.h"

namespace gemward {

// Null stands for the successor of a view that is closed without one.
enum class ViewIdentifier {
  Null = -1,
  None,
  Announcement_View,
  GiftBox_View,
  Calendar_View,
  PlayerProfile_View,
  Friends_View
};

// A large screen of the menus. The ViewController calls its steps in the order in which they stand here, and
// waits for each `onComplete`, which may be empty.
class View : public Component {
 public:
  virtual void PreSetup(Action onComplete);
  virtual void Setup(const std::any& parameter) {}
  virtual void LateSetup() {}
  virtual void Show(Action onComplete);
  virtual void AfterShow() {}
  virtual void Dismiss(Action onComplete, ViewIdentifier next);
  virtual void AfterDismiss();

  virtual void Back() {}
  void SetAfterDissmissCallback(Action callback) { afterDismissCallback = std::move(callback); }

  ViewIdentifier viewIdentifier = ViewIdentifier::None;

 private:
  Action afterDismissCallback;
};

}  // namespace gemward
