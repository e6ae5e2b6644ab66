#include "game/match/game_scene_mgr.h"
#include "game/match/hud/emote_panel.h"
#include "lab/tour.h"
#include "lab/tours/busy.h"
#include "net/memory_connector.h"
#include "net/message.h"
#include "net/rooms/protocol.h"
#include "server/backend/backend.h"
#include "support/match/duel.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

// Nothing that the client raises reaches the room, while its connection stays up.
void Silence(Client& client, bool isSilent) {
  net::MemoryConnector& connection = client.connection();
  if (!isSilent) return connection.Lose({});
  connection.Lose([](net::Direction direction, net::Endpoint endpoint, const net::Message& message) {
    return direction == net::Direction::ToServer && endpoint == net::Endpoint::Rooms &&
           message.op == net::room_op::kEvents;
  });
}

// A casual search that waits long enough to be offered the computer, and the menu's connection lost during
// the search and while the menu is idle.
TOUR(online_search) {
  World& world = tour.world();
  world.backend().Configure("/battle/waitBotTime/hosted", 3);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  PressBattle(player, "Casual");
  player.WaitFor("@MainScene/RequestBotBattle");
  tour.Shot(player, "bot_offer", 1);
  player.Tap("@MainScene/RequestBotBattle_No");
  world.Run(1);
  player.connection().Drop(net::Endpoint::Rooms);
  player.WaitFor("ConnectionLost/OK");
  tour.Shot(player, "connection_lost_searching", 1);
  player.Tap("ConnectionLost/OK");
  player.WaitUntilGone("ConnectionLost/OK");
  world.Run(1);
  player.Tap("BackButton");
  world.Run(2);
  player.connection().Drop(net::Endpoint::Rooms);
  player.WaitFor("ConnectionLost/OK");
  tour.Shot(player, "connection_lost", 1);
}

// The emote wheel, opened by holding the own champion, and the emote it sends on both sides.
TOUR(online_emotes) {
  Duel duel(DuelForm::Online, Busy(), tour.world().options());
  Client& me = duel.mine().client();
  GameSceneMgr::instance->emotePanel->SetEmoteButtons({1, 2, 3, 4, 5, 6});
  me.Hold(*duel.mine().champion().ref);
  tour.Shot(me, "wheel");
  me.Tap("EmotePanel/Wheel/Emote2");
  tour.Shot(me, "sent", 0.5);
  tour.Shot(duel.enemy().client(), "received", 0);
}

// An opponent who stops answering: the waiting count on the one side and the own count on the other, until
// the fourth silence ends the match for both.
TOUR(online_absence) {
  Duel duel(DuelForm::Online, Busy(), tour.world().options());
  World& world = duel.world();
  Client& enemy = duel.enemy().client();
  for (int silence = 1; silence <= 3; ++silence) {
    Silence(enemy, true);
    world.Run(6.5);
    if (silence == 1) {
      tour.Shot(duel.mine().client(), "waiting", 0);
      tour.Shot(duel.enemy().client(), "own_count", 0);
    }
    world.Run(1.5);
    Silence(enemy, false);
    world.Run(5);
  }
  Silence(enemy, true);
  duel.mine().client().WaitFor("@GameScene/EnemyMaxDisconnect_Text");
  tour.Shot(duel.mine().client(), "opponent_gone", 1);
  duel.enemy().client().WaitFor("@GameScene/MeMaxDisconnect_Text");
  tour.Shot(duel.enemy().client(), "left", 1);
}

// A player who loses its connection: its reconnecting popup while the rooms refuse it, the opponent's popup
// while it serves the snapshot for the return, and the notice of a player who cannot come back.
TOUR(online_reconnect) {
  Duel duel(DuelForm::Online, Busy(), tour.world().options());
  World& world = duel.world();
  Client& dropped = duel.enemy().client();
  dropped.connection().SetRefused(true);
  dropped.connection().Drop(net::Endpoint::Rooms);
  dropped.WaitFor("@GameScene/Reconnecting_Text");
  tour.Shot(dropped, "reconnecting", 1);
  duel.mine().client().connection().SetDelay(std::chrono::seconds(2));
  duel.table().AllowForLatency(2);
  dropped.connection().SetRefused(false);
  duel.mine().client().WaitFor("@GameScene/EnemyRecovering_Text");
  tour.Shot(duel.mine().client(), "opponent_recovering", 0.3);
  world.Run(1);
  duel.Settle();

  // Refused for longer than the retries last, the player's match is over.
  dropped.connection().SetRefused(true);
  dropped.connection().Drop(net::Endpoint::Rooms);
  world.Run(55);
  dropped.WaitFor("@GameScene/NotInRoom_Text");
  tour.Shot(dropped, "room_lost", 1);
}

}  // namespace
}  // namespace gemward
