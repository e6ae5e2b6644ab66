/*
 * Follows a player's saved state through server records, rewards, decks and the battle
 * configuration. The tests write to the profile, the save manager or the configuration manager,
 * which all belong to one client, and then read the derived values such as level, rank or stamina.
 * Most need no loaded content. Where card ids are checked against real cards, the start-up data
 * has to be loaded first.
 */
#include "game/data/cards/card_data_manager.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/managers_test.h"
#include "game/data/profile/game_save_manager.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Pair;

class ProfileTest : public ManagersTest {
 protected:
  static GameSaveManager& save() { return *GameSaveManager::instance; }
  static PlayerProfile& profile() { return save().playerProfile; }
  static ConfigDataManager& config() { return *ConfigDataManager::instance; }

  static bool Fill(std::string_view record) {
    const Json json = ParseJson(record).value();
    return profile().SetPlayerInfoByGSData(json, true);
  }
};

TEST_F(ProfileTest, ARecordKeepsSomeAbsentValuesAndResetsOthers) {
  // The dust of 12000 is cut to the limit of 10000, and lastSeen goes from milliseconds to whole
  // seconds, so 1999 becomes 1. In ownedItem the outer key is the item type, 9 for Icon, and the
  // inner one the item id.
  ASSERT_TRUE(Fill(
      R"({"exp":0,"rankScore":0,"ingameID":42,"coin":7,"dust":12000,"tutorialState":3,"lastSeen":1999,"ownedItem":{"9":{"2":5}}})"));
  EXPECT_EQ(profile().GetItemQuantity(ItemType::Icon, 2), 5);
  EXPECT_EQ(profile().GetPlayerDust(), 10000);
  EXPECT_EQ(profile().lastSeen, 1);
  // This record lacks rankScore and is refused as a whole: the 99 coins are not taken, as the 7
  // further down shows.
  EXPECT_FALSE(Fill(R"({"exp":0,"ingameID":1,"coin":99})"));
  // A valid record without the optional fields keeps the coins but sets the tutorial state to 0
  // and empties the items.
  ASSERT_TRUE(Fill(R"({"exp":0,"rankScore":0,"ingameID":42})"));
  EXPECT_EQ(profile().playerCoin, 7);
  EXPECT_EQ(profile().tutorialState, 0);
  EXPECT_EQ(profile().GetItemQuantity(ItemType::Icon, 2), 0);

  profile().SetCurrentChoosingDeckID("deck_1");
  // After the relaunch the managers are made anew, so the id and the chosen deck must come from
  // what was stored. The id is padded to nine digits.
  client.Relaunch();
  MakeManagers();
  EXPECT_EQ(save().GetMyPlayerInGameIDString(), "000000042");
  EXPECT_EQ(profile().currentChoosingDeckID, "deck_1");
}

TEST_F(ProfileTest, LevelsAddUpTheirNeedsAndRanksHaveThresholds) {
  // The needs for each level add up: level 2 starts at 100, level 3 at 100 + 150 = 250 and level 4
  // at 450. With 260 the player is 10 into level 3. At the top level there is nothing left to
  // fill, which is reported as -1.
  config().SetEXPDataDic({{1, 0}, {2, 100}, {3, 150}, {4, 200}});
  // Rank scores, unlike levels, are thresholds and are not summed: 180 lies 80 above the 100 of
  // rank 2.
  config().SetRankDataDic({{1, 0, 0, 5}, {2, 100, 2, 3}, {3, 250, 7, 6}});
  for (const auto& [exp, level, within] : {std::tuple(99, 1, 99), {100, 2, 0}, {260, 3, 10}, {450, 4, -1}}) {
    profile().SetTotalEXP(exp);
    EXPECT_EQ(std::pair(profile().playerLv, profile().GetPlayerCurrentLevelEXP()), std::pair(level, within));
  }
  profile().SetRankScore(250);
  EXPECT_EQ(profile().GetPlayerPointInRank(), -1);
  profile().SetRankScore(180);
  EXPECT_EQ(config().GetRankText(profile().playerRank), "Bronze III");
  EXPECT_EQ(profile().GetPlayerPointInRank(), 80);
  EXPECT_EQ(profile().GetHighestPlayerRank(), 3);
  // A lower score leaves the highest rank at 3. With the extra argument true, the highest rank
  // drops to the current one.
  profile().SetRankScore(180, true);
  EXPECT_EQ(profile().GetHighestPlayerRank(), 2);
}

