#pragma once

#include "engine/assets/localization.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Text;

// What the player sees in place of an advert: its countdown, and a button to leave early or collect the
// reward.
class AdvertPanel : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  void Close();
  void OnBackButtonClick() override { Close(); }

 private:
  void Awake() override { BackButtonManager::AddListenerToInstance(this); }
  void Update() override;
  // Also when its scene goes, so that the next advert can load.
  void OnDestroy() override;

  Ref<Text> status;
  Ref<Node> giveUpButton;
  Ref<Node> collectButton;
  Term waitingText;
  Term readyText;
};

}  // namespace gemward
