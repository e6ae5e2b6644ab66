/*
 * Checks what is drawn, in which order and over how much area, by reading the draw list instead of
 * comparing pictures. Marks carry their number in the red channel, from which the drawing order is
 * read back; where only coverage matters, the drawn area is measured. It counts in canvas units,
 * of which a world unit at z = 0 covers 120.
 */
#include <numbers>

#include "engine/scene/camera.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/hole_overlay.h"
#include "engine/widgets/mask.h"
#include "engine/widgets/widget_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;

class DrawingTest : public WidgetTest {
 protected:
  // A square that tells its number by its colour.
  static Node& Mark(int number, Ref<Node> parent = nullptr, float z = 0) {
    Node& node = Box(std::move(parent), {1, 1});
    node.anchoredPosition.z = z;
    // Comes back as the same number in the vertex's first colour byte, so numbers from 0 to 255
    // can be told apart.
    Picture(node).color.r = static_cast<float>(number) / 255;
    return node;
  }
  static SortingGroup& Group(Node& node, SortingLayer layer, int order = 0) {
    SortingGroup& group = node.Add<SortingGroup>();
    group.layer = layer;
    group.order = order;
    return group;
  }
  static std::vector<int> Marks() {
    std::vector<int> marks;
    for (const DrawList::Vertex& vertex : Draw().vertices) marks.push_back(vertex.color[0]);
    // Joins only neighbours, as a square has several vertices. A mark drawn in two separate pieces
    // would be listed twice and fail the test.
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    return marks;
  }
};

TEST_F(DrawingTest, OutermostGroupsSortByLayerThenOrderThenFarToNear) {
  Group(Mark(1, nullptr, 5), SortingLayer::VFX, -9);
  SortingGroup& raised = Group(Mark(2, nullptr, 5), SortingLayer::Card, 1);
  Group(Mark(3, nullptr, -1), SortingLayer::Card);
  Group(Mark(4, nullptr, 1), SortingLayer::Card);
  Mark(5, nullptr, -3);
  // The ungrouped 5 comes first although it is nearest. In the Card layer 4 is farther than 3, and
  // 2 follows them for its higher order; 1 is last because its layer outweighs its order of -9.
  EXPECT_THAT(Marks(), ElementsAre(5, 4, 3, 2, 1));
  raised.layer = SortingLayer::Background;
  EXPECT_THAT(Marks(), ElementsAre(2, 5, 4, 3, 1));
}

TEST_F(DrawingTest, AGroupIsDrawnAsOnePieceExceptWhatIsApart) {
  Node& card = Mark(1);
  Group(card, SortingLayer::Card);
  SortingGroup& inner = Group(Mark(2, card), SortingLayer::Overlay, 7);
  Mark(3, card, -1);
  Mark(4, card, 1);
  Group(Mark(5), SortingLayer::Card, 1);
  // Inside the card, 3 and 4 keep their order in the tree whatever their z. The inner group comes
  // after them but, Overlay or not, stays within the card and below 5; set apart, it competes with
  // the outermost groups and rises above 5.
  EXPECT_THAT(Marks(), ElementsAre(1, 3, 4, 2, 5));
  inner.apart = true;
  EXPECT_THAT(Marks(), ElementsAre(1, 3, 4, 5, 2));
}

TEST_F(DrawingTest, AHalfTurnShowsTheOtherSideButAMirrorDoesNot) {
  Node& card = Box(nullptr);
  Mark(1, card);
  Mark(2, card).localEulerAngles.y = 180;
  EXPECT_THAT(Marks(), ElementsAre(1));
  card.localScale.x = -1;
  EXPECT_THAT(Marks(), ElementsAre(1));
  // Past a quarter turn the card shows its back, where 2 faces the viewer. The mirror is still on
  // and changes nothing.
  card.localEulerAngles.y = 130;
  EXPECT_THAT(Marks(), ElementsAre(2));
}

TEST_F(DrawingTest, TheWorldHasPerspectiveAndAScreenCanvasHasNone) {
  Node& far = Mark(1, nullptr, Camera::kDistance);
  // At z = kDistance the square is twice as far from the camera as the plane z = 0, so its side is
  // 60 in place of 120.
  EXPECT_NEAR(DrawnArea(), 60 * 60, 1);
  far.SetActive(false);
  Node& flat = Box(canvas);
  Picture(flat);
  flat.anchoredPosition.z = -400;
  EXPECT_NEAR(DrawnArea(), 100 * 100, 1);
}

