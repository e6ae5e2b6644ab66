#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/profile/player_detail_popup.h"
#include "game/menus/profile/player_tier_badge.h"
#include "game/menus/rewards/missions/challenge_tab.h"
#include "game/menus/rewards/missions/milestone_tab.h"
#include "services/backend/backend_client.h"
#include "services/services.h"
#include "support/placement.h"
#include "support/reward_steps.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

// The row of a list of the title editor that shows this word.
Node& Word(Client& client, const std::string& list, const std::string& word) {
  for (const Ref<Node>& row : client.WaitFor(list + "/Viewport/Content").children())
    if (row->GetInChildren<Text>()->text() == word) return *row;
  throw HarnessError("no such word");
}

// How far a word lies from the middle of the editor's lens, up or down, on the screen.
float FromLens(Client& client, const Node& word) {
  const auto middle = [](const Node& node) { return Canvas::LocalToScreen(node, node.rect().center()).y; };
  return std::abs(middle(word) - middle(client.WaitFor("AliasListPopup/Box/Lens")));
}

class ProfileViewTest : public testing::Test {
 protected:
  World world;
  Client& player = world.AddClient({.launch = false});

  void SetUp() override { EnterMainMenu(player, "Ann"); }
};

TEST_F(ProfileViewTest, AChosenTitleIsSavedAndShownInTheProfileAndTheHeader) {
  player.Tap("ProfileButton");
  player.Tap(player.WaitFor("Left/Title"));
  player.WaitFor("AliasListPopup/Confirm");
  player.world().Run(1);
  // The right half's box has the menu's own panel picture.
  EXPECT_EQ(player.Find("PlayerProfile_View/Right")->Get<Image>()->sprite->name(), "UI_menuBG");
  EXPECT_LT(FromLens(player, Word(player, "First", "None")), 1);
  // The rule between the middle list's connecting words and its subjects lies in the gap above the first
  // subject, clear of both words.
  {
    player.Use();
    const Node& rule = *player.Find("AliasListPopup")->Find("BreakLine");
    const Node& below = Word(player, "Middle", "Ember");
    const Node& above = Word(player, "Middle", "of the");
    const auto screenY = [](const Node& node, float y) { return Canvas::LocalToScreen(node, {0, y}).y; };
    EXPECT_EQ(rule.parent().get(), &below);
    EXPECT_GE(screenY(rule, rule.rect().min.y), screenY(below, below.rect().max.y));
    EXPECT_LE(screenY(rule, rule.rect().max.y), screenY(above, above.rect().min.y));
  }
  // Each word tapped comes to the lens, the last of a list and one between the first and the last alike.
  for (const auto& [list, word] : {std::pair{"First", "Wanderer"}, {"Middle", "of the"}, {"Last", "Ember"}}) {
    player.Tap(Word(player, list, word));
    player.world().Run(1);
    EXPECT_LT(FromLens(player, Word(player, list, word)), 1) << word;
  }
  player.Tap("AliasListPopup/Confirm");
  player.WaitUntilGone("AliasListPopup/Confirm");
  EXPECT_EQ(player.TextOf("Left/Title/Label"), "Wanderer of the Ember");
  player.Use();
  EXPECT_EQ(player.TextOf("TopBar/Content/Profile/Title"), "Wanderer of the Ember");
  const server::Account stored = world.backend().AccountOf(Services::Get().backend().userId());
  EXPECT_EQ(stored.alias1, "S_Wanderer");
  EXPECT_EQ(stored.alias2, "of_the");
  EXPECT_EQ(stored.alias3, "S_Ember");

  // The back key closes the editor alone, and then the view.
  player.Tap("Left/Title");
  player.WaitFor("AliasListPopup/Confirm");
  player.world().Run(1);
  player.Back();
  player.WaitUntilGone("AliasListPopup/Confirm");
  EXPECT_TRUE(player.Shows("PlayerProfile_View/Left"));
  player.Back();
  player.WaitUntilGone("PlayerProfile_View/Left");
}

