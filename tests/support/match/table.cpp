/*
 * Sets up one match on its clients, and tells when it is at rest and whether the clients agree. A
 * seat is a fixed place in the match, while a side is how one client sees that place; SideOn
 * converts between them. Start opens the match, which fills the room before it loads the scene,
 * then confirms the hands and settles. The game's singletons are those of the client made current
 * last, so code here calls Use before reading them.
 */
#include "support/match/table.h"

#include "game/ai/single_play_room_data.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/input/player_controller.h"
#include "game/match/loaders/story_game_loader.h"
#include "game/online/match/room_properties.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/match_state.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

// What a move may take, so that the timer never ends a turn in the middle of a gesture.
constexpr float kSecondsForAMove = 25;

using GameMode = GameRoomManager::GameMode;
using WhoPlayFirst = GameRoomManager::WhoPlayFirstMode;

// Leaves the client current, as the two helpers below do, so a caller that goes on with another
// client must call Use again.
RoomClient& RoomsOf(Client& client) {
  client.Use();
  return Services::Get().rooms();
}

std::string ProfileOf(Client& client) {
  client.Use();
  return GameSaveManager::instance->playerProfile.OutputString();
}

// Null until the battle scene is there.
GameSceneMgr* MatchOn(Client& client) {
  client.Use();
  return GameSceneMgr::instance.get();
}

}  // namespace

bool CanActOn(Client& client, Side side) {
  const GameSceneMgr* match = MatchOn(client);
  if (!match || !match->CanAct(side)) return false;
  return !IsMine(side) || match->playerController->inputLayer() != PlayerController::InputLayer::Other;
}

bool IsTurnRunningOut(Client& client) {
  const GameSceneMgr* match = MatchOn(client);
  // False before the scene is there; exactly 25 seconds left still count as enough.
  return match && match->timebar->GetTimeLeft() < kSecondsForAMove;
}

Table::Match Table::Plain() {
  Match match;
  for (const Side seat : kSides) {
    match.players[seat].champID = "champ_0";
    match.players[seat].deckCardIdArray = std::vector<std::string>(20, "w_1");
  }
  return match;
}

// The table keeps a reference to the world and bare pointers to its clients, so the world must
// outlive it.
Table::Table(World& world, DuelForm form) : world_(world), form_(form) {
  for (const char* name : {"Ada", "Bram"}) {
    clients_.push_back(&world.AddClient({.launch = false}));
    SignInDirectly(*clients_.back(), name);
    if (form != DuelForm::Online) break;
  }
  for (const Side seat : kSides) {
    Client& client = ClientOf(seat);
    // Online both seats get a person, each on its own client. In AsBot the seat Mine becomes Enemy
    // on the single client, and so goes to the computer.
    players_[seat] = IsMine(SideOn(client, seat)) ? MakePerson(client) : MakeComputer(client);
  }
}

Client& Table::ClientOf(Side seat) const {
  // Offline the first client is also the last, so both seats lead to it.
  return (IsMine(seat) ? clients_.front() : clients_.back())->Use();
}

Side Table::SideOn(const Client& client, Side seat) const {
  // Online, the seat Enemy is Enemy on the first client but Mine on the second.
  const bool isMirrored = form_ == DuelForm::AsBot || &client != clients_.front();
  return isMirrored ? Other(seat) : seat;
}

void Table::Open(Match match) {
  if (form_ == DuelForm::Online) {
    // Both clients must be in the room before either is filled, because filling reads the room
    // numbers of both seats.
    MeetInRoom(match.roomPlaces);
    for (Client* client : clients_) FillOnlineRoom(*client, match);
  } else {
    FillOfflineRoom(match);
  }
  for (Client* client : clients_) {
    client->Use();
    // The first client is the one that decides.
    const bool isFirst = IsMine(SideOn(*clients_.front(), match.first));
    // Every client gets the same value, reckoned from the first one. In AsBot with the seat Mine
    // first, that seat is Enemy there, which gives SecondPlayer.
    GameRoomManager::instance->whoPlayFirstMode =
        isFirst ? WhoPlayFirst::FirstPlayer : WhoPlayFirst::SecondPlayer;
    StoryGameLoader::LoadGameScene();
  }
}

void Table::Start(Match match) {
  Open(std::move(match));
  for (Client* client : clients_) {
    client->WaitFor("ConfirmHand");
    client->Tap("ConfirmHand");
  }
  // Online this is also the first comparison of the clients, so hands dealt differently throw
  // here.
  Settle();
}

