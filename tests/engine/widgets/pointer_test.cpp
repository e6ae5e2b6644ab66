/*
 * Drives buttons, lists, sliders and text fields with simulated pointer and keyboard input, and
 * checks which of them responds. Clicks and drags are given in canvas units from the middle of the
 * screen, the same measure in which the boxes are placed. Most button tests ask only whether a
 * click arrived, so they cover drawing order, groups, masks and holes on the way to the button.
 */
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/carousel.h"
#include "engine/widgets/hole_overlay.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/mask.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;

class PointerTest : public WidgetTest {
 protected:
  Button& CountingButton(Node& node) {
    Button& button = node.Add<Button>();
    // All the buttons of a test add to the same counter, so with more than one it does not tell
    // which was clicked.
    button.onClick.Add(button, [this] { ++clicks_; });
    return button;
  }
  bool ClickCounts(Vec2 at = {0, 0}) { return DragCounts(at, at); }
  bool DragCounts(Vec2 from, Vec2 to) {
    // Starts afresh for every drag, and exactly one click must follow: a click delivered twice
    // counts as a failure too.
    clicks_ = 0;
    Drag(from, to);
    return clicks_ == 1;
  }

  // 200 high, over content of that height.
  template <class View>
  View& List(float height) {
    Node& window = Box(canvas, {200, 200});
    // Kept inactive until its content is set, so that the view does not wake without it.
    window.SetActive(false);
    View& view = window.Add<View>();
    view.content = Box(window, {200, height});
    window.SetActive(true);
    return view;
  }

  InputField& Field(Vec2 at) {
    Node& node = Box(canvas, {300, 60}, at);
    Node& field =
        Build(R"({"name": "Field", "size": [300, 60], "components": {"InputField": {"label": "$Label"}},
                            "children": [{"name": "Label", "margin": 0, "components": {"Text": {}}}]})",
              node);
    return *field.Get<InputField>();
  }

 private:
  int clicks_ = 0;
};

TEST_F(PointerTest, AClickIsAPressAndAReleaseOnTheSameButton) {
  Button& button = CountingButton(Box(canvas));
  // Lies at 180 to 220, wholly outside the button's own 50 to either side, so a click there can
  // reach the button only through its child.
  Picture(Box(button.node(), {40, 40}, {200, 0})).raycastTarget = true;
  EXPECT_TRUE(DragCounts({-40, 0}, {40, 0}));
  EXPECT_TRUE(ClickCounts({200, 0})) << "a press on a child goes up to the button";
  EXPECT_FALSE(DragCounts({0, 0}, {90, 0}));
  EXPECT_FALSE(DragCounts({90, 0}, {0, 0}));
  button.interactable = false;
  EXPECT_FALSE(ClickCounts());
}

