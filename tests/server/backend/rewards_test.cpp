#include "server/backend/backend_bench.h"
#include "server/backend/crash_each_write.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;
using Player = BackendBench::Player;

// The small content starts on 9 September 2001 at 01:46:40 UTC, the ninth day of its first season.
class RewardsTest : public BackendTest {
 protected:
  Json Claim(const Player& player, std::string_view key, std::vector<int> ids,
             std::string_view list = "IDLIST") {
    return Event(player, key, {{list, ToJsonArray(ids)}});
  }
  Json Play(const Player& player, BattleMode mode, bool isWin, std::string_view champion = "champ_0") {
    StartMatch(player, static_cast<int>(mode), "SinglePlay_1");
    return Event(
        player, "UpdatePlayerAfterBattle_2",
        {{"gameID", "SinglePlay_1"}, {"isWin", isWin ? 1 : 0}, {"myChampID", champion}, {"silverCoin", 0}});
  }
  static size_t Size(const Json& reply, std::string_view list) {
    return JsonView(reply)[list].Items().size();
  }
  static bool HasKey(const Json& reply, std::string_view key) { return JsonView(reply).Has(key); }
  static const Json& Part(const Json& reply, std::string_view key) { return JsonView(reply)[key].json(); }
  static const Json& First(const Json& reply, std::string_view list) {
    return JsonView(reply)[list].At(0).json();
  }
};

TEST_F(RewardsTest, GiftsAreClaimedAllOrNothingAndEachPaysOnce) {
  const Json listed = Event(ann, "GET_GIFT");
  EXPECT_EQ(JsonView(listed)["data"].Items().size(), 2u);
  EXPECT_TRUE(Holds(listed, R"({"userGift": [], "receivedGift": [], "receivedUserGift": []})"));

  EXPECT_EQ(ErrorOf(Claim(ann, "CLAIM_GIFT_AND_USERGIFT_V2", {1, 9}, "GIFTIDLIST")), "unknown gift");
  EXPECT_EQ(ErrorOf(Event(ann, "CLAIM_GIFT_AND_USERGIFT_V2",
                          {{"GIFTIDLIST", JsonArray{}}, {"USERGIFTIDLIST", JsonArray{Json(1)}}})),
            "unknown gift");
  EXPECT_EQ(ErrorOf(Claim(ann, "CLAIM_GIFT_AND_USERGIFT_V2", {1, 1}, "GIFTIDLIST")), "bad request");
  EXPECT_TRUE(Holds(Record(ann), R"({"coin": 0, "dust": 0})"));

  const Json claimed = Claim(ann, "CLAIM_GIFT_AND_USERGIFT_V2", {1, 2}, "GIFTIDLIST");
  EXPECT_TRUE(Holds(claimed, R"({"newCoin": 100, "updatedDust": 10, "newDiamond": 70, "newSilverCoin": 0})"));
  EXPECT_TRUE(Holds(First(claimed, "gift"), R"({"id": 1, "itemtype": 2, "quantity": 100})"));
  // Ann's sample decks hold no r_3, so the card is a new copy.
  EXPECT_TRUE(
      Holds(JsonView(claimed)["gift"].At(1).json(), R"({"id": 2, "itemtype": 4, "itemInfo": "r_3"})"));

  EXPECT_EQ(ErrorOf(Claim(ann, "CLAIM_GIFT_AND_USERGIFT_V2", {2}, "GIFTIDLIST")), "gift already received");
  EXPECT_TRUE(Holds(Event(ann, "GET_GIFT"), R"({"data": []})"));
  EXPECT_EQ(Size(Event(ann, "GET_GIFT"), "receivedGift"), 2u);
  // Another player has gifts of its own.
  EXPECT_EQ(ErrorOf(Claim(Guest(), "CLAIM_GIFT_AND_USERGIFT_V2", {1}, "GIFTIDLIST")), "");
}

TEST_F(RewardsTest, ForgettingTheGiftsIsForADevelopersServerOnly) {
  Claim(ann, "CLAIM_GIFT_AND_USERGIFT_V2", {1}, "GIFTIDLIST");
  EXPECT_EQ(ErrorOf(Event(ann, "CLEAR_GIFT")), "not allowed");
  EXPECT_EQ(Size(Event(ann, "GET_GIFT"), "data"), 1u);

  backend.Configure("/gifts/allowClear", true);
  EXPECT_EQ(ErrorOf(Event(ann, "CLEAR_GIFT")), "");
  EXPECT_EQ(Size(Event(ann, "GET_GIFT"), "data"), 2u);
}

