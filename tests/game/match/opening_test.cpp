/*
 * Starts matches from chosen decks, presets and rooms and checks the state they open in: shields,
 * hands, what is left of the decks, and whose turn it is. Other tests take the intro and the turn
 * banner away, resize the screen, or keep the backend from taking a bot match. A world and its
 * table come first, then the match is started through the table or through StoryGameLoader, and
 * the scene manager of the client in use is read once things have settled.
 */
#include <gmock/gmock.h>

#include <set>

#include "engine/core/device.h"
#include "engine/motion/animator.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "game/ai/single_play_room_data.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/announcement.h"
#include "game/match/hud/champ_intro.h"
#include "game/match/loaders/group_bot_match_data.h"
#include "game/match/loaders/story_game_loader.h"
#include "game/match/player_info.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Ids = std::vector<std::string>;
using PlayerData = GameRoomManager::PlayerData;
using testing::ElementsAre;

PlayerData PlayerWith(Ids deck) { return {0, {}, "champ_0", std::move(deck)}; }

// Reads the client in use, in the order the cards are held; the tests compare that order too.
std::vector<int> HandIds(Side side) {
  std::vector<int> ids;
  for (const Ref<Card>& card : GameSceneMgr::instance->hand(side).cards())
    ids.push_back(card->cardUniqueId());
  return ids;
}

// Takes away the canvas that holds the component, as if it had not loaded.
void Unload(Component& part) {
  // Climbs to the direct child of the scene manager's node, so the component has to sit somewhere
  // below that node for the walk to end.
  Ref<Node> canvas = part.node();
  while (canvas->parent() != GameSceneMgr::instance->node()) canvas = canvas->parent();
  // Destroyed at once, so the match does not get another step with the canvas, and whatever else
  // stood on it goes too.
  canvas->DestroyImmediate();
}

// Both players keep their hands, and the first ends its turn.
void PlayTwoTurns(World& world, Table& table) {
  for (Client* client : table.clients()) {
    client->WaitFor("ConfirmHand");
    client->Tap("ConfirmHand");
  }
  table.Settle();
  EXPECT_EQ(table.SeatToAct(), Side::Mine);

  table.ClientOf(Side::Mine).Tap("EndTurnButton");
  world.RunUntil([&] { return table.SeatToAct() == Side::Enemy; }, "the second turn");
  table.Settle();
  // The comma puts Use() before the read, so each pass checks the round of its own client.
  for (Client* client : table.clients()) EXPECT_EQ((client->Use(), GameSceneMgr::instance->roundNum), 2);
}

// The player's own side is left unset: a test either fills myPlayerData or passes a deck to
// FillRoom.
std::shared_ptr<SinglePlayRoomData> IdleBotRoom() {
  auto room = std::make_shared<SinglePlayRoomData>();
  room->opponentPlayerData = std::make_shared<PresetPlayerData>();
  room->opponentPlayerData->championId = "champ_0";
  room->opponentPlayerData->deckCardIdList = Ids(20, "r_1");
  return room;
}

DUEL_SUITE(OpeningTest, kBothForms);

TEST_P(OpeningTest, TheSecondPlayerGetsAShieldMoreAndTheFirstDrawsFirst) {
  World world;
  Table table(world, GetParam());
  // Each deck repeats a single card, so the expected shield lists hold however the decks are
  // shuffled.
  table.Start({.players = {PlayerWith(Ids(20, "r_1")), PlayerWith(Ids(20, "g_1"))}, .first = Side::Enemy});
  table.Settle();

  table.ClientOf(Side::Mine);
  const GameSceneMgr& match = *GameSceneMgr::instance;
  EXPECT_EQ(match.roundNum, 1);
  EXPECT_EQ(match.turnOwner(), Side::Enemy);
  EXPECT_EQ(match.info(Side::Enemy).GetShieldCardIdList(), Ids(2, "g_1"));
  EXPECT_EQ(match.info(Side::Mine).GetShieldCardIdList(), Ids(3, "r_1"));
  // Unique ids follow the dealing: 0 to 4 go to the first player, 5 to 9 to the second, and 10 is
  // the card drawn for the first turn.
  EXPECT_THAT(HandIds(Side::Enemy), ElementsAre(0, 1, 2, 3, 4, 10));
  EXPECT_THAT(HandIds(Side::Mine), ElementsAre(5, 6, 7, 8, 9));
  for (const Side side : kSides) {
    // Both decks come to the same count by different ways: 20 cards less 2 shields, 5 dealt and 1
    // drawn, and 20 less 3 shields and 5 dealt.
    EXPECT_EQ(match.deck(side).GetRemainingCardCount(), 12);
    EXPECT_EQ(match.info(side).GetDeckCardCount(), 12);
  }
}

