/*
 * Opens the test bench as a developer client, works its panels by taps, typed text and arrow keys,
 * and reads the results back from the components or from the text on screen. The fixture launches
 * the tool and waits for its scene before a test body runs, so the bodies can look nodes up by
 * path at once.
 */
#include <gtest/gtest.h>

#include "engine/core/device.h"
#include "engine/widgets/input_field.h"
#include "game/tools/bench/test_bench.h"
#include "game/tools/tool_launch.h"
#include "support/world.h"

namespace gemward {
namespace {

class TestBenchTest : public testing::Test {
 protected:
  TestBenchTest() {
    LaunchTool(kTestBenchTool);
    developer.WaitForScene(kTestBenchTool);
    world.Step();
  }

  template <class T>
  T& Get(std::string_view path) {
    return *developer.Use().Find(path)->Get<T>();
  }

  World world;
  Client& developer = world.AddClient({.launch = false, .develop = true});
};

// A rate of 0 or below used to stall the frame loop or spin it.
TEST_F(TestBenchTest, TheFrameRateBoxTakesOnlyASaneRate) {
  // The cases share one screen, so their order matters: a refused entry must leave the rate of the
  // case before it. 30 holds through "0", "-5", "abc", "9", "100000" and the empty text until
  // "240" replaces it.
  const struct {
    const char* typed;
    int expected;
  } cases[] = {{"30", 30}, {"0", 30},      {"-5", 30}, {"abc", 30},
               {"9", 30},  {"100000", 30}, {"", 30},   {"240", 240}};
  for (const auto& [typed, expected] : cases) {
    Get<InputField>("FrameRate/Field").SetText(typed);
    developer.Tap("FrameRate/Set");
    EXPECT_EQ(Screen::Get().targetFrameRate, expected) << typed;
  }
  world.Step();
  EXPECT_EQ(developer.TextOf("Now/Value"), "240");
}

TEST_F(TestBenchTest, StepsThroughTheEffectsRoundAndRound) {
  GameManager& effects = Get<GameManager>("Effects");
  EXPECT_EQ(developer.TextOf("Caption"), "[1] PawnOnHit");
  developer.Tap("UI-arrow-left");
  // The index counts from 0 and the caption from 1, so stepping left from the first of four
  // effects wraps to index 3, shown as [4].
  EXPECT_EQ(effects.index(), 3);
  EXPECT_EQ(developer.TextOf("Caption"), "[4] vfx_Assassinated");
  developer.Tap("UI-arrow-right");
  EXPECT_EQ(developer.TextOf("Caption"), "[1] PawnOnHit");
  developer.Type("x");
  world.Step();
  EXPECT_EQ(effects.index(), 1);
  Input::Get().PressArrow(Input::Arrow::Left);
  world.Step();
  EXPECT_EQ(effects.index(), 0);
  Input::Get().PressArrow(Input::Arrow::Left);
  world.Step();
  EXPECT_EQ(developer.TextOf("Caption"), "[4] vfx_Assassinated");
  developer.Tap("Instructions");
  world.Step();
  EXPECT_FALSE(developer.Shows("Instructions"));
}

TEST_F(TestBenchTest, TheHandButtonsFillEmptyAndCountFatigue) {
  HandsDebug& hands = Get<HandsDebug>("Hands");
  developer.Tap("AddMine");
  developer.Tap("AddMine");
  developer.Tap("AddEnemy");
  EXPECT_EQ(hands.handSize(true), 2);
  EXPECT_EQ(hands.handSize(false), 1);
  developer.Tap("RemoveMine");
  EXPECT_EQ(hands.handSize(true), 1);
  developer.Tap("FatigueMine");
  developer.Tap("FatigueMine");
  EXPECT_EQ(hands.fatigueCount(true), 2);
  EXPECT_EQ(developer.TextOf("FatigueCard/Damage"), "2");
}

TEST_F(TestBenchTest, MissilesLeaveOneAtATimeAndEachArrivesInItsTime) {
  BezierTest& missiles = Get<BezierTest>("MissileTest");
  developer.Tap("MissileButton");
  world.Run(1);
  // After one second the fourth missile has left but is still under way.
  EXPECT_EQ(missiles.launched(), 4);
  EXPECT_EQ(missiles.arrived(), 3);
}

}  // namespace
}  // namespace gemward