// Days begin at 02:00 UTC here, so the first morning is still 8 September until then.
TEST_F(RewardsTest, TheCalendarPaysEachServerDayOnceAndStartsOverWithTheMonth) {
  backend.Configure("/days/offsetMinutes", 120);
  const Json first = Event(ann, "CLAIM_LOGIN");
  EXPECT_TRUE(Holds(first, R"({"year": 2001, "month": 9, "today": 8, "loginedDate": [8], "newCoin": 20,
                               "continuousList": [[8]], "sevenRewardedCount": 0})"));
  EXPECT_TRUE(Holds(First(first, "rewardList"), R"({"id": 20010908, "itemtype": 2, "quantity": 20})"));
  EXPECT_EQ(JsonView(first)["dailyReward"].Items().size(), 30u);
  EXPECT_TRUE(Holds(First(first, "dailyReward"), R"({"id": 20010901, "quantity": 10})"));

  EXPECT_TRUE(Holds(Event(ann, "CHECK_NEW_DATE_LOGIN"), R"({"firstLogin": false})"));
  EXPECT_TRUE(Holds(Event(ann, "CLAIM_LOGIN"), R"({"rewardList": [], "newCoin": 20})"));

  now += 13min + 20s;  // 02:00
  EXPECT_TRUE(Holds(Event(ann, "CHECK_NEW_DATE_LOGIN"), R"({"firstLogin": true, "link": "page:News"})"));
  const Json second = Event(ann, "CLAIM_LOGIN");
  EXPECT_TRUE(Holds(second, R"({"today": 9, "loginedDate": [8, 9], "continuousList": [[8, 9]]})"));

  // The seventh day in a row pays the first reward of seven, and the month's third login its own.
  for (int day = 10; day <= 14; ++day) {
    now += 24h;
    Event(ann, "CLAIM_LOGIN");
  }
  const Json seventh = Event(ann, "CLAIM_LOGIN");
  EXPECT_TRUE(Holds(seventh, R"({"rewardList": [], "sevenRewardedCount": 1,
                                 "continuousList": [[8, 9, 10, 11, 12, 13, 14]]})"));
  EXPECT_TRUE(Holds(Record(ann), R"({"crystal": 175})"));
  now += 24h;
  EXPECT_TRUE(Holds(Event(ann, "CLAIM_LOGIN"), R"({"continuousList": [[8, 9, 10, 11, 12, 13, 14], [15]]})"));

  // 1 October: a new grid, new runs, and the seven-day count from zero.
  now += 16 * 24h;
  const Json october = Event(ann, "CLAIM_LOGIN");
  EXPECT_TRUE(Holds(october, R"({"month": 10, "today": 1, "loginedDate": [1], "continuousList": [[1]],
                                 "sevenRewardedCount": 0})"));
  EXPECT_EQ(JsonView(october)["dailyReward"].Items().size(), 31u);
  EXPECT_TRUE(Holds(First(october, "rewardList"), R"({"id": 20011001, "quantity": 10})"));
}

TEST_F(RewardsTest, ABonusBoxIsGrantedOnceADayAndReportedOnlyWhenGranted) {
  EXPECT_TRUE(Holds(Event(ann, "CHECK_NEW_DATE_LOGIN"), R"({"HaveBonusLogin": true, "HaveBonusGet": true})"));
  const Json claimed = Event(ann, "CLAIM_LOGIN");
  EXPECT_TRUE(Holds(claimed, R"({"receivedBonusData": [], "newCoin": 21})"));
  EXPECT_TRUE(Holds(JsonView(claimed)["todayClaimBonusData"]["reward"].At(0).json(), R"({"quantity": 1})"));
  EXPECT_TRUE(Holds(JsonView(claimed)["bonusLoginData"].json(),
                    R"({"title": "Bonus", "startDate": "20010909", "endDate": "20010912"})"));
  EXPECT_TRUE(Holds(JsonView(claimed)["bonusLoginData"]["rewards"]["2"].json(),
                    R"({"icon": {"iconType": 99, "iconID": "2"}})"));

  EXPECT_TRUE(Holds(Event(ann, "CHECK_NEW_DATE_LOGIN"), R"({"HaveBonusGet": false})"));
  // Asked again that day, the box counts as received, and is not given again.
  const Json again = Event(ann, "GetBonusLoginData");
  EXPECT_FALSE(HasKey(again, "todayClaimBonusData"));
  EXPECT_TRUE(Holds(again, R"({"receivedBonusData": ["1"]})"));
  EXPECT_FALSE(HasKey(Event(ann, "CLAIM_LOGIN"), "todayClaimBonusData"));

  // A later day asks the panel for its box; the event has no third.
  now += 24h;
  EXPECT_TRUE(Holds(Event(ann, "GetBonusLoginData"), R"({"receivedBonusData": ["1"]})"));
  now += 24h;
  EXPECT_TRUE(
      Holds(Event(ann, "CHECK_NEW_DATE_LOGIN"), R"({"HaveBonusLogin": true, "HaveBonusGet": false})"));
  now += 2 * 24h;
  EXPECT_TRUE(Holds(Event(ann, "CHECK_NEW_DATE_LOGIN"), R"({"HaveBonusLogin": false})"));
  EXPECT_TRUE(Holds(Record(ann), R"({"coin": 23})"));
}

