/*
 * Checks how players are matched: first the rules by themselves, for rank range, matching hours,
 * room filters and bot weights, then whole searches in a simulated world. A Searcher signs a
 * client in, connects it to the rooms and loads the search overlay, so that a test only has to
 * start a search and let the world's time run. The managers are static instances that go with the
 * client in use, so a client must be made current before they are touched.
 */
#include <gmock/gmock.h>

#include "base/json.h"
#include "engine/core/random.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/loaders/random_bot_match_data.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/online/matchmaking/match_search.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;

// A signed-in player in the lobby, with the search overlay loaded and nothing else of the menu.
struct Searcher {
  Searcher(World& world, const char* name, int rankScore = 1000)
      : client(world.AddClient({.launch = false})) {
    SignInDirectly(client, name);
    GameSaveManager::instance->playerProfile.playerRankScore = rankScore;
    RoomLauncher::instance->Connect();
    Node& menu = Node::Create("Menu");
    StartRoutineOn(&menu, MatchSearch::LoadMatchSearchingEffect(&menu));
    // Connecting and loading go on while the world runs, so this waits for both. The order of the
    // conditions matters: rooms() makes this client current before the static instance is read,
    // and the instance is tested for null before search() dereferences it.
    world.RunUntil(
        [this] { return rooms().isConnected() && MatchSearch::instance && search().casualBotMatchData; },
        "the search");
    // Both callbacks capture this, so a Searcher has to stay where it was built; a copy would get
    // neither the counts nor the bot's room.
    search().onLoadBattle.Add(&menu, [this] { ++loads; });
    search().onStartBotMatch.Add(&menu, [this](std::shared_ptr<SinglePlayRoomData> room) { botRoom = room; });
  }

  // Without Use the static instance would be that of whichever client was used last, and a test
  // with two searchers could ask the wrong one.
  MatchSearch& search() const {
    client.Use();
    return *MatchSearch::instance;
  }
  RoomClient& rooms() const {
    client.Use();
    return Services::Get().rooms();
  }
  void Start(BattleMode mode) const {
    search().StartSearch(mode,
                         DeckInfo{.deckId = "d1", .champId = "champ_0", .deckCardsId = {"filler", "filler"}});
  }

  Client& client;
  int loads = 0;
  std::shared_ptr<SinglePlayRoomData> botRoom;
};

TEST(MatchmakingRulesTest, TheRankRangeIsThatOfTheLastStepReached) {
  const std::map<int, int> steps{{0, 100}, {30, 200}, {60, 400}};
  const std::pair<int, int> cases[] = {{0, 100}, {29, 100}, {30, 200}, {59, 200}, {60, 400}, {900, 400}};
  // The step in force is the last one whose second is not above the time: 29 still gives 100, 30
  // gives 200, and 900 stays at 400. A time before the first step, or an empty table, has no
  // range.
  for (const auto& [second, range] : cases)
    EXPECT_EQ(MatchSearch::GetMatchingRangeByTime(steps, second), range);
  EXPECT_EQ(MatchSearch::GetMatchingRangeByTime({{10, 100}}, 9), MatchSearch::kNoRange);
  EXPECT_EQ(MatchSearch::GetMatchingRangeByTime({}, 0), MatchSearch::kNoRange);
}

CheckMatchData WindowOf(std::string_view text) {
  const Json json = ParseJson(text).value();
  return CheckMatchData::FromJson(json);
}

TEST(MatchmakingRulesTest, TheMatchingWindowIsOpenStrictlyBetweenItsEnds) {
  const CheckMatchData day = WindowOf(R"({"canMatch": true, "startTime": "00:00", "endTime": "23:59"})");
  // Both ends are shut: 0 s and 23:59 are outside, 1 s and 23:58 inside.
  const std::pair<std::chrono::seconds, bool> cases[] = {
      {0s, false}, {1s, true}, {23h + 58min, true}, {23h + 59min, false}};
  for (const auto& [time, isOpen] : cases) EXPECT_EQ(MatchSearch::IsWithinMatchingWindow(day, time), isOpen);
  // Missing times keep the window shut although canMatch is true, and below a false canMatch shuts
  // it at noon, well between its ends.
  const CheckMatchData noTimes = WindowOf(R"({"canMatch": true})");
  EXPECT_FALSE(MatchSearch::IsWithinMatchingWindow(noTimes, 12h));
  const CheckMatchData closed = WindowOf(R"({"canMatch": false, "startTime": "00:00", "endTime": "24:00"})");
  EXPECT_FALSE(MatchSearch::IsWithinMatchingWindow(closed, 12h));
}