TEST_P(OpeningTest, WithoutItsIntroAndTurnBannerAMatchStillStartsAndTurns) {
  for (const bool isCanvasMissing : {true, false}) {
    SCOPED_TRACE(isCanvasMissing ? "without the canvases" : "without their clips");
    World world;
    Table table(world, GetParam());
    table.Open({.players = {PlayerWith(Ids(20, "r_1")), PlayerWith(Ids(20, "g_1"))}});
    for (Client* client : table.clients()) {
      world.RunUntil(
          [client] { return client->Use(), GameSceneMgr::instance && GameSceneMgr::instance->champIntro; },
          "the intro");
      Component& intro = *GameSceneMgr::instance->champIntro;
      Component& banner = *GameSceneMgr::instance->node().GetInChildren<Announcement>();
      for (Component* part : {&intro, &banner}) {
        // Either the whole canvas goes or just the Animator on the part's node; in the second case
        // the part is there but has nothing to play its clip.
        isCanvasMissing ? Unload(*part) : part->node().Get<Animator>()->Remove();
      }
    }
    PlayTwoTurns(world, table);
  }
}

// A window that turns from wide to square and back: the board picture keeps covering it and never shrinks.
TEST(BoardBackgroundTest, TheBoardPictureCoversTheWindowAsItGrows) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  table.Start({.players = {PlayerWith(Ids(20, "r_1")), PlayerWith(Ids(20, "g_1"))}});
  Client& client = table.ClientOf(Side::Mine);
  const Ref<Node> picture = client.WaitFor("Background").Find("StaticBg/Bg");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), Vec2(1920, 1080));
  for (const Vec2 screen : {Vec2(1024, 768), Vec2(1600, 900)}) {
    client.Use();
    Screen::Get().size = screen;
    world.Run(0.1);
    // At 1024 x 768 a width of 1920 needs a height of 1920 * 768 / 1024 = 1440. At 1600 x 900 a
    // height of 1080 would do, but the picture keeps the larger size.
    EXPECT_EQ(picture->size(), Vec2(1920, 1440)) << "at " << screen.x << " x " << screen.y;
  }
}

// A notched phone held either way round: the corner buttons keep clear of the notch.
TEST(BoardBackgroundTest, TheCornerButtonsKeepClearOfANotch) {
  World world({.screenSize = {2340, 1080}});
  Table table(world, DuelForm::AgainstBot);
  table.Start({.players = {PlayerWith(Ids(20, "r_1")), PlayerWith(Ids(20, "g_1"))}});
  table.ClientOf(Side::Mine);
  const Node& button = *GameSceneMgr::instance->overlayButtonCanvas()->node().Find("MenuButton");
  const auto rightEdge = [&] { return Canvas::LocalToScreen(button, button.rect().max).x; };
  const float atTheEdge = rightEdge();
  // The left inset must not move a button on the right, and with no insets it must return to where
  // it began, which shows that shifts do not add up.
  for (const Insets insets : {Insets{.right = 117}, Insets{.left = 117}, Insets{}}) {
    Screen::Get().safeInsets = insets;
    world.Run(0.1);
    EXPECT_NEAR(rightEdge(), atTheEdge - insets.right, 0.5) << "with " << insets.right << " on the right";
  }
}

