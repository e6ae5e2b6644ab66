/*
 * Checks how the interface adapts to the device: safe areas, positions chosen by screen ratio, a
 * camera distance that follows the canvas, and the battery gauge. The tests build small scenes
 * from JSON, change the simulated screen and step the engine, since the components read the screen
 * as they update. The expected numbers follow from the window sizes given in the cases.
 */
#include <algorithm>
#include <string>

#include "engine/core/device.h"
#include "engine/engine_test.h"
#include "engine/scene/camera.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/ui/screen/battery_display.h"
#include "game/ui/screen/screen_fitting.h"

namespace gemward {
namespace {

class ScreenFittingTest : public EngineTest {
 protected:
  // Sets the size and the insets together and then steps once, so the components see both in the
  // same frame. Leaving the insets out resets them to none.
  void Resize(Vec2 size, Insets safeInsets = {}) {
    Screen::Get().size = size;
    Screen::Get().safeInsets = safeInsets;
    Step();
  }
};

// A phone turned from one side to the other: its notch moves from the left edge to the right one.
TEST_F(ScreenFittingTest, SafeAreaAnchorsFollowTheNotchInTheSameFrame) {
  // The notch takes 117 of 2340 pixels, so the left anchor moves to 117 / 2340 = 0.05.
  Resize({2340, 1080}, {.left = 117});
  Node& canvas = Build(R"json({"name": "Canvas", "components": {"Canvas": {}}, "children": [
      {"name": "Whole", "components": {"SafeArea_AnchorMinMax": {}}},
      {"name": "Sides", "components": {"SafeAreaPanel": {"vertical": false}}},
      {"name": "Height", "components": {"SafeAreaPanel": {"horizontal": false}}}]})json");
  Node& whole = *canvas.Find("Whole");
  Node& sides = *canvas.Find("Sides");
  Node& height = *canvas.Find("Height");
  EXPECT_EQ(whole.anchorMin, Vec2(.05f, 0));
  EXPECT_EQ(whole.anchorMax, Vec2(1));

  // The right anchor becomes 1 - 0.05 = 0.95 and the bottom one 54 / 1080 = 0.05. The panel with
  // vertical off keeps its full height, and the one with horizontal off its full width.
  Resize({2340, 1080}, {.bottom = 54, .right = 117});
  for (Node* node : {&whole, &sides}) EXPECT_EQ(node->anchorMax.x, .95f) << node->name;
  EXPECT_EQ(whole.anchorMin, Vec2(0, .05f));
  EXPECT_EQ(sides.anchorMin, Vec2(0));
  EXPECT_EQ(sides.anchorMax.y, 1);
  EXPECT_EQ(height.anchorMin, Vec2(0, .05f));
  EXPECT_EQ(height.anchorMax, Vec2(1));

  // An unchanged safe area is not applied again.
  whole.anchorMin = Vec2(.5f);
  Step();
  EXPECT_EQ(whole.anchorMin, Vec2(.5f));
}

// The reference is 19.5:9, 2.16 cut to 2.1; a ratio counts by its first decimal only.
TEST_F(ScreenFittingTest, TheRatioPicksThePositionByItsFirstDecimal) {
  Node& canvas = Build(R"json({"name": "Canvas", "components": {"Canvas": {}}, "children": [{"name": "Banner",
      "components": {"ObjectPositionAdjustByScreenRatio":
          {"safeRatio": [19.5, 9], "safePos": [540, 12, 0], "unsafePos": [330, 12, 0]}}}]})json");
  const Node& banner = *canvas.Find("Banner");
  // The widths give 2.16, 2.19, 2.08 and 1.77. Cut to one decimal, the first two equal the
  // reference 2.1 and get the safe position; 2.0 and 1.7 get the other.
  const struct {
    Vec2 screen;
    float x;
  } cases[] = {{{2340, 1080}, 540}, {{2370, 1080}, 540}, {{2250, 1080}, 330}, {{1920, 1080}, 330}};
  for (const auto& [screen, x] : cases) {
    Resize(screen);
    EXPECT_EQ(banner.anchoredPosition, Vec3(x, 12, 0)) << screen.x << " x " << screen.y;
  }
}

// Laid out at a canvas scale of .01 and a distance of 10; a screen canvas's own scale is 1/120.
constexpr char kScaledScene[] = R"json({"name": "Scene", "children": [
    {"name": "Eye", "at": [0.5, -0.25, -9], "components": {"Camera": {}, "CamDistScaleWithScreen": {
        "cam": "$.", "referenceCanvas": "$Menu", "listOfCanvas": ["$Menu", "$Top"],
        "referenceOriginalPlaneDist": 10, "referenceOriginalCanvasScale": 0.01, "scaleCoefficient": %s}}},
    {"name": "Menu", "components": {"Canvas": {}}},
    {"name": "Top", "components": {"Canvas": {"layer": "TopCanvas"}},
     "children": [{"name": "Badge", "at": [300, 200], "size": [10, 10]}]}]})json";