TEST(MatchmakingRulesTest, FiltersKeepGroupsApartAndRanksWithinTheRange) {
  PlayerProfile profile;
  profile.playerGroup = 3;
  profile.playerRankScore = 1200;
  // The range goes both ways from the player's score: 1200 with 100 gives 1100 to 1300. Group 0 is
  // accepted, and the player's own group 3 is kept out. The group is in C2 here because C1 holds
  // the score, while a casual filter has it in C1.
  EXPECT_EQ(RoomLauncher::FilterOf(BattleMode::Ranking, profile, 0, 0, 100),
            "C0 = 1 AND (C2 = 0 OR C2 != 3) AND C1 BETWEEN 1100 AND 1300");
  EXPECT_EQ(RoomLauncher::FilterOf(BattleMode::Casual, profile, 0, 0, 0), "C0 = 0 AND (C1 = 0 OR C1 != 3)");
  EXPECT_EQ(RoomLauncher::FilterOf(BattleMode::FriendMatch, profile, 7, 9, 0),
            "C0 = 2 AND C1 = 7 AND C2 = 9");
}

TEST(MatchmakingRulesTest, ABotIsPickedAsOftenAsItsWeightSays) {
  RandomBotMatchData table;
  for (const int weight : {1, 3}) {
    table.botMatchDataOptions.push_back({weight, std::make_shared<SinglePlayRoomData>()});
  }
  // Weights 1 and 3 give the first option a quarter of the picks, 1000 of 4000. The standard
  // deviation is about 27, so 100 leaves ample room, and the fixed seed makes the picks the same
  // on each run.
  Random random(7);
  int firsts = 0;
  for (int i = 0; i < 4000; ++i)
    firsts += table.GetNextBotMatchData(random) == table.botMatchDataOptions[0].roomData;
  EXPECT_NEAR(firsts, 1000, 100);
  // An empty table has nothing to pick from and yields null.
  EXPECT_EQ(RandomBotMatchData().GetNextBotMatchData(random), nullptr);
}

TEST(MatchmakingTest, TwoSearchersMeetAndEachPublishesWhatItBrings) {
  World world;
  Searcher ada(world, "Ada");
  Searcher bram(world, "Bram");
  ada.Start(BattleMode::Casual);
  world.Run(2);
  EXPECT_FALSE(ada.search().isMatched());
  bram.Start(BattleMode::Casual);
  world.RunUntil([&] { return ada.search().isMatched() && bram.search().isMatched(); }, "the match");
  // The battle's load is announced some time after the match is found, so the counts are read
  // later; exactly 1 also rules out a second announcement.
  world.Run(3);
  EXPECT_EQ(ada.loads, 1);
  EXPECT_EQ(bram.loads, 1);

  // Bram's values are read from Ada's copy of the room, under keys made from his actor number,
  // which shows that they have reached the other client.
  const int bramId = bram.rooms().localPlayer().actorNumber;
  const net::Properties& room = ada.rooms().room()->properties;
  EXPECT_EQ(room.Get<std::string>(room_key::Champion(bramId)), "champ_0");
  EXPECT_EQ(room.Get<std::string>(room_key::DeckCards(bramId)), "filler,filler");
  EXPECT_EQ(room.Get<bool>(room_key::Ready(bramId)), false);
  EXPECT_EQ(room.Get<int32_t>(room_key::kMode), static_cast<int>(BattleMode::Casual));
}

TEST(MatchmakingTest, ARankedSearchWidensItsRangeUntilTheyMeet) {
  World world;
  Searcher ada(world, "Ada", 1000);
  Searcher bram(world, "Bram", 1300);
  for (const Searcher* searcher : {&ada, &bram}) {
    searcher->client.Use();
    // The scores are 300 apart, outside the first range of 100 but inside the 400 that applies
    // from 30 seconds. So nothing may be found after 28 seconds, and both must be matched after
    // 32. Each client has its own configuration, hence the change in both.
    ConfigDataManager::instance->matchingRange = {{0, 100}, {30, 400}};
    searcher->Start(BattleMode::Ranking);
  }
  world.Run(28);
  EXPECT_FALSE(ada.search().isMatched());
  EXPECT_FALSE(bram.search().isMatched());
  world.Run(4);
  EXPECT_TRUE(ada.search().isMatched());
  EXPECT_TRUE(bram.search().isMatched());
}

// The rooms wait for the computer from a search's start: the first join of a search begins a new one there,
// also right after a match against the computer, and the joins that widen its range go on with it.
TEST(MatchmakingTest, ASearchBeginsANewSearchAtTheRoomsAndItsWideningsGoOnWithIt) {
  World world;
  Searcher ada(world, "Ada");
  std::vector<bool> joins;
  // The hook answers false to each message, so it loses none and only records the joins sent to
  // the server.
  ada.client.connection().Lose(
      [&joins](net::Direction direction, net::Endpoint, const net::Message& message) {
        if (direction == net::Direction::ToServer && message.op == net::room_op::kJoinRandom)
          joins.push_back(JsonView(message.body)["newSearch"].Bool());
        return false;
      });
  ada.client.Use();
  // The steps at 0, 5 and 10 seconds all fall within the 12 that are run, so three joins are
  // expected, of which only the first is marked as new.
  ConfigDataManager::instance->matchingRange = {{0, 100}, {5, 400}, {10, 1000}};
  ada.Start(BattleMode::Ranking);
  world.Run(12);
  EXPECT_EQ(joins, (std::vector{true, false, false}));
}

