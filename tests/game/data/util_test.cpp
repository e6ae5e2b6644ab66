/*
 * Checks four small helpers: a node pool, a receiver for delayed calls, a timer and a path. The
 * first two need the simulated world for its nodes and passing time, while timer and path are
 * given their time or share directly.
 */
#include "game/data/managers_test.h"
#include "game/data/util/coroutine_receiver.h"
#include "game/data/util/path_data.h"
#include "game/data/util/simple_object_pooling.h"
#include "game/data/util/struct_simple_timer.h"

namespace gemward {
namespace {

using UtilTest = ManagersTest;

TEST_F(UtilTest, APoolHandsOutItsStockLastFirstAndNoNodeTwice) {
  auto& pooling = Node::Create("Pool").Add<SimpleObjectPooling>();
  pooling.pool = pooling.node();
  pooling.pooledObj = Assets::Get().FindTemplate("kit/divider");
  Node::Create("first", pooling.pool);
  Node& last = Node::Create("last", pooling.pool);
  EXPECT_EQ(&pooling.GetObject(), &last);
  pooling.ReturnObject(last, true);
  // The second return must not stock the node twice. The pool then gives last, first and, once
  // empty, a new copy of the template.
  pooling.ReturnObject(last, true);
  for (const char* name : {"last", "first", "divider"}) EXPECT_EQ(pooling.GetObject().name, name);

  world.ExpectErrors("stranger to the wrong pool");
  pooling.ReturnObject(Node::Create("stranger"), true);
  EXPECT_EQ(world.expectedErrorCount(), 1);
  EXPECT_EQ(pooling.pool->childCount(), 0);
}

TEST_F(UtilTest, TheFirstDelayedRunEndsItsReceiver) {
  std::string runs;
  CoroutineReceiver::Register([&] { runs += "late"; }, 2)->RunAfter([&] { runs += "early"; }, 1);
  // Runs past both delays, so the later call had its chance.
  world.Run(3);
  EXPECT_EQ(runs, "early");
}

TEST(TimerTest, EndsOnceAndNotWhilePaused) {
  int ends = 0;
  StructSimpleTimer timer;
  timer.SetTimeAndPlay(2, [&](const StructSimpleTimer&) { ++ends; });
  timer.Update(1.5f);
  timer.SetPause(true);
  // Time while paused does not count: 2 - 1.5 leaves 0.5.
  timer.Update(5);
  EXPECT_EQ(timer.GetRemainingTime(), 0.5f);
  timer.SetPause(false);
  timer.Update(1);
  // Neither resuming nor stopping a finished timer may call its end again.
  timer.SetPause(false);
  timer.Update(1);
  timer.Stop(true);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(timer.currTime(), 2);
}

TEST(PathTest, IsTravelledAtAnEvenPace) {
  const PathData path({{0, 0, 0}, {2, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  // The legs are 2, 8 and 10 long, 20 in all: 0.3 is 6 along, 0.75 is 15, or 5 up the last leg.
  EXPECT_EQ(path.Evaluate(0.3f), Vec3(6, 0, 0));
  EXPECT_EQ(path.Evaluate(0.75f), Vec3(10, 5, 0));
  EXPECT_EQ(path.Evaluate(2), Vec3(10, 10, 0));
  // A path of no length must not divide by it.
  EXPECT_EQ(PathData({Vec3(1), Vec3(1)}).Evaluate(0.5f), Vec3(1));
  EXPECT_EQ(PathData::Arc(Vec3(0), Vec3(9), Vec3(1), 7).Evaluate(1), Vec3(1));
}

// Whether a sum of steps of 1/n reaches 1 depends on how n rounds; the arc must not.
TEST(PathTest, AnArcHasAPointForEachStepAndTheEndOnce) {
  for (const int steps : {3, 7, 10, 12, 24, 50}) {
    const std::vector<Vec3>& points = PathData::Arc(Vec3(0), Vec3(4, 8, 0), Vec3(8, 0, 0), steps).points();
    ASSERT_EQ(points.size(), static_cast<size_t>(steps) + 1) << steps;
    EXPECT_EQ(points.back(), Vec3(8, 0, 0)) << steps;
    // Adding the end twice would make these two equal.
    EXPECT_NE(points[steps - 1], points.back()) << steps;
  }
}

}  // namespace
}  // namespace gemward