TEST_F(ScreenFittingTest, OnlyACanvasTallerThan1080MovesTheEyeBack) {
  // The scene puts the eye at -9 and not at the reference distance of 10, so an eye left alone can
  // be told from a computed one. At 4:3 the canvas scale is 1 / 120, so the distance grows by
  // (0.01 - 0.00833) / 0.001 = 1.67 to 11.67. A coefficient of 0 must leave the eye alone, as it
  // cannot be divided by.
  const struct {
    const char* window;
    Vec2 screen;
    const char* coefficient;
    float eyeZ;
  } cases[] = {
      {"16:9, exactly 1080 tall", {1920, 1080}, "0.001", -9},
      {"19.5:9, exactly 1080 tall", {2340, 1080}, "0.001", -9},
      {"4:3, 1440 tall", {1440, 1080}, "0.001", -(10 + (.01f - 1 / 120.f) / .001f)},
      {"4:3 without a coefficient", {1440, 1080}, "0", -9},
  };
  for (const auto& [window, screen, coefficient, eyeZ] : cases) {
    SCOPED_TRACE(window);
    // Each case starts from the same 16:9 window, so the change to the tested size happens with
    // the scene already running.
    Resize({1600, 900});
    std::string json = kScaledScene;
    // The template is copied for each case, and its one placeholder, two characters long, gives
    // way to the coefficient.
    Node& scene = Build(json.replace(json.find("%s"), 2, coefficient));
    Step();
    Resize(screen);
    CamDistScaleWithScreen& scaler = *scene.Find("Eye")->Get<CamDistScaleWithScreen>();
    scaler.UpdateCavas();

    EXPECT_FLOAT_EQ(Camera::Eye().z, eyeZ);
    EXPECT_EQ(Vec2(Camera::Eye()), Vec2(.5f, -.25f));
    // The canvases still cover the window, and what is on them has stayed where it was on the screen.
    const Vec2 canvasSize = Camera::VisibleSize() * Canvas::kUnitsPerWorldUnit;
    for (const char* canvas : {"Menu", "Top"}) EXPECT_EQ(scene.Find(canvas)->size(), canvasSize) << canvas;
    const Vec2 badge = Canvas::LocalToScreen(*scene.Find("Badge"));
    // The view keeps at least 16 by 9 world units in the window. At 1440 x 1080 that is min(90,
    // 120) = 90 pixels per unit, so the badge sits 300 / 120 * 90 = 225 pixels right of the centre
    // and 150 off it vertically.
    const float pixelsPerUnit = std::min(screen.x / 16, screen.y / 9);
    EXPECT_EQ(badge, screen / 2.f + Vec2(300, 200) / Canvas::kUnitsPerWorldUnit * pixelsPerUnit);
    // Removed before the next case, which builds a scene with the same names and a camera of its
    // own.
    scene.DestroyImmediate();
  }
}

constexpr char kGauge[] = R"json({"name": "Battery", "components": {"BatteryDisplay":
    {"batteryText": "$Percent", "batteryAmount": "$Charge"}},
    "children": [{"name": "Charge", "components": {"Image": {}}}, {"name": "Percent", "components": {"Text": {}}}]})json";

TEST_F(ScreenFittingTest, TheBatteryGaugeShowsTheLevelAndKeepsItWhenTheReadingFails) {
  Screen::Get().batteryLevel = .42f;
  Node& gauge = Build(kGauge);
  Step();
  EXPECT_EQ(gauge.Find("Percent")->Get<Text>()->text(), "42%");
  EXPECT_FLOAT_EQ(gauge.Find("Charge")->Get<Image>()->fillAmount, .42f);

  // A negative level stands for a failed reading: the gauge stays visible with its last value and
  // does not show -100%.
  Screen::Get().batteryLevel = -1;
  Step();
  EXPECT_TRUE(gauge.activeSelf());
  EXPECT_EQ(gauge.Find("Percent")->Get<Text>()->text(), "42%");
}

TEST_F(ScreenFittingTest, WithoutABatteryAtTheStartTheGaugeIsGoneForGood) {
  // No level is set here, and the first step switches the gauge off. A good reading afterwards
  // does not bring it back, unlike a failure after a good start, which leaves it on show.
  Node& gauge = Build(kGauge);
  Step();
  EXPECT_FALSE(gauge.activeSelf());
  Screen::Get().batteryLevel = .9f;
  Step();
  EXPECT_FALSE(gauge.activeSelf());
}

}  // namespace
}  // namespace gemward
