#pragma once

#include "engine/scene/component.h"

namespace gemward {

class PlayerProfile;

// One side's name and tier and, on demand, its coins and the sizes of its graveyard and hand.
class PlayerCardStatusBox : public Component {
 public:
  void SetProfile(const PlayerProfile& profile);
  void Show(int coins, int graveyardCount, int handCount);
  void Hide();
};

}  // namespace gemward
