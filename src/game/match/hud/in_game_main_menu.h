#pragma once

#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class YesNoPopupMenu;

// The battle's menu, from which the player can concede. It covers the battle, and goes when the match ends.
class InGameMainMenu : public PopUpMenu {
 public:
  void Describe(Binder& binder) override;

  void OpenMenu() override;
  // Asks whether to concede.
  void ConcealOnClick();

 private:
  void CloseWhenMatchEnds();

  Ref<YesNoPopupMenu> dialogue_;
};

}  // namespace gemward
