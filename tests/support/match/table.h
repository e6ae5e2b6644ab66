#pragma once

#include "game/match/side.h"
#include "game/online/match/game_room_manager.h"
#include "support/match/player.h"
#include "support/world.h"

namespace gemward {

class SinglePlayRoomData;

// Who plays the seats `mine` and `enemy`.
enum class DuelForm {
  AgainstBot,  // a person and the computer
  AsBot,       // the computer and a person
  Online,      // two people, each on a client of their own
};

// Whether the side can act on the client. The client's own player must also have the board's input: behind a
// popup that shuts it, as while the other player recovers, a person can do nothing.
bool CanActOn(Client& client, Side side);
// Whether so little is left of the turn, by the client's own timer, that a move begun now might not end in
// it. The timer counts from the turn's start in the room, which a client that has just come back saw only
// now.
bool IsTurnRunningOut(Client& client);

struct ClientsDiffer : HarnessError {
  using HarnessError::HarnessError;
};

// The clients of one match and the players at its two seats. It goes straight into the battle scene, past
// the title and the menus.
class Table {
 public:
  struct Match {
    // Their champions and decks. A bot that is given none keeps its own.
    PerSide<GameRoomManager::PlayerData> players;
    Side first = Side::Mine;
    // Offline, the bot that plays; without one the computer waits to be told.
    std::shared_ptr<SinglePlayRoomData> bot;
    // Online, the places in the room; beyond two they leave room for someone who is not in the match.
    int roomPlaces = 2;
  };

  // Both seats with the same champion and a deck of one plain minion, for tests about anything but the cards.
  static Match Plain();

  // Adds the clients to the world, each signed in and with the start-up data loaded.
  Table(World& world, DuelForm form);

  // Loads the battle scene, and leaves the opening to the caller.
  void Open(Match match);
  // Plays the opening, keeping the hands as dealt, until the first turn can be played.
  void Start(Match match);

  DuelForm form() const { return form_; }
  const std::vector<Client*>& clients() const { return clients_; }
  // Makes the seat's client current.
  Client& ClientOf(Side seat) const;
  // Which side a seat is on a client.
  Side SideOn(const Client& client, Side seat) const;
  Player& PlayerOf(Side seat) const { return *players_[seat]; }

  // The seat that can act now, on every client.
  std::optional<Side> SeatToAct() const;
  bool HasEnded() const;
  // Waits for a seat that can act or for the end, and throws if the clients then differ. It gives up,
  // returning false, as soon as `interrupted` holds.
  bool Settle(const std::function<bool()>& interrupted = [] { return false; });
  // Empty when the clients agree.
  std::string Difference() const;
  // A move takes this long to cross from one client to the other, so a rest must last longer than that.
  void AllowForLatency(double seconds) { latencySeconds_ = seconds; }

 private:
  static constexpr double kLongestMoveSeconds = 150;

  void MeetInRoom(int places);
  void FillOnlineRoom(Client& client, Match match) const;
  void FillOfflineRoom(const Match& match) const;

  World& world_;
  DuelForm form_;
  std::vector<Client*> clients_;
  PerSide<std::unique_ptr<Player>> players_;
  double latencySeconds_ = 0;
};

}  // namespace gemward
