/*
 * Shows a profile's rank on a badge and looks up profile icons. Parts that aren't bound are
 * skipped, so a badge may carry just a score or just an emblem.
 */
#include "game/menus/profile/player_tier_badge.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/profile/player_profile.h"
#include "game/ui/items/tier_image_data.h"

namespace gemward {

REGISTER_TYPE(PlayerTierBadge);

void PlayerTierBadge::Describe(Binder& binder) {
  FIELDS(tierImageData, playerTierImage, playerDivisionImage, playerDivisionScoreText);
}

void PlayerTierBadge::Setup(const PlayerProfile* profile) {
  if (!profile) return;
  if (playerDivisionScoreText) playerDivisionScoreText->SetText(std::to_string(profile->playerRankScore));
  // The score is already set by now, since it needs no pictures; the emblem and the division do.
  if (!tierImageData) return;
  if (playerTierImage)
    playerTierImage->sprite = tierImageData->GetTierImage(static_cast<int>(profile->playerTier));
  if (!playerDivisionImage) return;
  const Sprite division = tierImageData->GetDivisionImage(profile->playerDivision);
  // A division without a picture switches the image off, so that a reused badge doesn't show the
  // previous player's division.
  playerDivisionImage->SetEnabled(static_cast<bool>(division));
  if (division) playerDivisionImage->sprite = division;
}

void PlayerTierBadge::Setup() {
  if (GameSaveManager::instance) Setup(&GameSaveManager::instance->playerProfile);
}

Sprite ProfileIconSprite(int iconId) {
  const BundleResourcesManager* resources = BundleResourcesManager::instance.get();
  if (!resources || !resources->profileIconData) return nullptr;
  if (Sprite sprite = resources->profileIconData->IconOf(iconId)) return sprite;
  // Still empty when icon 1 has no picture either, so callers can get an empty sprite.
  return resources->profileIconData->IconOf(1);
}

}  // namespace gemward
