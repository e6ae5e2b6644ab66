#include "game/data/profile/game_save_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

TOUR(collection) {
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  constexpr int kDust = 800;
  tour.world().backend().EditAccount(GameSparksManager::instance->userId(),
                                     [](server::Account& account) { account.dust = kDust; });
  GameSaveManager::instance->playerProfile.SetPlayerDust(kDust);
  const auto back = [&] {
    player.Back();
    tour.world().Run(0.5);
  };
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
  player.Tap("YesNoPopup/No");
  tour.world().Run(0.5);
  back();
  player.Tap("FilterButton");
  tour.Shot(player, "filters", 1);
  player.Tap("FilterPanel/RaceButton");
  tour.Shot(player, "races", 1);
  back();
  back();
  player.Scroll("DeckList", -30);
  player.Tap("AddDeck");
  tour.Shot(player, "champions", 1.5);
  player.Tap("ChampionPicker/StoryButton");
  tour.Shot(player, "champion_story", 1);
  back();
  player.Tap("ChampionPicker/Confirm");
  tour.world().Run(1.5);
  for (const char* slot : {"Grid/Slot1", "Grid/Slot2", "Grid/Slot2", "Grid/Slot4"}) {
    player.Press(slot);
    player.MoveTo("DeckEditor/Rows");
    tour.world().Run(0.4);
    player.Release();
    tour.world().Run(0.5);
  }
  tour.Shot(player, "deck_editor", 1);
  player.Tap("FilterButton");
  tour.Shot(player, "deck_cost_curve", 1);
}

}  // namespace
}  // namespace gemward
