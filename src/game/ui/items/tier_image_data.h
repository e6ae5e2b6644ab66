#pragma once

#include <vector>

#include "engine/assets/asset_types.h"

namespace gemward {

// The emblems of the ranks. Each lookup is empty outside its list.
class TierImageData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // Tier -1 is that of the unranked.
  Sprite GetTierImage(int tier) const { return At(tierImageList_, tier + 1); }
  Sprite GetTierIconImage(int tier) const { return At(tierImageIconList_, tier); }
  Sprite GetDivisionImage(int division) const { return At(divisionImageList_, division - 1); }

  Sprite normalModeTierImage;
  Sprite normalModeIconImage;

 private:
  static Sprite At(const std::vector<Sprite>& list, int index);

  std::vector<Sprite> tierImageList_;
  std::vector<Sprite> tierImageIconList_;
  std::vector<Sprite> divisionImageList_;
};

}  // namespace gemward
