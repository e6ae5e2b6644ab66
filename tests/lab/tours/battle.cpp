#include "lab/tour.h"
#include "lab/tours/busy.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

TOUR(battle) {
  Duel duel(DuelForm::AgainstBot, Busy(), tour.world().options());
  Client& player = duel.mine().client();
  tour.Shot(player, "board");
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
