/*
 * Plays short duels to their verdict, by a lethal attack, a spell that fells both champions or a
 * concession, and checks what the clients are left with: the result, the result page and the
 * profile totals. The managers are read through `instance` pointers that follow the client in use,
 * so a test picks a client first and reads right after. Some tests refuse connections or lose
 * chosen messages to see that the page still comes, or comes only once the report has gone
 * through.
 */
#include <gmock/gmock.h>

#include "engine/core/preferences.h"
#include "engine/widgets/canvas_group.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/player_controller.h"
#include "game/match/result/battle_result_page.h"
#include "game/online/match/room_properties.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Result = GameSceneMgr::EndGameState;

// The client that client() returns is not needed here; the call is made so that `instance` means
// this seat's game. The optional stays empty as long as the match has no result.
std::optional<Result> ResultOf(const Seat& seat) {
  seat.client();
  return GameSceneMgr::instance->finalResult;
}

// Hands out a reference into the client's save manager, so a test that compares the profile with a
// later state must copy it first.
const PlayerProfile& ProfileOf(const Seat& seat) {
  seat.client();
  return GameSaveManager::instance->playerProfile;
}

DUEL_SUITE(GameEndTest, kBothForms);

TEST_P(GameEndTest, ALethalAttackLeadsToTheResultPageWithTheBoardLocked) {
  Duel duel(GetParam(), {.mine = {.board = {Minion(5, 5)}}, .enemy = {.health = 5}});
  duel.mine().Attack(0, duel.enemy().champion());
  EXPECT_EQ(ResultOf(duel.mine()), Result::Win);

  for (Client* client : duel.table().clients()) {
    client->WaitFor("BattleResultPage");
    EXPECT_EQ(GameSceneMgr::instance->playerController->inputLayer(), PlayerController::InputLayer::Other);
  }
}

// From the verdict to the result page the battle never shows through: the page's backdrop covers it whole
// from the page's first frame, and only what stands on the backdrop fades in.
TEST(ResultPageTest, TheBattleNeverShowsThroughTheResultPage) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Minion(5, 5)}}, .enemy = {.health = 5}});
  Client& player = duel.mine().client();
  int framesShown = 0;
  std::vector<float> backdrop;
  // The callback runs in the middle of the world's steps, so it picks its client itself before it
  // looks anything up.
  duel.world().onStep.Add(Ref<GameSceneMgr>(GameSceneMgr::instance), [&] {
    player.Use();
    const Ref<Node> page = player.Find("BattleResultPage");
    if (!page) return;
    ++framesShown;
    float alpha = 1;
    // Opacity multiplies down the tree: a backdrop at 1 under a parent at 0.5 would be seen at
    // 0.5. The walk therefore takes in the backdrop and each node above it.
    for (Ref<Node> node = page->Find("Backdrop"); node; node = node->parent()) {
      if (const Ref<CanvasGroup> group = node->Get<CanvasGroup>()) alpha *= group->alpha;
    }
    backdrop.push_back(alpha);
  });
  duel.mine().Attack(0, duel.enemy().champion());
  player.WaitFor("BattleResultPage/Leave");
  duel.world().Run(1);
  // Each() also passes on an empty list, so this count proves that the page was there to be
  // measured.
  EXPECT_GT(framesShown, 0);
  EXPECT_THAT(backdrop, testing::Each(testing::FloatEq(1)));
}

// As if the result effect could not be had: its bundle is let go and cannot be fetched again.
TEST_P(GameEndTest, WithoutItsResultEffectTheMatchStillReachesTheResultPage) {
  Duel duel(GetParam(), {.mine = {.board = {Minion(5, 5)}}, .enemy = {.health = 5}});
  for (Client* client : duel.table().clients()) {
    client->Use();
    AssetBundleManager::instance->UnloadAssetBundle("game_battle");
    client->connection().SetRefused(true);
  }
  duel.mine().Attack(0, duel.enemy().champion());
  for (Client* client : duel.table().clients()) {
    client->WaitFor("BattleResultPage");
    // Confirms the premise: the bundle is still missing when the page comes up, so the match did
    // end without it.
    EXPECT_EQ(AssetBundleManager::instance->GetLoadedAssetBundle("game_battle"), nullptr);
    EXPECT_FALSE(client->Shows("BattleVictory") || client->Shows("BattleDefeated"));
  }
  EXPECT_EQ(ResultOf(duel.mine()), Result::Win);
}

