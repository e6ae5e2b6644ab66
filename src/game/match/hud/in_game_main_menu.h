#pragma once

#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

// The battle's menu, from which the player can concede.
class InGameMainMenu : public PopUpMenu {
 public:
  // Asks whether to concede.
  void ConcealOnClick();
};

}  // namespace gemward
