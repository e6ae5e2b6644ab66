#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Image;
class PlayerProfile;
class TierImageData;

// The emblem of a player's tier, with the division if it has one.
class RankBadge : public Component {
 public:
  void Describe(Binder& binder) override;

  void Show(const PlayerProfile& profile);

 private:
  std::shared_ptr<const TierImageData> tierImageData_;
  Ref<Image> tierImg_;
  Ref<Image> divisionImg_;
};

}  // namespace gemward