TEST_P(GameEndTest, WhenBothChampionsFallItIsADraw) {
  // One action hits both champions: its 3 damage takes mine from 3 to 0 and is more than the 2 the
  // enemy has.
  const Piece blast =
      Spell("{selectMethod: All, side: All, target: HeroOnly, action: DealXDmg, actionInfo: 3}");
  Duel duel(GetParam(), {.mine = {.hand = {blast}, .health = 3}, .enemy = {.health = 2}});
  duel.mine().Play(0);
  EXPECT_EQ(ResultOf(duel.mine()), Result::Draw);
  EXPECT_EQ(ResultOf(duel.enemy()), Result::Draw);
  // The player's screen words a draw as a defeat, though the stored result tells them apart.
  duel.mine().client().WaitFor("@GameScene/Defeat_Text");
}

TEST(OnlineGameEndTest, AConcessionIsReportedOnceByBothAndClosesTheRoom) {
  Duel duel(DuelForm::Online, {});
  // Picks the client that concedes; without it the concession could come from the other seat.
  duel.enemy().client();
  GameSceneMgr::instance->ApplyConceal(true);
  // The second call repeats the first before anything else has run. The battle count of 1 below
  // shows that it is not reported again.
  GameSceneMgr::instance->ApplyConceal(true);
  for (Client* client : duel.table().clients()) {
    client->WaitFor("BattleResultPage");
    EXPECT_FALSE(Services::Get().rooms().isInRoom());
    EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");
    EXPECT_EQ(GameSaveManager::instance->playerProfile.battleCount, 1);
  }
  EXPECT_EQ(ResultOf(duel.mine()), Result::Win);
  EXPECT_EQ(ResultOf(duel.enemy()), Result::Lose);
  EXPECT_EQ(ProfileOf(duel.mine()).winCount, 1);
  EXPECT_EQ(ProfileOf(duel.enemy()).winCount, 0);
  EXPECT_GT(ProfileOf(duel.mine()).playerTotalEXP, ProfileOf(duel.enemy()).playerTotalEXP);
}

// The page starts from the profile before the match and has to count its way to the one after it.
TEST(OnlineGameEndTest, TheResultPageCountsUpToTheTotalsAfterTheMatch) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(5, 5)}}, .enemy = {.health = 5}});
  Client& winner = duel.mine().client();
  // A copy, not a reference: the save manager's own profile takes in the reward while the page is
  // up.
  const PlayerProfile before = ProfileOf(duel.mine());
  duel.mine().Attack(0, duel.enemy().champion());
  winner.WaitFor("BattleResultPage");
  // Read as soon as the page is found, while the counter still stands at the old total.
  EXPECT_EQ(winner.TextOf("Experience/Total"), std::to_string(before.playerTotalEXP));
  // The prompt to continue serves as the sign that the counting is over, so the texts can be
  // compared with the final totals.
  winner.WaitFor("@GameScene/Continue_Text");
  const PlayerProfile& after = ProfileOf(duel.mine());
  // Without a gain the old and the new total would be the same text, and the checks below would
  // pass on a page that never counted.
  ASSERT_GT(after.playerTotalEXP, before.playerTotalEXP);
  ASSERT_GT(after.playerCoin, before.playerCoin);
  EXPECT_EQ(winner.TextOf("Experience/Total"), std::to_string(after.playerTotalEXP));
  EXPECT_EQ(winner.TextOf("Experience/Gain"),
            fmt::format("+{}", after.playerTotalEXP - before.playerTotalEXP));
  EXPECT_EQ(winner.TextOf("Gold/Total"), std::to_string(after.playerCoin));
  EXPECT_EQ(winner.TextOf("Silver/Total"), std::to_string(after.playerSilverCoin));
  EXPECT_EQ(winner.TextOf("Rank/Total"), std::to_string(after.playerRankScore));
}

TEST(OnlineGameEndTest, TheResultWaitsUntilTheBackendHasTakenTheReport) {
  Duel duel(DuelForm::Online, {});
  Client& loser = duel.mine().client();
  // Only messages whose body names this request are lost, whichever way they travel; the rest of
  // the match's traffic goes through.
  loser.connection().Lose([](net::Direction, net::Endpoint, const net::Message& message) {
    return ToText(message.body).find("UpdatePlayerAfterBattle") != std::string::npos;
  });
  GameSceneMgr::instance->ApplyConceal(true);
  loser.WaitFor("@Menu/OK_Text");
  EXPECT_FALSE(loser.Shows("BattleResultPage"));

  // An empty filter ends the loss, so the report that follows the tap on OK can get through.
  loser.connection().Lose({});
  duel.world().Run(5);
  loser.Tap("@Menu/OK_Text");
  loser.WaitFor("BattleResultPage");
  // However many tries the report took, the battle counts once.
  EXPECT_EQ(ProfileOf(duel.mine()).battleCount, 1);
}

}  // namespace
}  // namespace gemward
