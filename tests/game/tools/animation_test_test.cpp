/*
 * Drives the animation tool with button taps, pointer drags and direct calls, then reads the
 * outcome from the pawns' health, hits and positions. The fixture opens the tool's scene, Place
 * fills the two rows, Drag turns two pawns into screen points, and WaitForTheAttack runs the world
 * until the manager reports no attack. Pawns are looked up by row and slot, so they have to be
 * placed before a test asks for one.
 */
#include <gtest/gtest.h>

#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "game/tools/animation/animation_test_mgr.h"
#include "game/tools/tool_launch.h"
#include "support/world.h"

namespace gemward {
namespace {

// A 2/3 without skills, and a 2/3 archer that takes no counter damage.
constexpr char kGuard[] = "b_6";
constexpr char kArcher[] = "g_14";

class AnimationTestTest : public testing::Test {
 protected:
  // The scene has to be there before manager() can find its node, hence the wait between the
  // launch and the first step.
  AnimationTestTest() {
    LaunchTool(kAnimationTestTool);
    developer.WaitForScene(kAnimationTestTool);
    world.Step();
  }

  AnimationTestMgr& manager() { return *developer.Use().Find("Manager")->Get<AnimationTestMgr>(); }
  TestPawn& Pawn(bool mine, int slot) { return *manager().row(mine).child(slot).Get<TestPawn>(); }
  void Place(int mine, int enemy, const std::string& card = kGuard) {
    manager().pawnCardId = card;
    for (int i = 0; i < mine; ++i) developer.Tap("PlaceMine");
    for (int i = 0; i < enemy; ++i) developer.Tap("PlaceEnemy");
    world.Run(1);
  }
  // By the pointer, from one pawn to another.
  void Drag(TestPawn& from, TestPawn& to) {
    developer.Drag(Camera::WorldToScreen(from.node().position()),
                   Camera::WorldToScreen(to.node().position()));
  }
  // An attack that did not start meets this condition too, so tests that depend on one having
  // begun assert isAttacking() first.
  void WaitForTheAttack() {
    world.RunUntil([this] { return !manager().isAttacking(); }, "the attack's end", 5);
  }

  // Declared before the client, because the client is added to this world while the members are
  // being built.
  World world;
  Client& developer = world.AddClient({.launch = false, .develop = true});
};

TEST_F(AnimationTestTest, ARowIsCentredOnItsMiddle) {
  manager().pawnCardId = kGuard;
  for (int i = 0; i < 3; ++i) manager().PlacePawn();
  std::vector<float> xs;
  xs.reserve(3);
  // With three pawns 1.6 apart, slot i stands at (i - 1) * 1.6, which puts the middle one at 0.
  for (int slot = 0; slot < 3; ++slot) xs.push_back(Pawn(true, slot).node().localPosition().x);
  EXPECT_EQ(xs, (std::vector<float>{-1.6f, 0, 1.6f}));
}

// Dragging from an enemy pawn used to make the own pawn at the same slot attack, or none past the end of a
// shorter own row.
TEST_F(AnimationTestTest, TheAttackerIsThePawnThatWasPicked) {
  Place(1, 3);
  // Slot 2 has no counterpart in the own row of one pawn, so picking the attacker by slot in the
  // wrong row would show here.
  TestPawn& enemy = Pawn(false, 2);
  TestPawn& mine = Pawn(true, 0);
  // The drag's first step passes over another pawn of the picked one's row.
  const auto at = [](TestPawn& pawn) { return Camera::WorldToScreen(pawn.node().position()); };
  const auto step = [&](void (Input::*change)(Vec2), Vec2 point) {
    developer.Use();
    (Input::Get().*change)(point);
    world.Step();
  };
  step(&Input::Press, at(enemy));
  step(&Input::Move, at(Pawn(false, 0)));
  step(&Input::Move, at(mine));
  step(&Input::Release, at(mine));
  ASSERT_TRUE(manager().isAttacking());
  WaitForTheAttack();
  // Both sides strike for 2, so 3 health becomes 1 on each, while the enemies merely passed over
  // keep their 3.
  EXPECT_EQ(enemy.health(), 1);
  EXPECT_EQ(mine.health(), 1);
  EXPECT_EQ(Pawn(false, 0).health(), 3);
  EXPECT_EQ(Pawn(false, 1).health(), 3);
}

// Two rounds of 2 damage take both fighters from 3 health through 1 to below zero. The attacker
// reference is not used after the second round, as that pawn leaves its row; slot 0 is then the
// survivor, centred at 0.
TEST_F(AnimationTestTest, TradedBlowsKillAndTheRowCloses) {
  Place(2, 1);
  TestPawn& attacker = Pawn(true, 1);
  Drag(attacker, Pawn(false, 0));
  WaitForTheAttack();
  Drag(attacker, Pawn(false, 0));
  WaitForTheAttack();
  world.Step();
  EXPECT_EQ(manager().row(false).childCount(), 0);
  EXPECT_EQ(manager().row(true).childCount(), 1);
  EXPECT_FLOAT_EQ(Pawn(true, 0).node().localPosition().x, 0);
}

TEST_F(AnimationTestTest, ADragWithinItsOwnRowOrOntoNothingStartsNoAttack) {
  Place(2, 1);
  Drag(Pawn(true, 0), Pawn(true, 1));
  EXPECT_FALSE(manager().isAttacking());
  developer.Drag(Camera::WorldToScreen(Pawn(true, 0).node().position()), Vec2(100, 100));
  EXPECT_FALSE(manager().isAttacking());
  EXPECT_EQ(Pawn(false, 0).health(), 3);
}

TEST_F(AnimationTestTest, WithoutDamageTheAttackerTakesTwoEmptyHitsAndTheTargetNone) {
  Place(1, 1);
  manager().shouldDealDamage = false;
  Drag(Pawn(true, 0), Pawn(false, 0));
  WaitForTheAttack();
  EXPECT_EQ(Pawn(true, 0).health(), 3);
  EXPECT_EQ(Pawn(true, 0).hitsTaken(), 2);
  EXPECT_EQ(Pawn(false, 0).hitsTaken(), 0);
}

TEST_F(AnimationTestTest, ARangedAttackerTakesNoCounterDamage) {
  Place(1, 1, kArcher);
  Drag(Pawn(true, 0), Pawn(false, 0));
  WaitForTheAttack();
  EXPECT_EQ(Pawn(true, 0).health(), 3);
  EXPECT_EQ(Pawn(false, 0).health(), 1);
}

// A flight whose curve stops short of its end used to go on for ever.
TEST_F(AnimationTestTest, AFlightEndsOnTimeWhateverItsCurve) {
  Place(1, 1);
  manager().flyTowardTargetCurve = {{{0, 0}, {1, .7f}}};
  manager().flyBackCurve = {{{0, 0}, {1, .5f}}};
  // Taken before the drag, so that the end position can be compared exactly although the return
  // curve reaches just .5.
  const Vec3 home = Pawn(true, 0).node().position();
  Drag(Pawn(true, 0), Pawn(false, 0));
  ASSERT_TRUE(manager().isAttacking());
  world.RunUntil([this] { return !manager().isAttacking(); }, "the attack's end",
                 manager().attackDuration + manager().returnDuration + 0.2);
  EXPECT_EQ(Pawn(false, 0).health(), 1);
  EXPECT_EQ(Pawn(true, 0).node().position(), home);
}

}  // namespace
}  // namespace gemward
