#include "server/rooms/lobby.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace gemward::server {
namespace {

using namespace std::chrono_literals;

class SilentHost : public ServiceHost {
 public:
  void Send(ConnectionId, const net::Message&) override {}
  void SendEncoded(ConnectionId, std::string) override {}
  void Disconnect(ConnectionId) override {}
  void RunSlow(std::function<void()>, std::function<void(net::Time)>) override {}
  void Later(std::function<void(net::Time)>) override {}
  void EndRoomAccess(const std::string&, std::optional<net::Time>) override {}
};

// Rooms made, joined, dropped, closed and ended at random, as many players do, and searched with filters
// such as the game's and any others.
class RandomLobby {
 public:
  // About as many players as rooms come back to the same rooms, so that many keep places for a searcher.
  RandomLobby(uint32_t seed, int players) : random_(seed), players_(players) {}

  int Draw(int count) { return std::uniform_int_distribution(0, count - 1)(random_); }
  bool Chance(int percent) { return Draw(100) < percent; }
  std::string Player() { return fmt::format("p{}", Draw(players_)); }

  std::optional<int32_t> Value() {
    switch (Draw(6)) {
      case 0: return std::nullopt;
      case 1: return Draw(2) == 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
      case 2: return Draw(2000) - 1000;
      default: return Draw(5) - 1;
    }
  }

  void AddRoom() {
    net::Properties properties;
    for (const std::string_view column : kFilterColumns) {
      if (Chance(5)) {
        properties.Set(std::string(column), std::string("text"));
      } else if (const std::optional<int32_t> value = Value()) {
        properties.Set(std::string(column), *value);
      }
    }
    const std::string creator = Player();
    Room& room =
        lobby_.Add(Room(host_, fmt::format("r{}", ++made_), creator, Chance(80) ? 2 : 3, properties, now_));
    if (Chance(90)) Enter(room, creator);
  }

  void Enter(Room& room, const std::string& userId) {
    const ConnectionId connection = ++connections_;
    room.Enter(connection, userId, {}, now_);
    seated_.push_back({&room, connection, userId});
    lobby_.Relist(room);
  }

