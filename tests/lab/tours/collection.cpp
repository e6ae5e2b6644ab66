/*
 * Opens the popup of one card directly over the active scene's root, without a visit to the
 * collection screen, and takes pictures of its details and keywords.
 */
#include "engine/scene/scenes.h"
#include "game/data/cards/card_data_manager.h"
#include "game/menus/collection/card_info_popup.h"
#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

TOUR(collection) {
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  CardInfoPopup::Open(Scenes::Get().activeRoot(), CardDataManager::instance->GetCardDataById("r_17"));
  tour.Shot(player, "card_detail", 1);
  player.Tap("CardInfoPopup/Keywords");
  tour.Shot(player, "card_keywords", 1);
}

}  // namespace
}  // namespace gemward
