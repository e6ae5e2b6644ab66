#include "engine/core/preferences.h"
#include "game/online/match/room_properties.h"
#include "lab/tour.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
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
  player.Tap("ServerRow/Button");
  player.WaitFor("ServerMenu/Server_asia");
  tour.Shot(player, "servers", 1);
  player.Tap("Server_asia");
  player.WaitUntilGone("ServerMenu/Server_asia");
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

// A player whose last room is still listed is offered to rejoin it: here the room of another player's
// search, which takes no one back, so the offer ends in its notice.
TOUR(rejoin) {
  Client& searcher = tour.world().AddClient({.launch = false});
  EnterMainMenu(searcher, "Ada");
  PressBattle(searcher, "Casual");
  tour.world().RunUntil(
      [&] {
        searcher.Use();
        return Services::Get().rooms().isInRoom();
      },
      "the search's room");
  const std::string room = Services::Get().rooms().room()->name;
  Client& player = tour.world().AddClient({.launch = false});
  player.Use();
  Preferences::Get().SetString(kLastRoomPreference, room);
  EnterMainMenu(player, "Wanderer", false);
  player.WaitFor("@MainScene/GameRecover_suc");
  tour.Shot(player, "offer", 1);
  player.Tap("@Menu/Yes_Text");
  player.WaitFor("@MainScene/GameRecover_fail");
  tour.Shot(player, "gone", 1);
}

// A season that ends during a ranked search: the picker after the search is called off, and the menu's
// countdowns, all of the new season.
TOUR(season_turn) {
  constexpr int64_t kSeasonSeconds = 91 * 24 * 3600;
  World& world = tour.world();
  const int64_t end = world.unixMillis() / 1000 + 20;
  world.backend().Configure("/ranks/seasons/firstStart", end - kSeasonSeconds);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  PressBattle(player, "Ranked");
  player.WaitFor("@MainScene/RankSeasonEnd_Text");
  tour.Shot(player, "ended", 1);
  for (const char* notice : {"@MainScene/RankSeasonEnd_Text", "@MainScene/RankSeasonStart_Text"}) {
    player.Tap("@Menu/OK_Text");
    player.WaitUntilGone(notice);
  }
  tour.Shot(player, "picker", 1);
  player.Back();
  player.WaitFor("Ranked/Time");
  tour.Shot(player, "menu", 1.5);
}

}  // namespace
}  // namespace gemward
