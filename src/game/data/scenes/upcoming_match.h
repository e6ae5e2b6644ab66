#pragma once

#include "engine/scene/component.h"

namespace gemward {

// What one player brings to a match, for loading its pictures beforehand.
struct PlayerResources {
  std::vector<std::string> cardIds;
  int cardBackID = 0;
};

// What a scene change needs of the match that it leads into.
class UpcomingMatch : public Component {
 public:
  // Set by the holder of the match's configuration when it wakes.
  static inline Instance<UpcomingMatch> current;

  virtual std::vector<PlayerResources> Players() const = 0;
  // The match cannot start: forgets it and leaves its room for good, having closed that if asked to.
  virtual void Abandon(bool closeRoom) = 0;
};

}  // namespace gemward