TEST_F(RewardsTest, MissionsCountWhatTheServerSettledAndPayOncePerPeriod) {
  const Player bob = Guest();
  EXPECT_TRUE(
      Holds(Event(ann, "GET_DAILY_MISSION"), R"({"progress": {"2": [{"info": "", "progress": 0}]}})"));
  Play(ann, BattleMode::Casual, false);
  EXPECT_TRUE(
      Holds(Claim(ann, "CLAIM_DAILYMISSION", {1}), R"({"message": "MainScene/Mission_NotReached_Text"})"));
  Play(ann, BattleMode::Ranking, true);
  EXPECT_TRUE(
      Holds(Event(ann, "GET_DAILY_MISSION"), R"({"progress": {"2": [{"info": "", "progress": 2}]}})"));
  EXPECT_EQ(ErrorOf(Claim(bob, "CLAIM_DAILYMISSION", {1})), "not reached");
  EXPECT_EQ(ErrorOf(Claim(ann, "CLAIM_DAILYMISSION", {1, 5})), "unknown mission");

  const Json both = Event(ann, "CLAIM_RUNTIME_AND_DAILY_MISSION",
                          {{"IDLIST", JsonArray{Json(1)}}, {"RUNTIMEIDLIST", JsonArray{Json(1)}}});
  EXPECT_TRUE(Holds(First(both, "rewardList"), R"({"id": 1, "itemtype": 2, "quantity": 7})"));
  EXPECT_TRUE(Holds(First(both, "runtimeRewardList"), R"({"id": 1, "itemtype": 1, "quantity": 9})"));
  EXPECT_EQ(ErrorOf(Claim(ann, "CLAIM_DAILYMISSION", {1})), "already claimed");
  EXPECT_TRUE(Holds(Event(ann, "GET_DAILY_MISSION"), R"({"receivedDailyMission": [1]})"));
  EXPECT_TRUE(Holds(Event(ann, "GET_RUNTIME_MISSION"), R"({"receivedRuntimeMission": [1]})"));

  // Achievements count for all time, by champion where they ask for one.
  EXPECT_TRUE(Holds(
      Event(ann, "GET_ACHIEVEMENT"),
      R"({"progress": {"3": [{"info": "", "progress": 1}], "5": [{"info": "champ_0", "progress": 1}]}})"));
  EXPECT_EQ(Size(Claim(ann, "CLAIM_ACHIEVEMENT", {1, 2}), "rewardList"), 2u);

  // The next server day starts the daily missions over; the time-limited one ends with its span.
  now += 24h;
  EXPECT_TRUE(Holds(Event(ann, "GET_DAILY_MISSION"), R"({"receivedDailyMission": [],
                                                         "progress": {"2": [{"info": "", "progress": 0}]}})"));
  now += 48h;
  EXPECT_TRUE(Holds(Event(ann, "GET_RUNTIME_MISSION"), R"({"mission": []})"));
  EXPECT_TRUE(Holds(Record(ann), R"({"coin": 24, "crystal": 79, "dust": 5})"));
}

TEST_F(RewardsTest, MilestonesPayOnceTheirLevelOrRankIsReached) {
  EXPECT_EQ(ErrorOf(Claim(ann, "CLAIM_MILESTONE_PLAYERLEVEL", {1})), "not reached");
  Play(ann, BattleMode::Ranking, true);
  Play(ann, BattleMode::Ranking, true);
  EXPECT_TRUE(Holds(First(Claim(ann, "CLAIM_MILESTONE_PLAYERLEVEL", {1}), "rewardList"),
                    R"({"id": 1, "quantity": 11})"));
  EXPECT_TRUE(
      Holds(First(Claim(ann, "CLAIM_MILESTONE_RANKING", {1}), "rewardList"), R"({"id": 1, "quantity": 12})"));
  EXPECT_EQ(ErrorOf(Claim(ann, "CLAIM_MILESTONE_RANKING", {1})), "already claimed");
  EXPECT_TRUE(Holds(Event(ann, "GET_MILESTONE_DATA"),
                    R"({"receivedPlayerLevelMilestone": [1], "receivedRankMilestone": [1]})"));
}

