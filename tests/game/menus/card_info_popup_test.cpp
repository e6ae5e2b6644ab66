/*
 * Drives the card detail popup through a signed-in client: each test opens it straight on the
 * active scene's root, with no collection screen, then taps by node path and reads back texts and
 * popup state. Links have no node of their own, so they are found by probing the rule text for a
 * screen point that answers to the link. Input takes effect as the world runs, so the checks on
 * what a tap or back key changed come after a stretch of world time.
 */
#include <gmock/gmock.h>

#include "engine/scene/scenes.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/collection/card_info_popup.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using testing::HasSubstr;

// Where on the screen the text shows the link.
std::optional<Vec2> PointOfLink(const Text& text, std::string_view link) {
  const Rect rect = text.node().rect();
  // The grid is in the text's local units, so a link narrower or lower than 4 of them can fall
  // between two probes. A rect from x 0 to 10 is probed at 0, 4 and 8.
  constexpr float kStep = 4;
  for (int row = 0; rect.min.y + kStep * static_cast<float>(row) < rect.max.y; ++row) {
    for (int column = 0; rect.min.x + kStep * static_cast<float>(column) < rect.max.x; ++column) {
      const Vec2 at(rect.min.x + kStep * static_cast<float>(column),
                    rect.min.y + kStep * static_cast<float>(row));
      // The loop walks local coordinates, but LinkAt and the taps that use the result take screen
      // ones.
      const Vec2 point = Canvas::LocalToScreen(text.node(), at);
      if (text.LinkAt(point) == link) return point;
    }
  }
  return std::nullopt;
}

class CardInfoPopupTest : public testing::Test {
 protected:
  void SetUp() override { EnterMainMenu(player, "Reader"); }
  Ref<CardInfoPopup> Open(const std::string& cardId) {
    Ref<CardInfoPopup> popup =
        CardInfoPopup::Open(Scenes::Get().activeRoot(), CardDataManager::instance->GetCardDataById(cardId));
    world.Run(0.5);
    return popup;
  }
  void TapLink(std::string_view link) {
    const std::optional<Vec2> point = PointOfLink(*player.Find("CardInfoPopup/Rule")->Get<Text>(), link);
    // Guards the dereference below. A fatal failure leaves only this helper, so the calling test
    // still runs on.
    ASSERT_TRUE(point) << link;
    player.Tap(*point);
    world.Run(0.3);
  }

  // Must stay declared before the player, whose initializer already calls into it.
  World world;
  Client& player = world.AddClient();
};

// A popup that another screen opened follows a card link, steps back along it, and is destroyed at the end.
TEST_F(CardInfoPopupTest, FollowsCardLinksAndStepsBackAlongThem) {
  const Ref<CardInfoPopup> popup = Open("r_17");
  EXPECT_EQ(player.TextOf("CardInfoPopup/CardName"), "Call the Levy");
  EXPECT_EQ(player.TextOf("CardInfoPopup/Race"), "Spell");
  EXPECT_THAT(player.TextOf("CardInfoPopup/Rule"), testing::HasSubstr("Militia"));

  // Pressed, the link takes the pressing colour; let go, it follows the link.
  const std::optional<Vec2> militia =
      PointOfLink(*player.Find("CardInfoPopup/Rule")->Get<Text>(), "Card|r_38");
  ASSERT_TRUE(militia);
  player.Press(*militia);
  EXPECT_THAT(player.Find("CardInfoPopup/Rule")->Get<Text>()->text(), HasSubstr("<color=#3c78ff>"));
  player.Release();
  world.Run(0.3);
  EXPECT_EQ(player.TextOf("CardInfoPopup/CardName"), "Militia");
  EXPECT_THAT(player.Find("CardInfoPopup/Rule")->Get<Text>()->text(),
              testing::Not(HasSubstr("<color=#3c78ff>")));
  EXPECT_EQ(player.TextOf("CardInfoPopup/Race"), "Soldier");
  // The stack holds the cards left behind, not the one on show, so one back key returns to r_17
  // and the next closes the popup.
  EXPECT_THAT(popup->linkedCardIdStack(), testing::ElementsAre("r_17"));

  player.Back();
  world.Run(0.3);
  EXPECT_EQ(player.TextOf("CardInfoPopup/CardName"), "Call the Levy");
  player.Back();
  world.Run(0.3);
  EXPECT_FALSE(popup);
  EXPECT_FALSE(player.Shows("CardInfoPopup"));
}

// A gold card links to gold cards, and a keyword link explains the keyword in a dialog of its own.
TEST_F(CardInfoPopupTest, GoldLinksStayGoldAndKeywordsExplainThemselves) {
  const Ref<CardInfoPopup> popup = Open("r_17_g");
  TapLink("Card|r_38");
  // The link in the text names the plain r_38; the gold form comes from the card being read.
  EXPECT_EQ(popup->cardData()->cardId, "r_38_g");

  player.Back();
  world.Run(0.3);
  TapLink("Keyword|ShieldTrigger");
  player.WaitFor("CardInfoPopup/KeywordPopup");
  EXPECT_THAT(player.TextOf("CardInfoPopup/KeywordPopup/Body"), testing::HasSubstr("Shield trigger"));
  player.Tap("CardInfoPopup/KeywordPopup/OK");
  world.Run(0.5);
  // A keyword link leaves the card on show unchanged, unlike a card link.
  EXPECT_EQ(popup->cardData()->cardId, "r_17_g");
}

// Outside the collection the price shows, but the button cannot craft; the keyword panel slides in and out.
TEST_F(CardInfoPopupTest, ShowsThePriceAndTheKeywordsAnywhere) {
  const Ref<CardInfoPopup> popup = Open("r_17");
  const int price = CardDataManager::instance->GetCraftNeedDustByCardData(*popup->cardData());
  // A price of 0 would let the doubled price below match without proving anything.
  EXPECT_GT(price, 0);
  EXPECT_EQ(player.TextOf("CardInfoPopup/Craft/Price"), "-" + std::to_string(price));
  EXPECT_FALSE(player.Find("CardInfoPopup/Craft")->Get<Button>()->IsUsable());
  EXPECT_TRUE(player.Shows("CardInfoPopup/Craft/Dim"));

  // The paths below name just CardInfoPopup, so the plain card's popup goes before the gold one
  // opens.
  popup->Destroy();
  const Ref<CardInfoPopup> gold = Open("r_17_g");
  // If the plain card costs 50, the gold one must read -100.
  EXPECT_EQ(player.TextOf("CardInfoPopup/Craft/Price"), "-" + std::to_string(price * 2));

  player.Tap("CardInfoPopup/Keywords");
  world.Run(0.5);
  EXPECT_TRUE(gold->skillKeywordPanelIsOn());
  EXPECT_THAT(player.Find("CardInfoPopup/KeywordPanel/List")
                  ->Find("Viewport/Content/Explanations")
                  ->Get<Text>()
                  ->text(),
              testing::HasSubstr("Shield trigger"));
  player.Tap("CardInfoPopup/Keywords");
  world.Run(0.5);
  EXPECT_FALSE(gold->skillKeywordPanelIsOn());
}

}  // namespace
}  // namespace gemward