TEST_F(ProfileTest, AStepOfStaminaThatHasBegunCountsAsMissing) {
  // One point takes 600 seconds, and the time left is rounded up to whole steps: 1 and 600 seconds
  // both lack one point of 100, and 601 lacks two.
  for (const auto& [secondsLeft, stamina] : {std::pair(0, 100), {1, 99}, {600, 99}, {601, 98}}) {
    profile().staminaRecoverTime = Common::GetCurrentTimestamp() + secondsLeft;
    EXPECT_EQ(profile().GetPlayerCurrentStamina(), stamina);
  }
}

TEST_F(ProfileTest, ANameCannotAddFieldsToWhatTheOpponentReads) {
  profile().playerInGameID = 7;
  profile().playerTier = PlayerProfile::PlayerTier::GOLD;
  profile().playerName = "Ann;ID:9";
  profile().aliasID1 = "S_4";
  // The text separates fields by ';' and keys by ':', so both signs are dropped from the name.
  // Kept, they would let "Ann;ID:9" pass for a second ID field.
  EXPECT_EQ(profile().OutputString(), "ID:7;TIER:4;DIV:0;NAME:AnnID9;TITLE:S_4,S_0,S_0;CARDBACK:0;");

  PlayerProfile opponent;
  // The added fields have no value, no number, an unknown tier and a number too large for an int.
  // Each is skipped, and the values read before them remain.
  opponent.Parse(profile().OutputString() + "ID;DIV:x;TIER:99;CARDBACK:99999999999;");
  EXPECT_EQ(opponent.OutputString(), profile().OutputString());
}

TEST_F(ProfileTest, NobodyHoldsMoreCopiesThanMayBeOwned) {
  profile().ownedCardData = {{"r_1", 5}, {"r_1_g", 2}, {"unknown", 1}};
  LoadStartUpData();
  save().AddOwnCard("r_1_g", 2);
  save().AddOwnCard("r_2", 5);
  // The limit of 3 holds for the plain and the gold version separately: 5 falls to 3, and 2 + 2
  // for "r_1_g" also ends at 3. The id without a card is dropped.
  EXPECT_THAT(save().GetOwnedCardDict(), ElementsAre(Pair("r_1", 3), Pair("r_1_g", 3), Pair("r_2", 3)));
}

TEST_F(ProfileTest, SampleDecksComeFirstAndAnIdIsSavedOnce) {
  const auto deck = [](std::string id, std::string name) {
    return std::make_shared<DeckInfo>(DeckInfo{.deckId = id, .deckName = name});
  };
  save().SaveToDeckInfoList(deck("own", "first"));
  save().SaveToDeckInfoList(deck("own", "second"));
  save().sampleDeckInfoList = {deck("sample", "sample")};
  EXPECT_EQ(save().GetDeckInfoList().size(), 2);
  // Saving under a known id changes nothing, so the first name stays. Replacing a deck takes the
  // override call below.
  EXPECT_EQ(save().GetDeckInfoList().back()->deckName, "first");
  save().OverrideDeckInfoList(deck("own", "third"));
  EXPECT_EQ(save().GetSpecificDeckInfo("own")->deckName, "third");
  save().RemoveFromDeckInfoList("own");
  // A lookup that finds nothing still returns a deck that can be read, with an empty id.
  EXPECT_EQ(save().GetSpecificDeckInfo("own")->deckId, "");
}

TEST_F(ProfileTest, CurrencyRewardsReachTheProfileOnlyThroughWhoeverShowsThem) {
  const Json json =
      ParseJson(
          R"([{"itemtype":2,"quantity":"30"},{"itemtype":2,"quantity":5},{"itemtype":9,"itemID":4,"quantity":1}])")
          .value();
  const std::vector<RewardData> rewards = RewardData::ListFromJson(json);
  // Nobody listens yet, so the coins go nowhere, while the icon is added to the profile directly.
  Common::UpdateLocalData(rewards);
  EXPECT_EQ(profile().playerCoin, 0);
  EXPECT_EQ(profile().GetItemQuantity(ItemType::Icon, 4), 1);

  // The listener assigns the total instead of adding to it, so 35 shows that the last call carried
  // the sum of 30, sent as text, and 5.
  Common::onCurrencyGained->Add(save(), [](ItemType, int total) { profile().playerCoin = total; });
  Common::UpdateLocalData(rewards);
  EXPECT_EQ(profile().playerCoin, 35);
}