// Scripts that drive a real window read the log to know that a click was taken, and click again if not.
TEST_F(PointerTest, TheLogTellsAClickTakenFromOneThatDidNothing) {
  Button& button = CountingButton(Box(canvas));
  std::vector<std::string> lines;
  const LogCapture capture([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  SetLogLevel(LogLevel::Debug);
  button.interactable = false;
  ClickCounts();
  button.interactable = true;
  ClickCounts();
  // Put back before the expectation. Just two lines are expected, one for each click, though the
  // first click called no handler.
  SetLogLevel(LogLevel::Info);
  const std::string path = button.node().path();
  EXPECT_THAT(lines, ElementsAre("[Pointer] Not usable now, so the click does nothing: " + path,
                                 "[Pointer] Click on " + path));
}

TEST_F(PointerTest, OnlyTheFrontmostRaycastTargetIsReached) {
  Node& button = CountingButton(Box(canvas)).node();
  Image& cover = Picture(Box(canvas));
  EXPECT_TRUE(ClickCounts());
  cover.raycastTarget = true;
  // Being invisible makes no difference: a raycast target with a clear colour still stops the
  // click.
  cover.color = kClear;
  EXPECT_FALSE(ClickCounts());
  EXPECT_EQ(Pointer::NodeAt(kMiddle).get(), &cover.node());
  // Lifts the button above the cover, which otherwise lies in front as the later sibling.
  button.Add<SortingGroup>().order = 1;
  EXPECT_TRUE(ClickCounts());
}

TEST_F(PointerTest, CanvasGroupsDecideWhatIsUsableAndWhatIsInTheWay) {
  Node& panel = Box(canvas);
  CanvasGroup& group = panel.Add<CanvasGroup>();
  Node& button = CountingButton(Box(panel)).node();
  group.interactable = false;
  EXPECT_FALSE(ClickCounts());
  // A group that is not interactable still stops the pointer: the click is lost, but nothing
  // behind the panel gets it.
  EXPECT_TRUE(Pointer::IsOverUi());
  group.blocksRaycasts = false;
  EXPECT_FALSE(Pointer::IsOverUi());
  // Frees the button from both settings of the panel's group, so it is hit and usable again.
  button.Add<CanvasGroup>().ignoreParentGroups = true;
  EXPECT_TRUE(ClickCounts());
}

TEST_F(PointerTest, MasksHolesAndClearPixelsShapeWhatIsHit) {
  Node& window = Box(canvas, {400, 400});
  window.Add<Mask>().radius = 200;
  CountingButton(Box(window, {900, 900}));
  // The mask is a circle of radius 200: (190, 0) lies inside, while (190, 190) is about 269 from
  // the middle, although within the window's square.
  EXPECT_TRUE(ClickCounts({190, 0}));
  EXPECT_FALSE(ClickCounts({190, 190}));

  Box(canvas, {900, 900}).Add<HoleOverlay>().target = Box(canvas);
  // The hole is as large as its target, 50 to each side, so 45 passes through to the button and 55
  // meets the overlay.
  EXPECT_TRUE(ClickCounts({45, 45}));
  EXPECT_FALSE(ClickCounts({55, 45}));

  Image& disc = Picture(Box(canvas), "ui/circle");
  disc.raycastTarget = true;
  disc.hitAlpha = 0.1f;
  // (45, 45) is about 64 from the middle of a disc of radius 50, so it falls on clear pixels and
  // goes on through the hole to the button. (20, 20) lands on the disc itself.
  EXPECT_TRUE(ClickCounts({45, 45}));
  EXPECT_FALSE(ClickCounts({20, 20}));
}

TEST_F(PointerTest, AWorldCanvasIsHitWhereItShowsAndNotFromBehind) {
  Node& board = Box(nullptr);
  // Inactive while the canvas is added, so that it is already a world canvas when it wakes.
  board.SetActive(false);
  board.Add<Canvas>().world = true;
  board.SetActive(true);
  board.anchoredPosition = {4, 0, 11.5};
  CountingButton(Box(board, {1, 1}));
  // At this depth a world unit covers 60 canvas units, half of what it covers at z = 0, so x = 4
  // shows at 240. At 480 it would show without perspective.
  EXPECT_TRUE(ClickCounts({240, 0}));
  EXPECT_FALSE(ClickCounts({480, 0}));
  board.localEulerAngles.y = 180;
  EXPECT_FALSE(ClickCounts({240, 0}));
}

TEST_F(PointerTest, ADragAlongAListTakesThePressFromItsButton) {
  ScrollView& list = List<ScrollView>(1000);
  CountingButton(*list.content);
  // A move of 5 units is too short to count as a drag, and 50 sideways is not along the list, so
  // both remain clicks and the list stays at its top, value 1.
  EXPECT_TRUE(DragCounts({0, 0}, {3, 4}));
  EXPECT_TRUE(DragCounts({0, 0}, {50, 0}));
  EXPECT_EQ(list.value(), 1);
  EXPECT_FALSE(DragCounts({0, -40}, {0, 40}));
  Step(40);
  // The pointer moved by 80 only, so anything beyond that is the list's own motion after the
  // release.
  EXPECT_GT(list.content->anchoredPosition.y, 90) << "it coasts on";
}

TEST_F(PointerTest, AListSpringsBackFromItsEndsAndFollowsTheWheel) {
  ScrollView& list = List<ScrollView>(1000);
  Input::Get().Press(kMiddle);
  Input::Get().Move(kMiddle - Vec2(0, 400));
  Step(5);
  // Pulled 400 past its top, the list gives way by less than half of that; once released it
  // returns to exactly 0.
  EXPECT_THAT(list.content->anchoredPosition.y, testing::AllOf(testing::Lt(-50), testing::Gt(-200)));
  Input::Get().Release(kMiddle - Vec2(0, 400));
  Step(10);
  EXPECT_EQ(list.content->anchoredPosition.y, 0);

  // The pointer was left 400 below the middle, outside the list, so it is brought back over it
  // before the wheel turns.
  Input::Get().Move(kMiddle);
  Input::Get().Scroll(-50);
  Step();
  EXPECT_EQ(list.value(), 0);
  // The content ends at 1000 - 200 = 800, and a larger turn of the wheel goes no farther. The
  // value runs from 1 at the top to 0 here.
  EXPECT_EQ(list.content->anchoredPosition.y, 800);
}

TEST_F(PointerTest, ACarouselMakesOnlyTheCellsInView) {
  Carousel& list = List<Carousel>(0);
  list.cellTemplate = Assets::Get().FindTemplate("kit/inset");
  list.onFill.Add(list, [](Node& cell, int index) { cell.name = std::to_string(index); });
  list.SetCount(1000);
  list.ScrollTo(500, 1, 0.5f);
  Step(11);
  // After 1.1 s the scroll is over and cell 500 stands in the middle, with five cells at most made
  // for a thousand entries.
  EXPECT_EQ(list.CellOf(500)->name, "500");
  EXPECT_THAT(list.CellOf(500)->position(), IsAt(0, 0));
  EXPECT_LE(list.content->childCount(), 5);

  list.SetCount(2);
  EXPECT_EQ(list.CellOf(1)->name, "1");
  // Spare cells may stay behind as inactive children, so only the active ones are counted.
  EXPECT_EQ(std::ranges::count_if(list.content->children(), [](auto cell) { return cell->activeSelf(); }), 2);
}

TEST_F(PointerTest, ASliderFollowsThePointerWithinItsEnds) {
  Slider& slider = Box(canvas, {400, 40}).Add<Slider>();
  std::vector<float> values;
  slider.onValueChanged.Add(slider, [&](float value) { values.push_back(value); });
  Drag({-100, 0}, {700, 300});
  // The press at -100 is a quarter of the way along the 400, and 700 lies beyond the end and gives
  // 1. The height of the pointer does not matter.
  EXPECT_THAT(values, ElementsAre(testing::FloatNear(0.25f, 0.001f), 1));
}

TEST_F(PointerTest, TypingGoesToTheFieldWithTheFocus) {
  InputField& name = Field({0, 100});
  InputField& secret = Field({0, -100});
  name.characterLimit = 3;
  secret.password = true;
  std::vector<std::string> ended;
  name.onEndEdit.Add(name, [&](const std::string& text) { ended.push_back(text); });

  Click({0, 100});
  // The backspace removes 龍, which makes room for 鳳 and <; the limit of three then drops the rest.
  // It counts characters, not bytes, and typed tags are kept as plain text.
  Input::Get().Type("a龍\b鳳<b>");
  Step();
  Click({0, -100});
  EXPECT_THAT(ended, ElementsAre("a鳳<"));
  EXPECT_TRUE(Screen::Get().wantsText);

  // The line break ends the editing, so c goes nowhere and the screen no longer wants text. The
  // label shows a dot for each character, while text() keeps what was typed.
  Input::Get().Type("密b\nc");
  Step();
  EXPECT_EQ(secret.text(), "密b");
  EXPECT_EQ(secret.node().GetInChildren<Text>()->text(), "••");
  EXPECT_FALSE(Screen::Get().wantsText);
}

}  // namespace
}  // namespace gemward
