/*
 * Drives the card picker and the card previews inside a running duel, mostly as a player would.
 * Gestures go in through the client or calls go straight to the controllers, then the world runs
 * for a while so that the panels can react, and the results are read from nodes and text. The
 * picker reports through a callback that the fixture records, so a test can tell an empty answer
 * from no answer.
 */
#include "engine/scene/camera.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/text.h"
#include "game/cards/deck/deck.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/cards/panels/card_preview_gui.h"
#include "game/cards/panels/card_row.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Ids = Seat::Ids;

class CardPanelsTest : public testing::Test {
 protected:
  static CardDataPtr Definition(const std::string& id) {
    return CardDataManager::instance->GetCardDataById(id);
  }

  // Each call of the callback appends one entry to answers, even for an empty choice, so the size
  // of answers counts the calls and the entries hold the chosen ids in order.
  void OpenPicker(int count) {
    match.selectCardPanel->OpenPanel({Definition("a"), Definition("b"), Definition("c")}, count, true,
                                     [this](const std::vector<CardDataPtr>& cards) {
                                       Ids& answer = answers.emplace_back();
                                       for (const CardDataPtr& card : cards) answer.push_back(card->cardId);
                                     });
    duel.world().Run(1);
  }
  // The index is a place in the row, which holds "a", "b" and "c" in the order offered. The half
  // second after the tap keeps two taps in a row from running into each other.
  void TapOffer(int index) {
    player.Tap(row.cards().at(index));
    duel.world().Run(0.5);
  }

  // Members are built in the order of declaration. The references below point into objects that
  // exist once the duel has been set up, so the duel has to stay first.
  Duel duel{DuelForm::AgainstBot,
            {.mine = {.hand = {Minion(1, 1)}},
             .cards = {Minion(1, 1).Named("a"), Minion(2, 2).Named("b"), Minion(3, 3).Named("c")}}};
  Client& player = duel.mine().client();
  GameSceneMgr& match = *GameSceneMgr::instance;
  CardRow& row = *match.selectCardPanel->node().GetInChildren<CardRow>();
  std::vector<Ids> answers;
};

// The row opens with the middle card centred. Tapping 1 therefore chooses "b" at once, while
// tapping 2 just centres "c", which gives "1/2".
TEST_F(CardPanelsTest, ATapCentresACardASecondChoosesItAndTheOldestChoiceGivesWay) {
  OpenPicker(2);
  TapOffer(1);
  TapOffer(2);
  EXPECT_EQ(player.TextOf("SelectCardPanel/Count"), "1/2");
  // Tap 2 chooses "c", tap 1 centres "b", the first tap on 0 centres "a" and the second chooses
  // it. That would be a third choice where two are allowed, so "b", the oldest, drops out and "c",
  // "a" remain.
  for (const int index : {2, 1, 0, 0}) TapOffer(index);
  player.Tap("SelectCardPanel/ConfirmButton");
  duel.world().Run(0.5);
  EXPECT_EQ(answers, (std::vector<Ids>{{"c", "a"}}));

  // The battle takes input again.
  duel.mine().Play(0);
  EXPECT_EQ(duel.mine().row().size(), 1);
}

TEST_F(CardPanelsTest, ADraggedRowSnapsToACard) {
  OpenPicker(1);
  // Pulling the row 250 pixels to the right brings the card on the left to the middle: index 1
  // gives way to 0. The later check on x shows that the card rests exactly at the centre, not
  // where the drag let go.
  player.Drag(Vec2(800, 450), Vec2(1050, 450));
  duel.world().Run(1.5);
  EXPECT_EQ(row.currIndex(), 0);
  EXPECT_FLOAT_EQ(row.cards().front()->node().position().x, 0);
}

TEST_F(CardPanelsTest, ThePickerStepsAsideAndIsCancelledOnce) {
  OpenPicker(1);
  player.Tap("SelectCardPanel/HideButton");
  player.WaitUntilGone("SelectCardPanel/ConfirmButton");
  player.Tap("SelectCardPanel/ShowButton");
  player.Tap("SelectCardPanel/BackButton");
  duel.world().Run(0.5);
  // The back button has already answered with one empty list. A further cancel on the closed
  // picker must not add a second.
  match.selectCardPanel->Cancel();
  EXPECT_EQ(answers, std::vector<Ids>{{}});

  OpenPicker(1);
  // This way of closing leaves the callback uncalled, so the count stays at the one answer from
  // before.
  match.selectCardPanel->CancelWithoutCallback();
  EXPECT_EQ(answers.size(), 1);
}

TEST_F(CardPanelsTest, NoticesStackWithoutOverlapAndLeaveOldestFirst) {
  const Node& stack = *match.previewController->node().Find("Notices");
  for (const char* id : {"a", "b", "c"}) {
    match.previewController->ShowUseSkillNotice(Definition(id), false, 0);
    duel.world().Run(0.2);
  }
  duel.world().Run(0.5);
  for (const int older : {0, 1}) {
    const Node& newer = stack.child(older + 1);
    // The older notice has to sit lower than the bottom edge of the newer one, which is taken from
    // its rectangle and not from its position, so that a partial overlap fails too.
    EXPECT_LT(stack.child(older).position().y, newer.ToWorld(Vec3(newer.rect().min, 0)).y);
  }
  // The reference is taken while three notices stand. If it still holds when one is left, that one
  // is the newest, so the two older ones went first.
  const Ref<Node> newest = stack.child(2);
  duel.world().RunUntil([&] { return stack.childCount() == 1; });
  EXPECT_TRUE(newest);
  duel.world().RunUntil([&] { return stack.childCount() == 0; });
}

