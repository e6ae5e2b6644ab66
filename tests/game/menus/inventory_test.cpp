/*
 * Plays the inventory screen as a signed-in client would: picks items in its tabs, leaves for the
 * main menu, and compares the client's profile with the account that the test server stores.
 * Choices made on the screen reach the profile when the player leaves it, so the tests go back
 * before they look for the result. One test skips the screen and sends its request straight to the
 * backend manager.
 */
#include <gmock/gmock.h>

#include "engine/assets/localization.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/inventory/inventory_pieces.h"
#include "game/online/backend/game_sparks_manager.h"
#include "services/backend/backend_client.h"
#include "services/services.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// The cell of the open tab that shows this item.
Node& CellOf(Client& client, int itemId) {
  Node& grid = client.WaitFor("Grid");
  // The cells are read after a second's run, which gives the tab just opened time to fill the
  // grid. Empty references are passed over, and an item that is not listed ends the test by an
  // exception.
  client.world().Run(1);
  for (const Ref<InventoryPieceCell>& cell : grid.Get<InventoryPieceCanvas>()->cells())
    if (cell && cell->data().itemID == itemId) return cell->node();
  throw HarnessError("no such cell");
}

class InventoryTest : public testing::Test {
 protected:
  World world;
  Client& player = world.AddClient({.launch = false});

  void SetUp() override {
    EnterMainMenu(player, "Ann");
    player.Tap("InventoryButton");
    player.WaitForScene("InventoryScene");
    player.WaitFor("Tabs/Items");
  }

  std::string UserId() {
    player.Use();
    return Services::Get().backend().userId();
  }

  PlayerProfile& Profile() {
    // The managers are reached through static instances that belong to the client in use, so the
    // client is selected before the profile is read.
    player.Use();
    return GameSaveManager::instance->playerProfile;
  }
};

TEST_F(InventoryTest, TheChoiceIsSavedOnceOnLeavingAndTheServerKeepsIt) {
  // Picking one icon, then another, and tapping the panel applies the second.
  player.Tap("Tabs/Icons");
  player.Tap(CellOf(player, 3));
  player.Tap(CellOf(player, 2));
  player.Tap("IconBar/Panel");
  // A slot tapped with no emote picked is emptied; an emote may fill two slots.
  player.Tap("Tabs/Emotes");
  player.world().Run(1);
  // Slot6 is tapped with nothing picked and becomes -1, the sixth entry. Emote 1 then goes into
  // Slot5 while it keeps its first place, which gives 1, 2, 3, 4, 1, -1.
  player.Tap("Slots/Slot6");
  player.Tap(CellOf(player, 1));
  player.Tap("Slots/Slot5");
  // Icon 2 has been applied on the screen, yet the profile still holds 1 until the player leaves.
  EXPECT_EQ(Profile().currentIconID, 1);

  player.Tap("TopBar/Back");
  player.WaitForScene(kMainScene);
  EXPECT_EQ(Profile().currentIconID, 2);
  EXPECT_THAT(Profile().emoteList, ElementsAre(1, 2, 3, 4, 1, -1));
  const server::Account stored = world.backend().AccountOf(UserId());
  EXPECT_EQ(stored.icon, 2);
  EXPECT_EQ(stored.emotes, "[1,2,3,4,1,-1]");
}

TEST_F(InventoryTest, TheChosenHomeCharacterStandsInTheMainMenu) {
  player.Tap("Tabs/Characters");
  player.Tap(CellOf(player, 2));
  player.Tap("AvatarBar/Panel");
  player.Tap("TopBar/Back");
  player.WaitForScene(kMainScene);
  EXPECT_EQ(Profile().currentCharacterID, 2);
  EXPECT_EQ(world.backend().AccountOf(UserId()).homeSpine, 2);
  player.WaitFor("ChampionBanner/Mask/home_character_2");
  EXPECT_EQ(player.TextOf("ChampionBanner/Name"), Translate("MainScene/HomeCharacter_2_Name"));
}

TEST_F(InventoryTest, AnItemThatIsAllSpentIsNotListed) {
  player.Tap("TopBar/Back");
  player.WaitForScene(kMainScene);
  // A ticket entry with a count of 0 stays in the dictionary, so the screen itself has to leave it
  // out.
  Profile().ownedItemDict[ItemType::Ticket] = {{1, 0}};
  player.Tap("InventoryButton");
  player.WaitForScene("InventoryScene");
  player.WaitFor("Tabs/Items");
  player.world().Run(1);
  player.Use();
  std::vector<int> shown;
  for (const Ref<InventoryPieceCell>& cell : player.Find("Grid")->Get<InventoryPieceCanvas>()->cells())
    if (cell) shown.push_back(cell->data().itemID);
  EXPECT_THAT(shown, testing::IsEmpty());
  EXPECT_TRUE(player.Shows("Grid/Empty"));
}

// What a tampered client asks for is refused, and the screen keeps the player with the choice.
TEST_F(InventoryTest, ARequestForWhatTheAccountDoesNotOwnIsRefused) {
  std::optional<std::string> refusal;
  player.Use();
  GameSparksManager::instance->SetSelectedInventoryItem(
      6, 1, {1}, 0, {GameSparksManager::instance.get(), [&](bool success, JsonView data) {
                       // Either answer fills the optional, so the wait below ends on a success too
                       // and the comparison then reports it.
                       refusal = success ? "" : GameSparksManager::GetResultMessage(data);
                     }});
  world.RunUntil([&] { return refusal.has_value(); }, "the reply");
  EXPECT_EQ(*refusal, "You do not own that.");
  EXPECT_EQ(world.backend().AccountOf(UserId()).icon, 1);
}

}  // namespace
}  // namespace gemward
