#pragma once

#include "engine/scene/component.h"
#include "game/match/side.h"

namespace gemward {

// The banner that says whose turn begins.
class Announcement : public Component {
 public:
  // Ends with the banner's animation.
  Routine Announce(Side turnOwner, int roundNum);
};

}  // namespace gemward
