/*
 * Binds the lists of rank images and does the bounds check that the lookups share.
 */
#include "game/ui/items/tier_image_data.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(TierImageData);

void TierImageData::Describe(Binder& binder) {
  FIELDS(tierImageList_, normalModeTierImage, tierImageIconList_, normalModeIconImage, divisionImageList_);
}

Sprite TierImageData::At(const std::vector<Sprite>& list, int index) {
  // Callers shift their number first, so a negative index is normal.
  return index >= 0 && index < std::ssize(list) ? list[index] : nullptr;
}

}  // namespace gemward
