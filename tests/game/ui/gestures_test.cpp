/*
 * Sends pointer input at a box in the world and at an empty spot, and compares the gestures the
 * input module raises. The fixture's listeners append a word per gesture to one string, so a check
 * covers both which gestures came and in what order.
 */
#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "game/data/managers_test.h"
#include "game/ui/input/extended_input_module.h"

namespace gemward {
namespace {

class GesturesTest : public ManagersTest {
 protected:
  GesturesTest() {
    Node::Create("Box").Add<BoxCollider>().size = Vec3(2);
    auto& module = Node::Create("Input").Add<ExtendedInputModule>();
    // The pairs hold references, so the listeners land on the module's own gestures and not on
    // copies.
    const std::pair<ExtendedInputModule::Gesture&, std::string> gestures[] = {
        {module.onPress, "press"},    {module.onLongPress, "long"}, {module.onDragBegin, "drag"},
        {module.onDragEnd, "drop"},   {module.onTap, "tap"},        {module.onClick, "click"},
        {module.onRelease, "release"}};
    for (const auto& [gesture, name] : gestures)
      gesture.Add(module, [this, name](const InputEventData&) { seen_ += name + " "; });
  }

  // Empties the record as it returns it, so the next check sees just the gestures since this one.
  std::string Seen() { return std::exchange(seen_, {}); }

  const Vec2 box = Camera::WorldToScreen({0, 0, 0});
  const Vec2 boxCorner = Camera::WorldToScreen({0.8f, 0.8f, 0});
  const Vec2 nowhere = Camera::WorldToScreen({5, 0, 0});

 private:
  std::string seen_;
};

TEST_F(GesturesTest, AReleaseIsATapAClickOrNeither) {
  client.Tap(box);
  EXPECT_EQ(Seen(), "press tap click release ");
  client.Tap(nowhere);
  EXPECT_EQ(Seen(), "press tap click release ");
  client.Hold(box, 2);
  EXPECT_EQ(Seen(), "press long click release ");
  // The corner is still on the box, so the drag also ends in a click; the last case leaves the box
  // and gets none.
  client.Drag(box, boxCorner);
  EXPECT_EQ(Seen(), "press drag drop click release ");
  client.Press(box);
  world.Run(1);
  client.MoveTo(nowhere);
  client.Release();
  EXPECT_EQ(Seen(), "press long drag drop release ");
}

TEST_F(GesturesTest, APressWhileBlockedNeverBecomesAGesture) {
  *ExtendedInputModule::blockInput = true;
  client.Press(box);
  *ExtendedInputModule::blockInput = false;
  // The block was lifted after the press, yet the move and the release stay silent: what counts is
  // the state at the press.
  client.MoveTo(boxCorner);
  client.Release();
  EXPECT_EQ(Seen(), "");
}

}  // namespace
}  // namespace gemward
