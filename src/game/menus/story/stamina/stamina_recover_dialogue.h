#pragma once

#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Button;
class Text;

// Offers the two refills of stamina, for crystals and for an advert, and carries out the one chosen.
class StaminaRecoverDialogue : public PopUpMenu {
 public:
  void Describe(Binder& binder) override;

  // With full stamina it only says so.
  void OpenMenu() override;

 private:
  void OnClick_RecoverStamina();
  void OnClick_RewardADRecoverStamina();
  void OnAdvertWatched();

  Ref<Text> refillCostText_;
  Ref<Button> rewardADBtn_;
};

}  // namespace gemward
