/*
 * Checks that story levels charge stamina when started, pay once when reported, and open further
 * levels when won. Start and Report send the two halves of a game and Play runs both, each for the
 * fixture's ann. The expected numbers come from the small content and a clock that the tests move
 * by hand.
 */
#include "server/backend/backend_bench.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;

// A point of stamina takes 10 seconds, and the cave costs 40.
class StoryRulesTest : public BackendTest {
 protected:
  Json Start(std::string_view id) {
    return Event(ann, "UpdatePlayerBeforeStory", {{"ID", id}, {"level", 1}});
  }
  Json Report(std::string_view id, bool isWin, int level = 1) {
    return Event(ann, "UpdatePlayerAfterStory",
                 {{"ID", id}, {"level", level}, {"isWin", isWin ? 1 : 0}, {"silverCoin", 50}});
  }
  Json Play(std::string_view id, bool isWin) {
    EXPECT_EQ(ErrorOf(Start(id)), "");
    return Report(id, isWin);
  }
  Json Progress() { return Event(ann, "Get_Player_Story_Record"); }
};

TEST_F(StoryRulesTest, AWinPaysWhatThePlayerCanHoldAndOpensTheNextLevel) {
  EXPECT_EQ(ErrorOf(Start("Peak")), "level is locked");
  // The player holds two r_2 and may hold three, so one of the three rewarded cards is paid. Dust
  // stops at 50: the first win pays 30 and the second 20.
  const Json first = Play("Cave", true);
  EXPECT_TRUE(Holds(first, R"({"addEXP": 5, "latestSilverCoin": 0})"));
  EXPECT_TRUE(Holds(first.at("rewards").at(0), R"({"itemtype": 4, "itemInfo": "r_2", "quantity": 1})"));
  EXPECT_TRUE(Holds(first.at("rewards").at(1), R"({"itemtype": 11, "quantity": 30})"));

  EXPECT_TRUE(Holds(Play("Cave", true).at("rewards").at(0), R"({"itemtype": 11, "quantity": 20})"));
  EXPECT_TRUE(Holds(Record(ann), R"({"dust": 50, "playerOwnedCards": {"r_1": 3, "r_2": 3}})"));
  EXPECT_TRUE(
      Holds(Progress(), R"({"record": {"Cave": {"1": {"win": 2, "count": 2}}}, "currentStory": null})"));

  EXPECT_EQ(ErrorOf(Start("Peak")), "");
  backend.Configure("/battle/shared/disableStoryList", JsonArray{Json("Peak")});
  EXPECT_EQ(ErrorOf(Start("Peak")), "level under maintenance");
}

TEST_F(StoryRulesTest, OneChargedStartPaysOneResult) {
  EXPECT_EQ(ErrorOf(Report("Cave", true)), "level not started");
  // The second start of the same level is not charged again: both replies show 40 missing points
  // at 10 seconds each, or 400 seconds.
  for (int tries = 0; tries < 2; ++tries)
    EXPECT_EQ(Start("Cave").at("recoverTime"), kSmallContentStart + 400);
  EXPECT_TRUE(Holds(Report("", true, -1), R"({"latestEXP": 0, "rewards": []})"));
  EXPECT_TRUE(Holds(Progress(), R"({"currentStory": {"id": "Cave", "level": 1}})"));

  const Json lost = Report("Cave", false);
  // A repeated report gets the first answer back, even when it now claims a win, so the loss
  // stands and pays one coin.
  EXPECT_EQ(Report("Cave", true), lost);
  EXPECT_TRUE(Holds(Record(ann), R"({"coin": 1, "dust": 0})"));
  EXPECT_EQ(ErrorOf(Start("Peak")), "level is locked");
}

TEST_F(StoryRulesTest, StaminaRunsOutAndRecoversWithTime) {
  Play("Cave", false);
  Play("Cave", false);
  // After two caves 20 points are left and 20 more are needed, which takes 200 seconds; at 199 one
  // point is still missing.
  now += 199s;
  EXPECT_TRUE(Holds(Start("Cave"), R"({"message": "StoryMap/Stamina_Not_Enough"})"));
  now += 1s;
  EXPECT_EQ(Start("Cave").at("recoverTime"), kSmallContentStart + 1200);
}

TEST_F(StoryRulesTest, RefillsCostCrystalsOrAPause) {
  // Two caves leave 20 of the 100 points.
  const auto spend = [&] {
    Play("Cave", false);
    Play("Cave", false);
  };
  EXPECT_EQ(ErrorOf(Event(ann, "REFILL_MAX_STAMINA_CRYSTAL")), "stamina is full");
  spend();
  EXPECT_TRUE(Holds(Event(ann, "REFILL_MAX_STAMINA_CRYSTAL"), R"({"newCrystal": 20})"));
  spend();
  EXPECT_EQ(ErrorOf(Event(ann, "REFILL_MAX_STAMINA_CRYSTAL")), "not enough crystals");

  // The advert adds 50 to the 20 points left, so 30 are missing, or 300 seconds.
  EXPECT_TRUE(Holds(Event(ann, "REFILL_HALF_STAMINA_REWARD_AD"),
                    R"({"recoverTime": 1000000300, "nextRewardADTime": 1000000060})"));
  EXPECT_EQ(ErrorOf(Event(ann, "REFILL_HALF_STAMINA_REWARD_AD")), "too soon");
  now += 1min;
  // By now 6 points have recovered, and 76 plus 50 is capped at 100, so nothing is left to
  // recover.
  EXPECT_TRUE(Holds(Event(ann, "REFILL_HALF_STAMINA_REWARD_AD"), R"({"recoverTime": 0})"));
}

}  // namespace
}  // namespace gemward::server
