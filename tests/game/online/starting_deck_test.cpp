#include <gmock/gmock.h>

#include "game/match/game_scene_mgr.h"
#include "game/online/match/game_room_manager.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Ids = std::vector<std::string>;
using Result = GameSceneMgr::EndGameState;
using testing::Contains;
using testing::HasSubstr;

struct ChangedDeck {
  const char* name;
  // What the changed game deals from, while the room holds twenty g_1 for it.
  Ids played;
};

Ids Joined(Ids a, const Ids& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class StartingDeckTest : public testing::TestWithParam<std::tuple<ChangedDeck, Side>> {};
INSTANTIATE_TEST_SUITE_P(
    , StartingDeckTest,
    testing::Combine(testing::Values(ChangedDeck{"AnotherDeck", Ids(38, "r_2")},
                                     ChangedDeck{"OneCardChanged", Joined(Ids(19, "g_1"), {"r_2"})},
                                     ChangedDeck{"OneCardMore", Ids(21, "g_1")},
                                     ChangedDeck{"OneCardFewer", Ids(19, "g_1")}),
                     testing::Values(Side::Mine, Side::Enemy)),
    [](const auto& info) {
      return fmt::format("{}_{}", std::get<0>(info.param).name,
                         std::get<1>(info.param) == Side::Enemy ? "PlayingFirst" : "PlayingSecond");
    });

// A game whose starting hand, shields and deck are not the deck that it brought to the room loses the match
// there and then, as a player who leaves it does.
TEST_P(StartingDeckTest, ADealFromAnotherDeckThanTheDeclaredOneEndsTheMatchAsAWinForTheOther) {
  const auto& [changed, first] = GetParam();
  World world;
  Table table(world, DuelForm::Online);
  Table::Match match{.first = first};
  for (const Side seat : kSides) match.players[seat] = {0, {}, "champ_0", Ids(20, "g_1")};
  table.Open(match);
  table.ClientOf(Side::Enemy);
  GameRoomManager::instance->myPlayerData.deckCardIdArray = changed.played;

  Client& changedGame = table.ClientOf(Side::Enemy);
  changedGame.WaitFor("ConfirmHand");
  changedGame.Tap("ConfirmHand");
  const auto resultOn = [&](Side seat) {
    world.RunUntil(
        [&] {
          table.ClientOf(seat);
          return GameSceneMgr::instance->HasEnded();
        },
        "the end of the match");
    return GameSceneMgr::instance->finalResult;
  };
  EXPECT_EQ(resultOn(Side::Mine), Result::Win);
  EXPECT_EQ(GameSceneMgr::instance->roundNum, 0);
  EXPECT_THAT(world.warnings(), Contains(HasSubstr("not the deck that it brought")));
  // The changed game's own player is there, so it takes no concession in that player's name.
  world.RunUntil(
      [&] {
        return std::ranges::any_of(world.warnings(), [](const std::string& warning) {
          return warning.find("concession in this player's name") != std::string::npos;
        });
      },
      "the changed game to refuse the concession");
  table.ClientOf(Side::Enemy);
  EXPECT_FALSE(GameSceneMgr::instance->HasEnded());
}

}  // namespace
}  // namespace gemward
