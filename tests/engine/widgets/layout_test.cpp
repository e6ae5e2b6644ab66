/*
 * Checks where layouts place their children and which sizes they take on from them. Positions
 * count from the parent's middle with y upwards, so expected values start from half the parent's
 * size. Arranging happens during a step, or at once through ArrangeNow().
 */
#include "engine/widgets/layout.h"

#include "engine/widgets/scale_to_fit.h"

#include "engine/widgets/text.h"
#include "engine/widgets/text_fitter.h"
#include "engine/widgets/widget_test.h"

namespace gemward {
namespace {

using LayoutTest = WidgetTest;

TEST_F(LayoutTest, ARowPlacesItsActiveChildrenAndClosesGaps) {
  Node& row = Box(canvas, {1000, 200});
  Layout& layout = row.Add<Layout>();
  layout.flow = Layout::Flow::Row;
  layout.spacing = Vec2(10);
  layout.padding = {.left = 20, .top = 5};
  layout.align = Align::TopLeft;
  Box(row).Add<IgnoreLayout>();
  Node& first = Box(row);
  Node& second = Box(row, {50, 50});
  Step();
  // From the left edge: -500 + 20 + 50 = -430, and from the top: 100 - 5 - 50 = 45. The second
  // follows after the gap, at -430 + 50 + 10 + 25 = -345. The child that ignores the layout takes
  // no room.
  EXPECT_THAT(first.localPosition(), IsAt(-430, 45));
  EXPECT_THAT(second.localPosition(), IsAt(-345, 70));

  second.anchoredPosition.y = 0;
  Step();
  EXPECT_THAT(second.localPosition(), IsAt(-345, 0)) << "an idle layout leaves its children alone";
  // A child going inactive wakes the layout, which then also undoes the y set by hand above.
  first.SetActive(false);
  Step();
  EXPECT_THAT(second.localPosition(), IsAt(-455, 70));
}

TEST_F(LayoutTest, AGridTakesAsManyColumnsAsFit) {
  Node& grid = Box(canvas, {330, 0});
  Layout& layout = grid.Add<Layout>();
  layout.flow = Layout::Flow::Grid;
  layout.spacing = Vec2(10);
  layout.fitHeight = true;
  for (int i = 0; i < 4; ++i) Box(grid);
  Arranger::ArrangeNow(grid);
  // Three cells of 100 with two gaps take 320 of the 330; a fourth would need 430. Two rows and a
  // gap make the height 210.
  EXPECT_THAT(grid.size(), IsAt(330, 210));
  EXPECT_THAT(grid.child(2).localPosition(), IsAt(110, 55));
  EXPECT_THAT(grid.child(3).localPosition(), IsAt(-110, -55));
}

TEST_F(LayoutTest, WidthsPassDownAndHeightsComeBackInOneFrame) {
  const auto column = [](Node& node) -> Node& {
    Layout& layout = node.Add<Layout>();
    layout.expand = layout.fitHeight = true;
    return node;
  };
  Node& outer = column(Box(canvas, {125, 0}));
  Box(outer);
  Node& label = Box(column(Box(outer)));
  Text& text = label.Add<Text>();
  label.Add<TextFitter>();
  text.SetText("造成三點傷害");
  Step();
  // The width of 125 reaches the label through both columns, where four ideographs of 30 fit a
  // line. The text takes two lines of 36, and that height travels back up to the outer column.
  EXPECT_THAT(outer.size(), IsAt(125, 100 + 2 * 36));
  text.SetText("傷害");
  Step();
  EXPECT_THAT(outer.size(), IsAt(125, 100 + 36));
}

// Ten cards in five columns of two rows fill a wide room; a squarer one, where they would leave bands above
// and below, takes them larger in four columns of three rows; hidden cards keep their cells.
TEST_F(LayoutTest, AGridScalesToItsRoomInTheColumnsThatLetItsCellsGrowMost) {
  Node& room = Box(canvas, {1400, 950});
  Node& grid = Box(room, {1160, 600});
  Layout& layout = grid.Add<Layout>();
  layout.flow = Layout::Flow::Grid;
  layout.columns = 5;
  layout.spacing = Vec2(40);
  ScaleToFit& fit = grid.Add<ScaleToFit>();
  fit.margin = {.left = 110, .bottom = 20, .right = 110, .top = 20};
  fit.most = 1.25f;
  fit.columns = {5, 4};
  for (int i = 0; i < 10; ++i) Box(grid, {200, 280});
  grid.child(9).SetActive(false);
  Step();
  EXPECT_EQ(layout.columns, 5);
  EXPECT_THAT(grid.size(), IsAt(1160, 600));
  // The margins leave 1180 by 910. Five columns measure 1160 by 600 and can grow by 1180 / 1160,
  // about 1.02; four measure 920 by 920 and would have to shrink to 910 / 920.
  EXPECT_NEAR(grid.localScale.x, 1180.f / 1160, 1e-4);

  room.sizeDelta = {1400, 1310};
  Step();
  EXPECT_EQ(layout.columns, 4);
  // The room now leaves 1180 by 1270, in which four columns could grow by 1180 / 920, about 1.28,
  // against 1.02 for five. The limit of 1.25 then applies.
  EXPECT_THAT(grid.size(), IsAt(920, 920));
  EXPECT_NEAR(grid.localScale.x, 1.25f, 1e-4) << "no larger than it may be";
  EXPECT_EQ(grid.localScale.y, grid.localScale.x);
}

}  // namespace
}  // namespace gemward