TEST_F(ProfileTest, ARewardBoxTakesNumbersForTextsAndCountsDownToItsExpiry) {
  const Json json = {{"icon", {{"iconType", 99}, {"iconID", 3}}},
                     {"reward", JsonArray{JsonObject{{"expire", Common::GetCurrentTimestamp() + 3600}}, 7}}};
  RewardBoxData box;
  // The numeric icon id is turned into text, and the bare 7 in the reward list is skipped because
  // it is not an object. The remaining time is the expiry minus the present time, in seconds.
  box.Setup(json);
  EXPECT_EQ(box.icon.iconID, "3");
  ASSERT_EQ(box.reward.size(), 1);
  EXPECT_EQ(box.reward[0].remainTime, 3600);
}

TEST_F(ProfileTest, ASpanShowsInFullOrByItsLargestUnit) {
  EXPECT_EQ(Common::GetRemainTimeText(26h + 3min + 4s, true), "1d 02:03:04");
  EXPECT_EQ(Common::GetRemainTimeText(0s, true), "00:00:00");
  // The short form rounds down to its largest unit, so 119 minutes show as one hour, but it never
  // falls below one minute, not even for a span that has run out.
  for (const auto& [span, text] :
       {std::pair<Common::Span, const char*>(49h, "2d"), {119min, "1h"}, {59s, "1m"}, {-2h, "1m"}})
    EXPECT_EQ(Common::GetRemainTimeText(span, false), text);
}

TEST_F(ProfileTest, TheBattleConfigurationIsTakenWholeOrNotAtAll) {
  JsonObject sent = JsonView(PackedServerContent())["battle"]["shared"].json().as_object();
  sent["dustRate"] = {{"0", 1}, {"1", 2}, {"3", 4}};
  sent["silverCoinCasual"] = JsonObject{{"2", 7}};
  sent["ranking"] = 0;
  // Each Json is a copy of the object at that moment, so the later edits to the working object
  // leave the earlier replies as they were.
  const Json whole = sent;
  sent.erase("snapshotVersion");
  const Json lacking = sent;

  // The incomplete reply goes first, while the configuration is still untouched. The zero after it
  // proves that no part was taken before the missing field was noticed.
  EXPECT_FALSE(config().SetBattleConfig(lacking));
  EXPECT_EQ(config().winBattleEXP, 0);
  ASSERT_TRUE(config().SetBattleConfig(whole));
  EXPECT_EQ(config().rarityDustDic.size(), 2);
  // Key "2" stands for SuperRare. The amount applies to single battles, and a story battle gives
  // 0.
  EXPECT_EQ(config().GetMinionCoinAmount(BattleMode::Single, CardData::Rarity::SuperRare), 7);
  EXPECT_EQ(config().GetMinionCoinAmount(BattleMode::Story, CardData::Rarity::SuperRare), 0);
  EXPECT_TRUE(GameConfigData::Get().isDisabledRanking);

  // What a later reply leaves out of the optional values stays as the earlier one had it.
  sent = whole.as_object();
  sent["disableCardList"] = JsonArray{"r_1"};
  sent["matchingRanges"] = JsonArray{JsonObject{{"time", 0}, {"range", 77}}};
  const Json withLists = sent;
  ASSERT_TRUE(config().SetBattleConfig(withLists));
  for (const char* key : {"disableCardList", "matchingRanges", "ranking", "gameMaxSilverCoin"})
    sent.erase(key);
  const Json withoutThem = sent;
  ASSERT_TRUE(config().SetBattleConfig(withoutThem));
  EXPECT_THAT(CardDataManager::instance->disableCardList, ElementsAre("r_1"));
  EXPECT_THAT(config().matchingRange, ElementsAre(Pair(0, 77)));
  EXPECT_TRUE(GameConfigData::Get().isDisabledRanking);
  EXPECT_EQ(config().gameMaxSilverCoin, whole.at("gameMaxSilverCoin"));
}

TEST_F(ProfileTest, AnotherVisitToTheTitleMakesOnlyTheManagersThatAreMissing) {
  profile().playerCoin = 5;
  const int managerCount = Scenes::Get().persistentRoot().childCount();
  // One manager is destroyed so that the loader has something to replace. The coins and the
  // unchanged number of children show that the others were neither remade nor doubled.
  CardDataManager::instance->node().DestroyImmediate();
  MakeManagers();
  EXPECT_TRUE(CardDataManager::instance);
  EXPECT_EQ(profile().playerCoin, 5);
  EXPECT_EQ(Scenes::Get().persistentRoot().childCount(), managerCount);
}

}  // namespace
}  // namespace gemward