TEST(PresetOpeningTest, PresetsComeBeforeTheDeckAndTheirSurplusGoesUnderIt) {
  const auto room = IdleBotRoom();
  room->whoPlayFirst = GameRoomManager::WhoPlayFirstMode::FirstPlayer;
  room->opponentPlayerInitHp = 12;
  PresetPlayerData& mine = *(room->myPlayerData = std::make_shared<PresetPlayerData>());
  mine.championId = "champ_0";
  mine.deckCardIdList = {"r_2", "g_1", "g_1"};
  // With the deck left unshuffled, its order decides which card becomes a shield, which is drawn
  // and which stays.
  mine.blockShuffleDeck = mine.skipChangeStartingHand = mine.overrideHandCount = true;
  mine.presetShieldIdList = {"", "r_1", "w_5"};
  mine.presetHandCardIdList = Ids(6, "r_1");
  World world;
  Table table(world, DuelForm::AgainstBot);
  // No deck is passed, because the room already holds the player's preset one. The room is filled
  // before the scene is loaded.
  StoryGameLoader::FillRoom(GameRoomManager::GameMode::Training, room, nullptr);
  StoryGameLoader::LoadGameScene();
  table.Settle();

  const GameSceneMgr& match = *GameSceneMgr::instance;
  // Going first, the player has two shields: r_2 from the top of the deck and the preset r_1. The
  // surplus w_5 goes under the two g_1 that are left, and the first turn then draws one of those.
  EXPECT_THAT(match.info(Side::Mine).GetShieldCardIdList(), ElementsAre("r_2", "r_1"));
  EXPECT_THAT(match.deck(Side::Mine).GetDeckCardsIdList(), ElementsAre("g_1", "w_5"));
  // Six preset cards and the one drawn make seven. Ids 5 to 9 belong to the opponent's hand, so
  // the sixth preset card gets 10 and the draw 11.
  EXPECT_THAT(HandIds(Side::Mine), ElementsAre(0, 1, 2, 3, 4, 10, 11));
  EXPECT_EQ(match.champion(Side::Enemy).GetHp(), 12);
}

// The game's own tries are told apart by their ids: the client library goes on sending one whose outcome is
// in doubt under its id, which is not a try of the game's.
TEST(MatchStartTest, ABotMatchThatTheBackendNeverTakesIsCalledOff) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  Client& client = table.ClientOf(Side::Mine);
  std::set<std::string> tries;
  client.connection().Lose([&tries](net::Direction, net::Endpoint, const net::Message& message) {
    const bool isUpdate = JsonView(message.body)["key"].String() == "UpdatePlayerBeforeBattle";
    if (isUpdate) tries.insert(JsonView(message.body)["requestId"].String());
    return isUpdate;
  });
  const DeckInfo deck{.champId = "champ_0", .deckCardsId = Ids(20, "r_1")};
  StoryGameLoader::FillRoom(GameRoomManager::GameMode::Casual, IdleBotRoom(), &deck);
  StoryGameLoader::LoadGameScene();

  client.WaitFor("@GameScene/GameCantStart_text");
  // Counted at the moment the match is called off and again after a further wait: equal counts
  // mean that no try is made later. The lower bound makes sure that a try was lost at all.
  const size_t triesUntilCalledOff = tries.size();
  world.Run(30);
  EXPECT_GE(tries.size(), 1u);
  EXPECT_EQ(tries.size(), triesUntilCalledOff);
  EXPECT_EQ(GameSceneMgr::instance->myGameState, GameSceneMgr::GameState::EndGame);
  // A match that is called off ends without a verdict, so the result stays empty.
  EXPECT_FALSE(GameSceneMgr::instance->finalResult);
}

TEST(BotDrawTest, RoomsAreDrawnByWeight) {
  World world;
  world.AddClient({.launch = false});
  GroupBotMatchData group;
  group.botMatchDataOptions = {{1, IdleBotRoom()}, {0, IdleBotRoom()}, {1, IdleBotRoom()}};
  std::map<std::shared_ptr<SinglePlayRoomData>, int> draws;
  // Counted by pointer, so the three rooms stay apart although their contents are alike.
  for (int i = 0; i < 400; ++i) ++draws[group.GetBotMatchData()];

  // Weights 1, 0 and 1 share 400 draws as 200, 0 and 200. The standard deviation is sqrt(400 * 0.5
  // * 0.5) = 10, so a margin of 40 is four of them and a fair draw hardly ever leaves it.
  EXPECT_NEAR(draws[group.botMatchDataOptions[0].roomData], 200, 40);
  EXPECT_EQ(draws[group.botMatchDataOptions[1].roomData], 0);
  EXPECT_NEAR(draws[group.botMatchDataOptions[2].roomData], 200, 40);
}

}  // namespace
}  // namespace gemward
