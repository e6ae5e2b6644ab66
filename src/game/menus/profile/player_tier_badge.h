#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

class Image;
class PlayerProfile;
class Text;
class TierImageData;

// One profile's rank score, tier emblem and division badge.
class PlayerTierBadge : public Component {
 public:
  void Describe(Binder& binder) override;

  // Nothing for an absent profile. The division badge is switched on whenever it has a picture.
  void Setup(const PlayerProfile* profile);
  // The own profile's.
  void Setup();

 private:
  std::shared_ptr<const TierImageData> tierImageData;
  Ref<Image> playerTierImage;
  Ref<Image> playerDivisionImage;
  Ref<Text> playerDivisionScoreText;
};

// The sprite of a profile icon id, or the first icon's when the id has none, so that a reused picture never
// keeps the previous player's.
Sprite ProfileIconSprite(int iconId);

}  // namespace gemward