// The world's clock starts at noon, UTC, so a window that opens at one has not opened yet.
TEST(MatchmakingTest, OutsideTheMatchingWindowASearchJoinsNoRoomAndEndsAtTheNotice) {
  const std::pair<const char*, Json> closings[] = {{"/notices/properties/MatchingCheck/canMatch", false},
                                                   {"/notices/properties/MatchingCheck/startTime", "13:00"}};
  for (const auto& [pointer, value] : closings) {
    SCOPED_TRACE(pointer);
    World world;
    // The property is set before the clients sign in, and each case closes matching by one
    // property alone.
    world.backend().Configure(pointer, value);
    Searcher ada(world, "Ada");
    Searcher bram(world, "Bram");
    for (const Searcher* searcher : {&ada, &bram}) {
      searcher->client.Use();
      ConfigDataManager::instance->matchingRange = {{0, 100}, {5, 400}, {10, 1000}};
      searcher->Start(BattleMode::Ranking);
    }
    ada.client.WaitFor("@MainScene/MatchingClosed_text");
    // The widening steps pass, and still no room is joined.
    world.Run(12);
    for (const Searcher* searcher : {&ada, &bram}) {
      EXPECT_FALSE(searcher->rooms().isInRoom());
      EXPECT_FALSE(searcher->search().isMatched());
      searcher->client.Tap("ConfirmPopup/OK");
      world.Run(3);
      EXPECT_FALSE(searcher->search().isSearching());
    }
    EXPECT_EQ(ada.loads + bram.loads, 0);
  }
}

TEST(MatchmakingTest, ACancelledSearchLeavesNoRoomBehindWhenever) {
  // Each count cancels at another point of joining a room, from before the first frame to well
  // after the start.
  for (const int frames : {0, 1, 2, 3, 4, 6, 9, 14, 30}) {
    SCOPED_TRACE(frames);
    World world;
    Searcher ada(world, "Ada");
    Searcher bram(world, "Bram");
    ada.Start(BattleMode::Casual);
    for (int i = 0; i < frames; ++i) world.Step();
    ada.search().CancelOnClick();
    world.Run(3);
    EXPECT_FALSE(ada.rooms().isInRoom());
    EXPECT_FALSE(ada.search().isSearching());

    // Bram serves as a probe: had Ada's search left an open room behind, he would be matched in
    // it.
    bram.Start(BattleMode::Casual);
    world.Run(5);
    EXPECT_FALSE(bram.search().isMatched());
    EXPECT_EQ(ada.loads + bram.loads, 0);
  }
}

TEST(MatchmakingTest, ALongSearchOffersTheComputerEveryMinuteForHalfAMinute) {
  World world;
  Searcher ada(world, "Ada");
  ada.Start(BattleMode::Casual);
  // The waits add up to 59, 60.5, 88.5, 90.5, 147.5 and 150.5 seconds. The offer thus stands from
  // about 60 to 90 and returns at about 150, a minute after it went away and not a minute after it
  // first came.
  const std::pair<double, bool> moments[] = {{59, false}, {1.5, true}, {28, true},
                                             {2, false},  {57, false}, {3, true}};
  for (const auto& [seconds, isOffered] : moments) {
    world.Run(seconds);
    EXPECT_EQ(ada.search().isBotOffered(), isOffered) << world.seconds();
  }
  ada.client.Tap("@MainScene/RequestBotBattle_Yes");
  // Accepting counts as matched and leaves the rooms within a second, but the bot's room is handed
  // over only later. It comes through onStartBotMatch, so loads stays 0.
  world.Run(1);
  EXPECT_TRUE(ada.search().isMatched());
  EXPECT_FALSE(ada.rooms().isInRoom());
  EXPECT_FALSE(ada.botRoom);
  world.Run(3);
  ASSERT_TRUE(ada.botRoom);
  EXPECT_EQ(ada.loads, 0);
}

TEST(MatchmakingTest, AFriendSearchNeverOffersTheComputer) {
  World world;
  Searcher ada(world, "Ada");
  ada.search().StartSearch(BattleMode::FriendMatch, DeckInfo{.champId = "champ_0"}, 1, 2);
  // 70 seconds go past the first minute, at which a casual search gets its offer.
  world.Run(70);
  EXPECT_FALSE(ada.search().isBotOffered());
  // Without the backend's pass to it, the pair's room takes nobody.
  EXPECT_FALSE(ada.rooms().isInRoom());
}

}  // namespace
}  // namespace gemward
