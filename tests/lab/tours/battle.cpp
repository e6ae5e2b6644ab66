/*
 * Takes pictures of a prepared match against the bot: the board, the opponent's gem notice, a held
 * card, the menu and the concession. The duel is built from the options of the tour's world, while
 * the pictures are saved and counted by the tour.
 */
#include "game/ai/single_play_mode_manager.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "lab/tour.h"
#include "lab/tours/busy.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

TOUR(battle) {
  Duel duel(DuelForm::AgainstBot, Busy(), tour.world().options());
  Client& player = duel.mine().client();
  tour.Shot(player, "board");
  duel.mine().EndTurn();
  // Selects the player's client before the singletons below are reached through their instance
  // pointers.
  player.Use();
  SinglePlayModeManager::instance->PutHandCardIntoManaBar(
      *GameSceneMgr::instance->hand(Side::Enemy).cards().at(0));
  // The opponent's gem card, in the notice beside their deck pile.
  tour.Shot(player, "enemy_gem", 2.4);
  player.Press(duel.mine().card(1)->node());
  tour.Shot(player, "card_held", 1.2);
  player.Release();
  player.Tap("MenuButton");
  player.WaitFor("InGameMainMenu");
  tour.Shot(player, "menu");
  player.Tap("InGameMainMenu/Concede");
  player.WaitFor("YesNoPopup");
  tour.Shot(player, "concede");
  player.Tap("YesNoPopup/Yes");
  tour.Shot(player, "conceded", 3);
}

}  // namespace
}  // namespace gemward