void Table::MeetInRoom(int places) {
  for (Client* client : clients_) {
    RoomClient& rooms = RoomsOf(*client);
    // As the game connects, so that a client that starts again finds the room.
    rooms.Connect(std::to_string(GameConfigData::Get().currentGameVersion));
    world_.RunUntil([&rooms] { return rooms.isConnected(); }, "the rooms");
    rooms.JoinLobby("GameLobby");
    // The first client creates the room and the second looks for it afterwards, by the same C0
    // value and number of places.
    if (client == clients_.front()) {
      rooms.CreateRoom({.maxPlayers = places,
                        .settings = MatchRoomSettings(),
                        .properties = {{"C0", 0}, {room_key::kMode, static_cast<int>(BattleMode::Casual)}}});
    } else {
      rooms.JoinRandomRoom("C0 = 0", places);
    }
    world_.RunUntil([&rooms] { return rooms.isInRoom(); }, "a room");
  }
  // The second client being in the room is not enough: the first must have heard of it too.
  world_.RunUntil([this] { return RoomsOf(*clients_.front()).otherPlayer(); }, "the second player");
}

void Table::FillOnlineRoom(Client& client, Match match) const {
  for (const Side seat : kSides) {
    // These lookups switch between the clients, which is why the client is made current again
    // after the loop.
    match.players[seat].playerID = RoomsOf(ClientOf(seat)).localPlayer().actorNumber;
    match.players[seat].playerProfileString = ProfileOf(ClientOf(seat));
  }
  client.Use();
  // What a search publishes on joining, which a client that rejoins reads back.
  const GameRoomManager::PlayerData& own = match.players[SideOn(client, Side::Mine)];
  std::string cards;
  // Joins the ids with commas, as in w_1,w_1, with none before the first.
  for (const std::string& card : own.deckCardIdArray) cards += (cards.empty() ? "" : ",") + card;
  Services::Get().rooms().SetRoomProperties({{room_key::Profile(own.playerID), own.playerProfileString},
                                             {room_key::DeckCards(own.playerID), cards},
                                             {room_key::Champion(own.playerID), own.champID}});
  GameRoomManager& room = GameRoomManager::GetOrCreate();
  room.roomGameMode = GameMode::Casual;
  room.myPlayerData = match.players[SideOn(client, Side::Mine)];
  room.opponentPlayerData = match.players[SideOn(client, Side::Enemy)];
}

void Table::FillOfflineRoom(const Match& match) const {
  const Client& client = clients_.front()->Use();
  // A given bot's room is used itself and not copied, so a champion and deck set below also show
  // in the caller's match.bot.
  const auto roomData = match.bot ? match.bot : std::make_shared<SinglePlayRoomData>();
  if (!roomData->opponentPlayerData) {
    roomData->opponentPlayerData = std::make_shared<PresetPlayerData>();
    roomData->opponentPlayerData->playerName = "Computer";
  }
  // An empty champion means that the room's own champion and deck stay.
  if (const auto& computer = match.players[SideOn(client, Side::Enemy)]; !computer.champID.empty()) {
    roomData->opponentPlayerData->championId = computer.champID;
    roomData->opponentPlayerData->deckCardIdList = computer.deckCardIdArray;
  }
  DeckInfo deck;
  deck.champId = match.players[SideOn(client, Side::Mine)].champID;
  deck.deckCardsId = match.players[SideOn(client, Side::Mine)].deckCardIdArray;
  StoryGameLoader::FillRoom(GameMode::Training, roomData, &deck);
}

std::optional<Side> Table::SeatToAct() const {
  for (const Side seat : kSides) {
    // While a move crosses, one client may allow a seat to act before the other does; no seat
    // counts until all agree.
    const bool canAct = std::ranges::all_of(
        clients_, [&](Client* client) { return CanActOn(*client, SideOn(*client, seat)); });
    if (canAct) return seat;
  }
  return std::nullopt;
}

bool Table::HasEnded() const {
  // A client without a battle scene yet makes this false.
  return std::ranges::all_of(clients_,
                             [](Client* client) { return MatchOn(*client) && MatchOn(*client)->HasEnded(); });
}

bool Table::Settle(const std::function<bool()>& interrupted) {
  // Long enough for input to take effect, and for a move to cross from one client to the other.
  constexpr double kQuietSeconds = 0.3;
  double quietSince = world_.seconds();
  world_.RunUntil(
      [&] {
        // Each moment in which no seat can act restarts the count, so the rest must be unbroken.
        // With a latency of 0.5 seconds it must last 0.3 + 2 * 0.5 = 1.3 seconds.
        if (!SeatToAct() && !HasEnded()) quietSince = world_.seconds();
        return interrupted() || world_.seconds() - quietSince >= kQuietSeconds + 2 * latencySeconds_;
      },
      "the match to come to rest", kLongestMoveSeconds);
  // Asked again, since the wait ends in the same way for an interruption as for a rest.
  if (interrupted()) return false;
  // After the end the clients are no longer compared.
  const std::string difference = HasEnded() ? "" : Difference();
  if (!difference.empty()) throw ClientsDiffer("the clients differ:\n" + difference);
  return true;
}

std::string Table::Difference() const {
  if (form_ != DuelForm::Online) return {};
  // Both states are taken from the seat Mine, which is a different side on each client, so that
  // they describe the same player and can be compared.
  const auto stateOn = [this](Client* client) { return MatchState(SideOn(client->Use(), Side::Mine)); };
  const Json second = stateOn(clients_.back());
  return DescribeDifference(stateOn(clients_.front()), second);
}

}  // namespace gemward