// The achievement of coins owned counts the coins that the header shows, also after a claim in the view.
TEST_F(ProfileViewTest, TheCoinAchievementFollowsTheCoinsOfAClaimInTheView) {
  player.Tap("ProfileButton");
  player.WaitFor("Right/Challenges");
  player.world().Run(1);
  player.Use();
  const Ref<ChallengeTab> tab = player.Find("Right/Challenges")->Get<ChallengeTab>();
  // Logging in today has reached the first daily mission, which pays coins.
  player.Tap(*tab->dailyMissionCellDict.at(1));
  CollectRewards(player);
  player.Tap("Right/ChallengeTabs/AchievementTab");
  player.world().Run(1);
  const int coins = world.backend().AccountOf(Services::Get().backend().userId()).coins;
  EXPECT_EQ(GameSaveManager::instance->playerProfile.playerCoin, coins);
  EXPECT_EQ(tab->achievementCellDict.at(8)->node().Find("Progress")->Get<Text>()->text(),
            fmt::format("{}/5000", coins));
}

// The card is reused from one player to the next: nothing of the last one stays behind.
TEST_F(ProfileViewTest, AReusedPlayerCardShowsTheDivisionAndAPictureOfEachPlayer) {
  player.Use();
  Node& parent = Instantiate(Assets::Get().builtIn().LoadTemplate("social/portrait"));
  const Ref<PlayerDetailPopup> card = PlayerDetailPopup::Create(parent);
  ASSERT_TRUE(card);
  PlayerProfile unranked;
  unranked.playerInGameID = 7;
  unranked.currentIconID = 2;
  unranked.playerDivision = 0;
  PlayerProfile ranked;
  ranked.playerInGameID = 8;
  ranked.currentIconID = 999;
  ranked.playerDivision = 3;
  card->Setup("", {}, "", {}, {});
  card->PlayerSetup(&unranked);
  const Ref<Image> division = card->node().Find("Tier/Division")->Get<Image>();
  const Ref<Image> picture = card->node().Find("Portrait/Clip/Picture")->Get<Image>();
  EXPECT_FALSE(division->enabled());
  EXPECT_EQ(picture->sprite, BundleResourcesManager::instance->profileIconData->IconOf(2));
  card->PlayerSetup(&ranked);
  EXPECT_TRUE(division->enabled());
  EXPECT_EQ(picture->sprite, BundleResourcesManager::instance->profileIconData->IconOf(1));
}

// The list of level milestones climbs from its lowest: it opens with the reached ones just below its window,
// or at its foot when none is reached, and stays there once shown.
TEST(MilestoneListTest, OpensWithTheReachedMilestonesJustBelowItsWindow) {
  const struct {
    int level;
    int below;  // the highest reached
    int acrossTheFoot;
    int above;
  } cases[] = {{12, 10, 20, 30}, {1, 0, 3, 10}};
  for (const auto& at : cases) {
    SCOPED_TRACE(at.level);
    World world;
    Client& player = world.AddClient({.launch = false});
    JsonArray milestones;
    for (const int to : {3, 5, 10, 20, 30, 40})
      milestones.push_back(
          JsonObject{{"id", to},
                     {"from", 1},
                     {"to", to},
                     {"item", JsonArray{JsonObject{{"itemType", "Gold"}, {"quantity", 10}}}}});
    world.backend().Configure("/milestones/playerLevel", Json(std::move(milestones)));
    EnterMainMenu(player, "Ann");
    player.Use();
    GameSaveManager::instance->playerProfile.playerLv = at.level;
    player.Tap("ProfileButton");
    player.Tap(player.WaitFor("Right/Tabs/MilestoneTab"));
    world.Run(3);
    player.Use();
    const Ref<MilestoneTab> tab = player.Find("Right/Milestones")->Get<MilestoneTab>();
    const Node& window = *player.Find("PlayerLevels/Viewport");
    const auto place = [&](int to) { return PlaceAgainst(tab->playerLevelCellDict.at(to)->node(), window); };
    if (at.below > 0) EXPECT_EQ(place(at.below), Against::Below);
    EXPECT_EQ(place(at.acrossTheFoot), Against::AcrossTheFoot);
    EXPECT_EQ(place(at.above), Against::Above);
  }
}

}  // namespace
}  // namespace gemward
