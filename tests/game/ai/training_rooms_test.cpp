#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_room_data.h"
#include "game/ai/bot/card_metadata.h"
#include "game/ai/v1/bot_ai_controller.h"
#include "game/ai/v2/bot_config.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/loaders/group_bot_match_data.h"
#include "game/match/loaders/random_bot_match_data.h"
#include "game/match/loaders/story_game_loader.h"
#include "game/match/player_info.h"
#include "support/match/table.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

using bot::BotRoomData;

// What a player could have built: a full deck of collectable cards, three of each at most, of no more natures
// than its champion allows.
void ExpectAPlayersDeck(const SinglePlayRoomData& room) {
  const PresetPlayerData& bot = *room.opponentPlayerData;
  SCOPED_TRACE(room.assetName);
  const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(bot.championId);
  ASSERT_TRUE(champion);
  EXPECT_EQ(std::ssize(bot.deckCardIdList), GameConfigData::Get().maxCardInDeck);
  std::map<std::string, int> copies;
  std::set<CardData::Nature> natures;
  for (const std::string& id : bot.deckCardIdList) {
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(id);
    ASSERT_TRUE(card && card->collectable) << id;
    EXPECT_LE(++copies[id], 3) << id;
    natures.insert(card->nature);
  }
  EXPECT_LE(std::ssize(natures), champion->noOfNature);
}

TEST(TrainingRoomsTest, EveryRoomIsABotWithAPlayersDeck) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  const Bundle& bundle = *PackedBundles().at("main_scene_asset");
  const auto training = bundle.LoadData<GroupBotMatchData>("TrainingBotMatchData");
  const auto matchmaking = bundle.LoadData<RandomBotMatchData>("CasualBotMatchData");
  ASSERT_TRUE(training && matchmaking);
  EXPECT_GE(training->botMatchDataOptions.size(), 6);
  for (const auto* options : {&training->botMatchDataOptions, &matchmaking->botMatchDataOptions}) {
    for (const GroupBotMatchData::BotMatchDataOption& option : *options) {
      const SinglePlayRoomData* room = option.roomData.get();
      ASSERT_TRUE(room);
      SCOPED_TRACE(room->assetName);
      // A computer of one of the kinds, with all that it needs to play.
      const auto* profiled = dynamic_cast<const BotRoomData*>(room);
      const auto* scripted = dynamic_cast<const v1::BotRoomData*>(room);
      const auto* scored = dynamic_cast<const v2::BotRoomData*>(room);
      EXPECT_TRUE((profiled && profiled->botPlayProfile && profiled->deckMetadata) ||
                  (scripted && scripted->opponentAI) ||
                  (scored && scored->GetBotData() && scored->GetBotData()->botAiProfile));
      EXPECT_GT(option.value, 0);
      ExpectAPlayersDeck(*room);
    }
  }
}

// A card that chooses its target on either side would go at the bot's own creatures as often as at the
// player's, unless the bot's metadata aims it.
bool ChoosesOnEitherSide(const CardData& card) {
  return std::ranges::any_of(card.skillList, [](const SkillDataPtr& skill) {
    const bool onPlay =
        skill->triggerType == TriggerType::None || skill->triggerType == TriggerType::CardPlay_ThatMinion;
    return onPlay && skill->selectMethod == SkillData::SelectMethod::Choose &&
           skill->side == SkillData::Side::All;
  });
}

TEST(TrainingRoomsTest, TheBotAimsEveryCardOfItsDeckAndOfTheSampleDecksThatCouldHitEitherSide) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  std::set<std::string> sampleCards;
  for (const JsonView deck : JsonView(PackedServerContent())["sample_decks"]["decks"].Items()) {
    for (const auto& [cardId, copies] : deck["cards"].Entries()) sampleCards.emplace(cardId);
  }
  const auto training =
      PackedBundles().at("main_scene_asset")->LoadData<GroupBotMatchData>("TrainingBotMatchData");
  ASSERT_TRUE(training);
  for (const GroupBotMatchData::BotMatchDataOption& option : training->botMatchDataOptions) {
    // Only the full play profile aims by that metadata.
    const auto room = std::dynamic_pointer_cast<BotRoomData>(option.roomData);
    if (!room) continue;
    ASSERT_TRUE(room->deckMetadata);
    SCOPED_TRACE(room->assetName);
    std::set<std::string> cards = sampleCards;
    cards.insert(room->opponentPlayerData->deckCardIdList.begin(),
                 room->opponentPlayerData->deckCardIdList.end());
    for (const std::string& id : cards) {
      const CardDataPtr card = CardDataManager::instance->GetCardDataById(id);
      ASSERT_TRUE(card) << id;
      if (ChoosesOnEitherSide(*card)) EXPECT_TRUE(room->deckMetadata->GetCardMetadata(id)) << id;
    }
  }
}

// As the main menu starts training: a room drawn from the table, whose bot then plays its turn.
TEST(TrainingRoomsTest, ATrainingMatchIsPlayedAgainstABotOfTheTable) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  Client& client = table.ClientOf(Side::Mine);
  DeckInfo deck;
  deck.champId = "champ_0";
  deck.deckCardsId.assign(GameConfigData::Get().maxCardInDeck, "r_8");
  Node::Create("Loader").Add<StoryGameLoader>().LoadTrainingBotMatch(deck);
  client.WaitFor("ConfirmHand");
  client.Tap("ConfirmHand");
  table.Settle();
  EXPECT_EQ(GameRoomManager::instance->roomGameMode, GameRoomManager::GameMode::Training);

  const int round = GameSceneMgr::instance->GetRoundNum();
  const int gems = GameSceneMgr::instance->info(Side::Enemy).GetMaxManaCount();
  table.PlayerOf(Side::Mine).EndTurn();
  world.RunUntil([&] { return table.SeatToAct() == Side::Mine; }, "the bot's turn");
  EXPECT_EQ(GameSceneMgr::instance->GetRoundNum(), round + 2);
  // With two cards in hand or more, a bot of the table adds a gem early in the match.
  EXPECT_EQ(GameSceneMgr::instance->info(Side::Enemy).GetMaxManaCount(), gems + 1);
}

}  // namespace
}  // namespace gemward
