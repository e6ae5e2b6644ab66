#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

TOUR(main_menu) {
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  tour.Shot(player, "home", 1);
  player.Tap("Training");
  tour.Shot(player, "decks", 1);
  player.Tap("BackButton");
  player.Tap("SettingsButton");
  tour.Shot(player, "settings", 2.5);
  player.Tap("SystemRow/Button");
  tour.Shot(player, "system_settings", 1);
  player.Tap("SystemSettings/Close");
  player.Tap("LanguageRow/Button");
  tour.Shot(player, "language", 1);
  player.Tap("LanguageMenu/Close");
  player.Tap("SettingMenu/Shade");
  tour.world().Run(2.5);
  player.Tap("Casual");
  player.Tap("PlayButton");
  tour.Shot(player, "casual_search", 2);
  player.Tap("Cancel");
  tour.world().Run(2.5);
  player.Tap("CasualButton");
  tour.Shot(player, "casual_decks", 1);
  player.Tap("BackButton");
  player.Tap("Training");
  player.Tap("PlayButton");
  tour.Shot(player, "training_start", 1);
}

}  // namespace
}  // namespace gemward