TEST_F(RewardsTest, RankedExperienceFillsTheTrackWhichAResetEmptiesForCrystals) {
  const auto claim = [&](int step, int season = 1) {
    return Event(ann, "Claim_Exp_Reward", {{"season", season}, {"rewardID", step}});
  };
  Play(ann, BattleMode::Casual, true);
  EXPECT_TRUE(Holds(Event(ann, "Get_Exp_Reward_Season"), R"({"expRewardData": {"exp": 0, "claimed": []}})"));
  Play(ann, BattleMode::Ranking, true);
  EXPECT_TRUE(Holds(Part(Event(ann, "Get_Exp_Reward_Season"), "season"),
                    R"({"season": 1, "resetCost": 50, "nameKey": "Track"})"));
  EXPECT_EQ(ErrorOf(claim(2)), "not reached");
  EXPECT_EQ(ErrorOf(claim(1, 2)), "season over");
  EXPECT_EQ(ErrorOf(claim(1)), "");
  EXPECT_EQ(ErrorOf(claim(1)), "already claimed");

  EXPECT_TRUE(Holds(Event(ann, "Reset_Exp_Reward_Season", {{"season", 1}}), R"({"updatedCurrency": 20})"));
  EXPECT_TRUE(Holds(Event(ann, "Get_Exp_Reward_Season"), R"({"expRewardData": {"exp": 0, "claimed": []}})"));
  EXPECT_EQ(ErrorOf(claim(1)), "not reached");
  Play(ann, BattleMode::Ranking, true);
  EXPECT_EQ(ErrorOf(claim(1)), "");
  EXPECT_EQ(ErrorOf(Event(ann, "Reset_Exp_Reward_Season", {{"season", 1}})), "not enough crystals");
  EXPECT_TRUE(Holds(Record(ann), R"({"crystal": 20})"));
}

// Each kind of claim, cut short at each of its writes, is whole or absent, with its book in order.
TEST(RewardsCrashTest, EveryKindOfClaimIsWholeOrAbsentAfterAKill) {
  const std::string deviceId = protocol::NewSecret();
  const auto win = [](BackendBench& bench, const Player& player) {
    bench.StartMatch(player, 2, "SinglePlay_1");
    bench.Event(player, "UpdatePlayerAfterBattle_2",
                {{"gameID", "SinglePlay_1"}, {"isWin", 1}, {"myChampID", "champ_0"}, {"silverCoin", 0}});
  };
  const struct {
    const char* key;
    JsonObject attributes;
    int wins = 0;
  } claims[] = {
      {"CLAIM_GIFT_AND_USERGIFT_V2",
       {{"GIFTIDLIST", JsonArray{Json(1), Json(2)}}, {"USERGIFTIDLIST", JsonArray{}}}},
      {"CLAIM_LOGIN", {}},
      {"GetBonusLoginData", {}},
      {"CLAIM_RUNTIME_AND_DAILY_MISSION",
       {{"IDLIST", JsonArray{}}, {"RUNTIMEIDLIST", JsonArray{Json(1)}}},
       1},
      {"CLAIM_ACHIEVEMENT", {{"IDLIST", JsonArray{Json(1), Json(2)}}}, 1},
      {"CLAIM_MILESTONE_RANKING", {{"IDLIST", JsonArray{Json(1)}}}, 2},
      {"Claim_Exp_Reward", {{"season", 1}, {"rewardID", 1}}, 1},
      {"Reset_Exp_Reward_Season", {{"season", 1}}, 1},
      {"UpdatePlayerAfterBattle_2",
       {{"gameID", "SinglePlay_1"}, {"isWin", 1}, {"myChampID", "champ_0"}, {"silverCoin", 0}}},
  };
  for (const auto& claim : claims) {
    SCOPED_TRACE(claim.key);
    const int kills = CrashAtEachWrite({
        .prepare =
            [&](BackendBench& bench) {
              const Player player = bench.Guest(deviceId);
              for (int won = 0; won < claim.wins; ++won) win(bench, player);
              bench.StartMatch(player, 2, "SinglePlay_1");
            },
        .request =
            [&](BackendBench& bench, const std::function<void()>& arm) {
              const Player player = bench.Guest(deviceId);
              arm();
              EXPECT_EQ(ErrorOf(bench.Event(player, claim.key, claim.attributes)), "");
            },
    });
    EXPECT_GE(kills, 3);
  }
}

}  // namespace
}  // namespace gemward::server
