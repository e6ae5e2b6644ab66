/*
 * Builds single controls from the kit templates on the fixture's canvas, drives them by taps,
 * drags or direct calls, and lets the world run so that their animations move. Callbacks append to
 * the shared list of happenings, which the tests compare as a whole, so an extra, missing or
 * misplaced call fails as well. Checks made part-way through an animation use ranges or
 * tolerances; those after settling mostly expect exact values.
 */
#include "engine/core/device.h"
#include "engine/widgets/image.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/ui/animation/loops.h"
#include "game/ui/animation/number_animation.h"
#include "game/ui/controls/button_ex.h"
#include "game/ui/controls/option_menu.h"
#include "game/ui/controls/overlay_canvas_btn_controller.h"
#include "game/ui/controls/scroll_rect_ex.h"
#include "game/ui/controls/tag_list_controller.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/ui_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;

class ControlTest : public UiTest {
 protected:
  // Builds a row of three tabs whose callbacks record the name with "+" for on and "-" for off.
  TagListController& Tabs() {
    Node& row = Node::Create("Tabs", canvas);
    row.Add<Layout>().flow = Layout::Flow::Row;
    auto& tabs = row.Add<TagListController>();
    std::vector<TagListController::TagContent> contents;
    for (const std::string name : {"A", "B", "C"}) {
      Node& tab = Make("kit/tab", name);
      tab.SetParent(row);
      tabs.buttonList.push_back(tab.Get<TagButton>());
      // The name is captured by value, because the callback outlives this turn of the loop.
      contents.push_back({name, [=, this](bool on) { happened.push_back(name + (on ? "+" : "-")); }});
    }
    // Set up twice on purpose: the tests expect one record per change, so a second setup must not
    // leave a tab with two listeners.
    tabs.Setup(contents);
    tabs.Setup(contents);
    return tabs;
  }
};

TEST_F(ControlTest, AButtonDipsAndIgnoresASecondClickForHalfASecond) {
  Node& button = Make("kit/button");
  button.localScale = Vec3(2);
  button.Get<Button>()->onClick.Set(button, [&] { happened.push_back(std::to_string(button.localScale.x)); });
  // The presses come at 0, 0.2 and 0.7 seconds. The second falls within half a second of the first
  // and is ignored, so two clicks are recorded. Each reads the scale during the dip, 2 * 0.9 =
  // 1.8, which shows that the dip is relative to the button's own scale and not to 1.
  for (const double pause : {0.2, 0.5, 0.2}) {
    Input::Get().Press(Screen::Get().size / 2.f);
    Input::Get().Release(Screen::Get().size / 2.f);
    world.Run(pause);
  }
  EXPECT_THAT(happened, ElementsAre("1.800000", "1.800000"));
  EXPECT_EQ(button.localScale, Vec3(2));
}

TEST_F(ControlTest, ATabSwitchesTheOthersOffAndCannotBeClickedAgain) {
  TagListController& tabs = Tabs();
  tabs.SwitchOn(0, true);
  player.Tap("B");
  // Holds just what the tap caused: switching A on in the line before the tap, with true as the
  // second argument, reports nothing. The tapped tab reports first, then the others in row order.
  EXPECT_THAT(happened, ElementsAre("B+", "A-", "C-"));
  EXPECT_TRUE(tabs.buttonList[0]->button->interactable);
  EXPECT_FALSE(tabs.buttonList[1]->button->interactable);
}

TEST_F(ControlTest, TabsSlideAwayOneAfterAnotherAndComeBack) {
  TagListController& tabs = Tabs();
  tabs.buttonDismissLocalDirection = {0, 100, 0};
  tabs.Hide(Note("hidden"));
  world.Run(0.25);
  // A quarter of a second in, the first tab has gone, the last is still visible and the callback
  // has yet to come, so the tabs leave in turn.
  EXPECT_TRUE(!player.Shows("A") && player.Shows("C") && happened.empty());
  tabs.Show(Note("shown"), true);
  Settle();
  EXPECT_THAT(happened, ElementsAre("hidden", "shown"));
  EXPECT_EQ(player.Find("C")->localPosition(), Vec3(240, 0, 0));
}

TEST_F(ControlTest, AnOptionMenuOpensAtTheCurrentOptionAndOffersNoOldOnes) {
  OptionMenu& menu = *Make("kit/option_menu").Get<OptionMenu>();
  OptionMenu::Options options;
  for (int i = 0; i < 20; ++i) options.emplace_back(std::to_string(i), i * 10);
  // Option i carries i * 10, so 190 belongs to the last of the twenty. Tapping the last cell thus
  // checks the opening position as well as the data handed back.
  menu.Setup(options, 190, [this](int data) { happened.push_back(std::to_string(data)); });
  menu.Show(190);
  player.Tap(menu.node().GetAllInChildren<OptionCell>().back());
  EXPECT_THAT(happened, ElementsAre("190"));
  EXPECT_FALSE(menu.live());

  // The same menu is set up again with a shorter list and no callback; its row must read the new
  // option and not one of the earlier twenty.
  menu.Setup({{"only", 1}}, 1, {});
  menu.Show(1);
  EXPECT_EQ(player.TextOf("option"), "only");
}

