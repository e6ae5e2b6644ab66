/*
 * Builds the gift list from its template inside a signed-in client, checks the orb tints and the
 * highlight of the chosen gift, and then checks that a second gift catalogue does not take the
 * place of the first.
 */
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/menus/gifts/gift_selection.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

// The content lists a gift for Blue and Violet, then one for Red and Yellow.
TEST(GiftSelectionTest, TheListTintsTheOrbsOfEachGiftAndHighlightsTheOneChosen) {
  World world;
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Ann");
  player.Use();
  Node& list = Instantiate(Assets::Get().builtIn().LoadTemplate("gifts/gift_selection"));
  world.Run(.2);
  const std::vector<Ref<Node>> buttons = list.Find("List/Viewport/Content")->children();
  ASSERT_EQ(buttons.size(), 2u);
  const auto orb = [&](size_t gift, const char* name) {
    return buttons[gift]->Find(std::string("Button/Orbs/") + name)->Get<Image>()->color;
  };
  EXPECT_EQ(orb(0, "Blue"), (Color{21 / 255.f, 139 / 255.f, 1, 1}));
  EXPECT_EQ(orb(0, "Purple"), (Color{147 / 255.f, 16 / 255.f, 176 / 255.f, 1}));
  // An unlit orb has one colour whatever its nature, so the two unlit orbs are compared with each
  // other.
  EXPECT_EQ(orb(0, "Red"), orb(1, "Blue"));

  // Two choices in a row show that the second takes the highlight off the first.
  list.Get<GiftSelection>()->SelectGift(0);
  list.Get<GiftSelection>()->SelectGift(1);
  EXPECT_FALSE(buttons[0]->Find("Button/Highlight")->activeSelf());
  EXPECT_TRUE(buttons[1]->Find("Button/Highlight")->activeSelf());
  EXPECT_EQ(list.Get<GiftSelection>()->selectedGiftData()->giftId, "gift_ember");
  EXPECT_EQ(list.Find("Selected")->Get<Text>()->text(), "Selected gift: \nEmber Ward");

  // A second catalogue goes, and the first stays.
  const Template manager = Assets::Get().builtIn().LoadTemplate("gifts/gift_data_manager");
  Node& first = Instantiate(manager);
  Instantiate(manager);
  // The world runs before the check, so that whatever the second catalogue does as it starts has
  // been done.
  world.Run(.1);
  EXPECT_EQ(&GiftDataManager::instance->node(), &first);
  EXPECT_EQ(GiftDataManager::instance->GetGiftDataById("gift_tide").giftName, "Tide's Favour");
}

}  // namespace
}  // namespace gemward
