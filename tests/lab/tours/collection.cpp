#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

TOUR(collection) {
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  player.Tap("CollectionButton");
  player.WaitForScene("CollectionScene");
  tour.Shot(player, "help", 1.5);
  player.Tap("Help/Right");
  tour.Shot(player, "help_next", 1);
  player.Tap("Help/Skip");
  player.WaitUntilGone("Help/Skip");
  tour.Shot(player, "grid", 1.5);
  player.Tap("Grid/Slot1");
  tour.Shot(player, "card_detail", 1);
  player.Tap("CardInfoPopup/Keywords");
  tour.Shot(player, "card_keywords", 1);
  player.Tap("CardInfoPopup/Keywords");
  player.Tap("CardInfoPopup/Craft");
  tour.Shot(player, "craft_confirm", 1);
  player.Back();
  tour.world().Run(0.5);
  player.Back();
  tour.world().Run(0.5);
  player.Tap("FilterButton");
  tour.Shot(player, "filters", 1);
  player.Tap("FilterPanel/RaceButton");
  tour.Shot(player, "races", 1);
  player.Back();
  tour.world().Run(0.5);
  player.Back();
  tour.world().Run(0.5);
  player.Scroll("DeckList", -30);
  player.Tap("AddDeck");
  tour.Shot(player, "champions", 1.5);
  player.Tap("ChampionPicker/Confirm");
  tour.Shot(player, "deck_editor", 1.5);
}

}  // namespace
}  // namespace gemward
