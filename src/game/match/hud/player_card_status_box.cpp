/*
 * Fills the box in two steps: SetProfile writes the name and tier, and Show writes the numbers and
 * switches the node on. The numbers are those of the call, so an open box needs another Show to
 * change them.
 */
#include "game/match/hud/player_card_status_box.h"

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"
#include "game/data/profile/player_profile.h"
#include "game/ui/items/rank_badge.h"

namespace gemward {

REGISTER_TYPE(PlayerCardStatusBox);

void PlayerCardStatusBox::Describe(Binder& binder) {
  FIELDS(coinAmountText_, graveAmountText_, handAmountText_, playerName_, playerTier_);
}

void PlayerCardStatusBox::SetProfile(const PlayerProfile& profile) {
  playerName_->SetText(profile.playerName);
  playerTier_->Show(profile);
}

void PlayerCardStatusBox::Show(int coins, int graveyardCount, int handCount) {
  node().SetActive(true);
  coinAmountText_->SetNumber(coins);
  graveAmountText_->SetNumber(graveyardCount);
  handAmountText_->SetNumber(handCount);
}

}  // namespace gemward
