/*
 * Shows a player's tier and division by taking both sprites from the shared tier images.
 */
#include "game/ui/items/rank_badge.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "game/data/profile/player_profile.h"
#include "game/ui/items/tier_image_data.h"

namespace gemward {

REGISTER_TYPE(RankBadge);

void RankBadge::Describe(Binder& binder) { FIELDS(tierImageData_, tierImg_, divisionImg_); }

void RankBadge::Show(const PlayerProfile& profile) {
  tierImg_->sprite = tierImageData_->GetTierIconImage(static_cast<int>(profile.playerTier));
  // Division 0 looks up index -1, which gives an empty sprite and so clears a division shown
  // before.
  divisionImg_->sprite = tierImageData_->GetDivisionImage(profile.playerDivision);
}

}  // namespace gemward