// A notice of the opponent's card leaves their deck pile in sight, at either shape of the screen.
TEST(CardNoticeTest, ANoticeLeavesTheOpponentsDeckPileInSight) {
  for (const Vec2 size : {Vec2(1600, 900), Vec2(1024, 768), Vec2(2340, 1080)}) {
    Duel duel(DuelForm::AgainstBot, {.cards = {Minion(1, 1).Named("a")}}, {.screenSize = size});
    GameSceneMgr& match = *GameSceneMgr::instance;
    match.previewController->ShowUseSkillNotice(CardDataManager::instance->GetCardDataById("a"), false, 0);
    duel.world().Run(0.5);
    const Node& notice = match.previewController->node().Find("Notices")->child(0);
    // The notice is laid out on a canvas and the pile stands in the world. Both are converted to
    // screen points, since their own coordinates can't be compared.
    const Rect covered{Canvas::LocalToScreen(notice, notice.rect().min),
                       Canvas::LocalToScreen(notice, notice.rect().max)};
    const Vec3 deck = match.deck(Side::Enemy).node().position();
    for (const Vec3 corner : {Vec3(-0.5f, -0.7f, 0), Vec3(-0.5f, 0.7f, 0), Vec3(0)}) {
      EXPECT_FALSE(covered.Contains(Camera::WorldToScreen(deck + corner))) << size.x << "x" << size.y;
    }
  }
}

// The paper under a long rule grows until the rule fits; the next, short rule finds it as it was.
TEST_F(CardPanelsTest, ThePaperUnderARuleGrowsToFitItAndNoFurther) {
  const Ref<Node> paper = match.previewController->node().Find("StaticPreview/Details/Paper");
  const Ref<Text> rule = paper->Find("Rule")->Get<Text>();
  std::vector<float> heights;
  // Short, long, short, long: the third height shows that the paper shrinks back, and the fourth
  // that growing starts from the same base again instead of adding up.
  for (const char* id : {"w_51", "p_25", "w_51", "p_25"}) {
    match.previewController->PanelShowCardPreview(Definition(id), 0);
    duel.world().Step();
    EXPECT_FALSE(rule->Overflows()) << id;
    heights.push_back(paper->size().y);
  }
  EXPECT_GT(heights[1], heights[0]);
  EXPECT_EQ(heights[2], heights[0]);
  EXPECT_EQ(heights[3], heights[1]);
  // The long rule was shown last, so hiding the preview must itself bring the paper back to its
  // first height.
  match.previewController->HideHandCardPreview();
  EXPECT_EQ(paper->size().y, heights[0]);
}

// A minion without a rule shows no paper for one, with nothing written on it.
TEST_F(CardPanelsTest, APreviewOfAMinionWithoutARuleShowsNoPaper) {
  // The card with a rule comes between two without one. The last round thus checks that a paper
  // shown before is hidden again, not merely that it starts hidden.
  for (const auto& [id, hasRule] : {std::pair{"g_1", false}, {"r_1", true}, {"w_1", false}}) {
    match.previewController->ShowHandPreview(Definition(id), {0, 0, 0}, 0);
    player.WaitFor("HandPreview");
    EXPECT_EQ(player.Shows("HandPreview/Details/Paper"), hasRule) << id;
    EXPECT_EQ(player.Shows("HandPreview/Details/Paper/Heading"), hasRule) << id;
    match.previewController->HideHandCardPreview();
    duel.world().Step();
  }
}

TEST_F(CardPanelsTest, AHandPreviewStaysOnTheScreen) {
  // The point lies near the upper left corner, where a panel placed beside it could run off the
  // screen. The left and top edges are checked, with 0.01 of slack for rounding.
  match.previewController->ShowHandPreview(Definition("a"), {-7.5f, 4, 0}, 0);
  const Node& panel = player.WaitFor("HandPreview");
  EXPECT_GE(panel.ToWorld(Vec3(panel.rect().min, 0)).x, -Camera::kStage.x / 2 - 0.01f);
  EXPECT_LE(panel.ToWorld(Vec3(panel.rect().max, 0)).y, Camera::kStage.y / 2 + 0.01f);
}

// Beside the card on the side of the middle: a card on the left does not hide the mana zone behind it.
TEST_F(CardPanelsTest, AHandPreviewOpensTowardsTheMiddle) {
  for (const float x : {-3.f, 3.f}) {
    match.previewController->ShowHandPreview(Definition("a"), {x, -3, 0}, 0);
    const Node& panel = player.WaitFor("HandPreview");
    const float left = panel.ToWorld(Vec3(panel.rect().min, 0)).x;
    const float right = panel.ToWorld(Vec3(panel.rect().max, 0)).x;
    if (x < 0) {
      EXPECT_GT(left, x);
    } else {
      EXPECT_LT(right, x);
    }
  }
}

}  // namespace
}  // namespace gemward
