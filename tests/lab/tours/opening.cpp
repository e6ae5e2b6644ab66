#include <fmt/format.h>

#include "game/match/game_scene_mgr.h"
#include "lab/tour.h"
#include "support/match/table.h"

namespace gemward {
namespace {

GameRoomManager::PlayerData PlayerOf(char nature) {
  std::vector<std::string> deck;
  for (int copy = 0; copy < 2; ++copy) {
    for (int id = 1; id <= 10; ++id) deck.push_back(fmt::format("{}_{}", nature, id));
  }
  return {0, {}, "champ_0", deck};
}

// From the starting hand through the first turn and its history to the result of a concession.
TOUR(opening) {
  Table table(tour.world(), DuelForm::AgainstBot);
  table.Open({.players = {PlayerOf('r'), PlayerOf('g')}});
  Client& player = table.ClientOf(Side::Mine);
  player.WaitFor("ConfirmHand");
  tour.Shot(player, "swap", 3);
  player.Tap("ConfirmHand");
  table.Settle();
  tour.Shot(player, "turn");

  player.Tap("HistoryButton");
  tour.Shot(player, "history");
  player.Back();
  player.Tap("MenuButton");
  player.Tap("Concede");
  player.Tap("YesNoPopup/Yes");
  player.WaitFor("BattleResultPage");
  tour.Shot(player, "result", 2);
}

}  // namespace
}  // namespace gemward