  // Something that players do to a room that they sit in.
  void Change() {
    if (seated_.empty()) return;
    const size_t index = Draw(static_cast<int>(seated_.size()));
    const auto [room, connection, userId] = seated_[index];
    switch (Draw(4)) {
      case 0:
        room->Drop(connection, now_);
        droppedAt_[{room->name(), userId}] = now_;
        lobby_.Reindex(*room);
        break;
      case 1:
        room->Leave(connection, now_);
        lobby_.Relist(*room);
        break;
      case 2:
        room->Configure({.isOpen = Chance(70), .isVisible = Chance(80)});
        lobby_.Relist(*room);
        return;
      default:
        room->Configure({.isOpen = true, .isVisible = true});
        lobby_.Relist(*room);
        return;
    }
    seated_.erase(seated_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  std::string Filter() {
    const auto number = [&] { return Value().value_or(0); };
    switch (Draw(5)) {
      case 0: return fmt::format("C0 = 0 AND (C1 = 0 OR C1 != {})", number());
      case 1: {
        const int32_t rank = number();
        const int range = Draw(3) == 0 ? 3000 : Draw(200);
        return fmt::format("C0 = 1 AND (C2 = 0 OR C2 != {}) AND C1 BETWEEN {} AND {}", number(),
                           int64_t{rank} - range, int64_t{rank} + range);
      }
      case 2: return fmt::format("C0 = 2 AND C1 = {} AND C2 = {}", number(), number());
      case 3: return Draw(4) == 0 ? "" : fmt::format("C1 = {}", number());
      default: {
        // Within the longest filter that the server takes.
        std::string tree;
        do tree = Tree(0);
        while (tree.size() > 512);
        return tree;
      }
    }
  }

  // Any filter, up to three levels deep.
  std::string Tree(int depth) {
    if (depth == 3 || Chance(40)) {
      const std::string_view column = kFilterColumns[Draw(3)];
      switch (Draw(3)) {
        case 0: return fmt::format("{} = {}", column, Value().value_or(0));
        case 1: return fmt::format("{} != {}", column, Value().value_or(0));
        default: return fmt::format("{} BETWEEN {} AND {}", column, Value().value_or(0), Value().value_or(0));
      }
    }
    std::string tree = "(" + Tree(depth + 1);
    for (int more = Draw(3); more >= 0; --more) tree += (Chance(50) ? " AND " : " OR ") + Tree(depth + 1);
    return tree + ")";
  }

  // Searches as the scan of every room would find, and sometimes sits in the room found.
  void Search() {
    const std::string userId = Player();
    const int maxPlayers = Chance(85) ? 2 : 3;
    const std::string text = Filter();
    const std::optional<LobbyFilter> parsed = LobbyFilter::Parse(text);
    ASSERT_TRUE(parsed) << text;
    const LobbyFilter& filter = *parsed;
    Room* found = lobby_.Match(userId, maxPlayers, filter);
    ASSERT_EQ(found, lobby_.MatchByScan(userId, maxPlayers, filter))
        << text << " for " << userId << " in " << maxPlayers;
    ++searches_;
    if (found) {
      ++found_;
      if (Chance(50)) Enter(*found, userId);
    }
  }

  // A tick ends the rooms that are over and frees the places that have lapsed, and leaves the rest.
  void Pass(net::Duration time) {
    now_ += time;
    lobby_.Tick(now_);
    for (const Room& room : lobby_.rooms()) {
      ASSERT_FALSE(room.IsOver(now_)) << room.name();
      for (const Room::Seat& seat : room.Seats()) {
        if (!seat.connection) ASSERT_LT(now_ - droppedAt_.at({room.name(), seat.userId}), 70s) << room.name();
      }
    }
  }

  Lobby& lobby() { return lobby_; }
  const RoomTally& tally() const { return tally_; }
  int searches() const { return searches_; }
  int found() const { return found_; }

 private:
  std::mt19937 random_;
  int players_;
  SilentHost host_;
  RoomTally tally_;
  Lobby lobby_{host_, tally_};
  net::Time now_;
  int made_ = 0;
  ConnectionId connections_ = 0;
  struct Seated {
    Room* room;
    ConnectionId connection;
    std::string userId;
  };
  std::vector<Seated> seated_;
  std::map<std::pair<std::string, std::string>, net::Time> droppedAt_;
  int searches_ = 0;
  int found_ = 0;
};

TEST(LobbyTest, OffersTheRoomThatAScanOfEveryRoomWouldOffer) {
  for (const int rooms : {10, 1000, 5000, 20000}) {
    RandomLobby lobby(static_cast<uint32_t>(rooms), std::max(40, rooms / 25));
    while (std::ssize(lobby.lobby().rooms()) < rooms) lobby.AddRoom();
    // Each search is checked by a walk of every room, so the largest lobby is searched less often.
    for (int step = 0; step < std::min(1500, 10'000'000 / rooms); ++step) {
      switch (lobby.Draw(6)) {
        case 0: lobby.AddRoom(); break;
        case 1: lobby.Change(); break;
        default: lobby.Search(); break;
      }
      if (testing::Test::HasFatalFailure()) return;
      // Rooms end as their places lapse and their players go.
      if (step % 500 == 499) lobby.Pass(30s);
    }
    // Both finding a room and finding none were tried.
    EXPECT_GT(lobby.found(), lobby.searches() / 20) << rooms;
    EXPECT_LT(lobby.found(), lobby.searches()) << rooms;
  }
}

TEST(LobbyTest, CountsTheRoomsOfEachCreatorUntilTheyAreOver) {
  RandomLobby lobby(7, 40);
  for (int room = 0; room < 200; ++room) lobby.AddRoom();
  const auto countByScan = [&] {
    std::unordered_map<std::string, size_t> made;
    for (const Room& room : lobby.lobby().rooms()) ++made[room.creator()];
    return made;
  };
  EXPECT_EQ(lobby.tally().rooms, 200);
  EXPECT_EQ(lobby.tally().byCreator, countByScan());
  for (int change = 0; change < 300; ++change) lobby.Change();
  lobby.Pass(30s);
  lobby.Pass(80s);
  EXPECT_LT(lobby.tally().rooms, 200);
  EXPECT_EQ(lobby.tally().rooms, lobby.lobby().rooms().size());
  EXPECT_EQ(lobby.tally().byCreator, countByScan());
}

}  // namespace
}  // namespace gemward::server