TEST_F(ControlTest, ACentringListBringsARowToItsMiddleAndSnapsAfterADrag) {
  Node& window = Node::Create("Wheel", canvas);
  window.sizeDelta = Vec2(400);
  // The window stays inactive until the content, padding and rows are in place, so the list does
  // not start half built.
  window.SetActive(false);
  auto& list = window.Add<ScrollRectEx>();
  list.content = Node::Create("Content", window);
  list.content->Add<Layout>().fitHeight = true;
  list.paddingOffSet = Vec2(36);
  for (int i = 0; i < 5; ++i) Make("kit/option").SetParent(list.content);
  window.SetActive(true);

  list.SetCenterObj(list.content->child(2));
  Settle();
  // Row 2 of rows 0 to 4 lies halfway down the list: 2 / 4 = 0.5.
  EXPECT_FLOAT_EQ(list.value(), 0.5f);
  // Row 2 is in the middle now, so dropping row 4 there makes row 4 the centred one, and the snap
  // takes up what the drag left over.
  player.Drag(list.content->child(4), list.content->child(2));
  Settle();
  EXPECT_EQ(list.centerObjT.get(), &list.content->child(4));
  EXPECT_NEAR(list.centerObjT->position().y, 0, 0.001);
}

TEST_F(ControlTest, OverlayButtonsSlideOutAtOnceAndBackOverTime) {
  Node& button = Make("kit/button");
  auto& controller = canvas.Add<OverlayCanvasBtnController>();
  controller.animationData = {{button, {0, 0, 0}, {300, 0, 0}}};
  controller.FadeOut(0);
  world.Step();
  EXPECT_EQ(button.anchoredPosition.x, 300);
  controller.FadeIn(1);
  world.Run(0.5);
  // Halfway through a one-second return from 300 to 0 the button is near 150. The tolerance of 11
  // units allows for about 0.04 seconds of that movement.
  EXPECT_NEAR(button.anchoredPosition.x, 150, 11);
}

TEST_F(ControlTest, CountersEndOnTheirLatestTarget) {
  Text& text = *Make("kit/label").Get<Text>();
  text.SetText("100");
  auto& counter = canvas.Add<NumberAnimation>();
  counter.SetObject(text);
  counter.AddToNum(10);
  world.Run(0.25);
  EXPECT_THAT(std::stoi(text.text()), testing::AllOf(testing::Gt(100), testing::Lt(110)));
  // Added to the target of 110 and not to the number on show, so the count ends on 120 however far
  // the first one had come.
  counter.AddToNum(10);
  Settle();
  EXPECT_EQ(text.text(), "120");

  // 120 - 500 would be negative; the count stops at 0.
  text.node().Add<NumberTextAnimation>().AddNum(-500);
  Settle();
  EXPECT_EQ(text.text(), "0");
}

TEST_F(ControlTest, ABreathIsAsDeepAfterAnInterruption) {
  Image& image = *Make("kit/panel").Get<Image>();
  auto& breath = image.node().Add<AlphaBreathTween>();
  world.Run(1);
  // One second takes the alpha from full down to its lowest, 0.3. The interruption comes right
  // there, and two seconds later the alpha must be back at 1, so the restarted breath must not
  // take 0.3 as its upper end.
  EXPECT_NEAR(image.color.a, 0.3, 0.03);
  breath.SetEnabled(false);
  breath.SetEnabled(true);
  world.Run(2);
  EXPECT_NEAR(image.color.a, 1, 0.03);
}

TEST_F(ControlTest, AnItemShowsItsPictureInTheFrameOfItsType) {
  const auto sprite = [](const char* id) { return Assets::Get().FindSprite(id); };
  auto& tables = Node::Create("Tables").Add<BundleResourcesManager>();
  tables.itemIconData = std::make_shared<ItemIconData>();
  tables.itemIconData->itemIconDict = {{ItemType::Gold, {{0, sprite("icons/coin")}}},
                                       {ItemType::Icon, {{0, sprite("icons/gift")}}},
                                       {ItemType::CardBack, {{7, sprite("battle/card_back")}}}};
  // Gold has no entry 7, yet its picture under 0 is found. Emoji has no table at all and gets the
  // gift from the Icon table, while Icon itself finds nothing under 7.
  EXPECT_EQ(ItemIcon::GetItemSprite(ItemType::Gold, 7), sprite("icons/coin"));
  EXPECT_EQ(ItemIcon::GetItemSprite(ItemType::Emoji, 7), sprite("icons/gift"));
  EXPECT_FALSE(ItemIcon::GetItemSprite(ItemType::Icon, 7));

  // Here the quantity comes before the id: 0 pieces of card back 7. A quantity of 0 is still
  // written out.
  ItemIcon::Create(canvas)->Setup(ItemType::CardBack, 0, 7);
  EXPECT_EQ(player.Find("Framed/Picture")->Get<Image>()->sprite, sprite("battle/card_back"));
  EXPECT_FALSE(player.Shows("Square") || player.Shows("Rounded"));
  EXPECT_EQ(player.TextOf("Quantity"), "0");
}

}  // namespace
}  // namespace gemward