TEST_F(DrawingTest, AScreenCanvasFollowsTheWindow) {
  Node& corner = Box(canvas);
  corner.anchorMin = corner.anchorMax = Vec2(1);
  EXPECT_THAT(corner.position(), IsAt(8, 4.5));
  Screen::Get().size = {800, 600};
  Step();
  // The width stays 1920 and the height follows the window's shape: 1920 * 600 / 800 = 1440.
  EXPECT_THAT(canvas.size(), IsAt(1920, 1440));
  EXPECT_THAT(Canvas::LocalToScreen(corner), IsAt(800, 600));
}

TEST_F(DrawingTest, CanvasGroupsMultiplyUnlessTheyIgnoreTheirParents) {
  Node& outer = Box(nullptr);
  outer.Add<CanvasGroup>().alpha = 0.5f;
  CanvasGroup& inner = Mark(1, outer).Add<CanvasGroup>();
  inner.alpha = 0.4f;
  // 0.5 * 0.4 * 255 = 51; without the parent's share it is 0.4 * 255 = 102.
  EXPECT_EQ(Draw().vertices.at(0).color[3], 51);
  inner.ignoreParentGroups = true;
  EXPECT_EQ(Draw().vertices.at(0).color[3], 102);
}

TEST_F(DrawingTest, MasksCutWhatIsBelowThemAndAddUp) {
  Node& window = Box(canvas, {200, 200});
  Mask& mask = window.Add<Mask>();
  Node& sheet = Box(window, {900, 900});
  Picture(sheet);
  EXPECT_NEAR(DrawnArea(), 40000, 1);
  // Cut down to half the side, which makes a circle of radius 100. The tolerance leaves room for
  // an edge made of straight pieces.
  mask.radius = 999;
  EXPECT_NEAR(DrawnArea(), std::numbers::pi * 10000, 250);
  mask.radius = 0;
  // The triangle's long side passes well outside the window, so what is left of the sheet is the
  // window's upper right quarter, 100 by 100.
  sheet.Add<Mask>().points = {{0, 0}, {0, 400}, {400, 0}};
  EXPECT_NEAR(DrawnArea(), 10000, 1);
}

TEST_F(DrawingTest, AnImageShowsItsFilledShareInEveryDirection) {
  Image& image = Picture(Box(canvas));
  // Three eighths of 10000 is 3750. The two turning fills sweep 135 degrees, a quarter of the
  // square and half of the next, which comes to the same area.
  image.fillAmount = 0.375f;
  for (const auto fill :
       {Image::Fill::Left, Image::Fill::Top, Image::Fill::Clockwise, Image::Fill::Anticlockwise}) {
    image.fill = fill;
    EXPECT_NEAR(DrawnArea(), 3750, 1);
  }
}

TEST_F(DrawingTest, ASlicedImageCoversItsRectangleHoweverSmall) {
  Node& node = Box(canvas, {600, 400});
  Picture(node, "ui/panel");
  EXPECT_NEAR(DrawnArea(), 240000, 1);
  // Nine pieces of two triangles. At a width of 20, pieces that overlapped would draw more than 20
  // * 400.
  EXPECT_EQ(Draw().vertices.size(), 9 * 6);
  node.sizeDelta = {20, 400};
  EXPECT_NEAR(DrawnArea(), 8000, 1);
}

TEST_F(DrawingTest, AnOverlayLeavesOutItsHole) {
  HoleOverlay& overlay = Box(canvas, {1000, 1000}).Add<HoleOverlay>();
  EXPECT_NEAR(DrawnArea(), 1000000, 2);
  overlay.target = Box(canvas, {180, 180}, {100, 50});
  overlay.padding = 10;
  // The padding widens the hole by 10 on each side, to 200 by 200, and 1000000 - 40000 is left. A
  // radius of 100 then makes that hole a full circle.
  EXPECT_NEAR(DrawnArea(), 960000, 2);
  overlay.radius = 100;
  EXPECT_NEAR(DrawnArea(), 1000000 - std::numbers::pi * 10000, 250);
}

}  // namespace
}  // namespace gemward
