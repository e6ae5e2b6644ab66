#pragma once

#include "engine/scene/component.h"

namespace gemward {

class CanvasGroup;

// Opens a popup by growing and fading it in, and closes it by fading it out and switching its node off.
// Meanwhile its controls do nothing.
class MenuAnimation : public Component {
 public:
  void Describe(Binder& binder) override;

  // Each does nothing and returns false while either is under way.
  bool Open();
  bool Close();

  bool allowToOpen = true;
  bool allowToClose = true;
  // For the next opening: until the popup has opened, presses go to what lies below it. One that opens by
  // itself sets it, since the player aimed such a press before it showed.
  bool passesPressesWhileOpening = false;

 private:
  void Awake() override;
  void OnDisable() override { Settle(); }
  void Settle();
  void Closed();
  Routine Show();
  Routine Hide();

  float scalingDuration = 0.2f;
  float fadeInSpeed = 5;
  float fadeOutSpeed = 5;
  // Unless both are given, the node's own are used.
  Ref<Node> menuBoxTransform;
  Ref<CanvasGroup> menuCanvasGroup;
};

}  // namespace gemward
