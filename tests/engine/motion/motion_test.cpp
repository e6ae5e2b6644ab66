/*
 * Plays animator states and tweens in frames of 0.1 seconds and checks the node's values and the
 * events that fired. Nodes are built from JSON templates; a clip's events call a method of the
 * component beside the animator, which records them in a list that the tests read or empty.
 */
#include "engine/assets/binder.h"
#include "engine/engine_test.h"
#include "engine/motion/animator.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct CueSheet : Component {
  // Makes the method reachable by name, so that the event text "Cue(half)" in a template calls it
  // with "half".
  void Describe(Binder& binder) override { METHOD(Cue); }
  void Cue(const std::string& name) { cues.push_back(name); }

  std::vector<std::string> cues;
};
REGISTER_TYPE(CueSheet);

class MotionTest : public EngineTest {
 protected:
  // The animator begins in Shut. Opening moves x from 0 to 10 in one second and then passes to
  // Open, which has no tracks and so leaves x at 10. The transition to Rattle names no state to
  // leave.
  Node& node = Build(R"json({"name": "Door", "components": {"CueSheet": {}, "Animator": {
    "states": {
      "Shut": {},
      "Opening": {"tracks": {"x": [[0, 0], [1, 10]]}, "next": "Open",
                  "events": [[0, "Cue(begin)"], [0.5, "Cue(half)"], [1, "Cue(end)"]]},
      "Open": {},
      "Rattle": {"loop": true, "seconds": 0.1, "events": [[0.05, "Cue(tick)"]]}},
    "transitions": [{"from": "Shut", "to": "Opening", "when": "Push", "if": {"locked": false}},
                    {"to": "Rattle", "above": {"wind": 5}}]}}})json");
  Animator& animator = *node.Get<Animator>();
  std::vector<std::string>& cues = node.Get<CueSheet>()->cues;
};

TEST_F(MotionTest, ATriggerWaitsForItsConditionsAndIsUsedOnce) {
  animator.SetBool("locked", true);
  animator.SetTrigger("Push");
  Step();
  EXPECT_TRUE(animator.IsInState("Shut"));
  animator.SetBool("locked", false);
  Step(20);
  EXPECT_THAT(cues, ElementsAre("begin", "half", "end"));
  EXPECT_TRUE(animator.IsInState("Open"));
  EXPECT_EQ(node.anchoredPosition.x, 10);
  animator.Play("Shut");
  // Were the trigger still set, the door would start opening again here, as it is unlocked.
  Step();
  EXPECT_TRUE(animator.IsInState("Shut"));
}

TEST_F(MotionTest, EachClipEventFiresOnceHoweverLongTheFrame) {
  // One frame now covers 50 x 0.1 = 5 seconds of a one-second clip. At speed 3 a frame covers 0.3
  // seconds, three rounds of the 0.1-second loop, hence three ticks.
  animator.speed = 50;
  animator.Play("Opening");
  Step(2);
  EXPECT_THAT(std::exchange(cues, {}), ElementsAre("begin", "half", "end"));
  animator.speed = 3;
  animator.SetFloat("wind", 6);
  Step();
  EXPECT_THAT(cues, ElementsAre("tick", "tick", "tick"));
}

TEST_F(MotionTest, AClipCanBeHeldAndPlayedBackwards) {
  animator.speed = 0;
  // Starting at 0.75 does not fire the events at 0 and 0.5 that it skips. Played backwards they
  // fire in reverse order, and the clip stops at its beginning.
  animator.Play("Opening", 0.75f);
  Step(3);
  EXPECT_FLOAT_EQ(node.anchoredPosition.x, 7.5f);
  EXPECT_THAT(cues, IsEmpty());
  animator.speed = -1;
  Step(20);
  EXPECT_THAT(cues, ElementsAre("half", "begin"));
  EXPECT_EQ(node.anchoredPosition.x, 0);
}

TEST_F(MotionTest, LayersPlayAtOnceEachByItsOwnTransitions) {
  Node& lamp = Build(R"json({"name": "Lamp", "components": {"Animator": {
    "states": {"Still": {}, "Sway": {"loop": true, "tracks": {"rotate": [[0, 0], [0.5, 10], [1, 0]]}}},
    "transitions": [{"to": "Sway", "above": {"wind": 2}}],
    "layers": [{"states": {"Dark": {}, "Lit": {"tracks": {"y": [[0, 0], [0.2, 4]]}}},
                "transitions": [{"from": "Dark", "to": "Lit", "if": {"on": true, "level": 3}}]}]}}})json");
  Animator& lights = *lamp.Get<Animator>();
  lights.SetFloat("wind", 5);
  lights.SetBool("on", true);
  // All the conditions of a transition must hold: with level at 2 the second layer stays Dark
  // although "on" is set. The first layer sways meanwhile, reaching 10 degrees after 0.5 seconds
  // and 0 again after 1.
  lights.SetInteger("level", 2);
  Step(5);
  EXPECT_TRUE(lights.IsInState("Sway") && lights.IsInState("Dark"));
  EXPECT_NEAR(lamp.localEulerAngles.z, 10, 1e-3);
  lights.SetInteger("level", 3);
  Step(5);
  EXPECT_TRUE(lights.IsInState("Sway") && lights.IsInState("Lit"));
  EXPECT_EQ(lamp.anchoredPosition.y, 4);
  EXPECT_NEAR(lamp.localEulerAngles.z, 0, 1e-3);
}

// The first move and the joined scaling end by 0.2 seconds, where the callback notes "1 3". The
// pause lasts until 0.3, and the last move runs from 1 to 5 until 0.5. At 0.4 it is halfway, at 3;
// had it started from the node's first position, 0, it would be at 2.5.
TEST_F(MotionTest, ASequenceStartsEachStepFromWhereTheLastEnded) {
  Sequence sequence(node);
  sequence.Append(node.MoveTo({1, 0, 0}, 0.2f))
      .Join(node.ScaleTo(3, 0.1f))
      .AppendCallback([this] { cues.push_back(fmt::format("{} {}", node.position().x, node.localScale.x)); })
      .AppendInterval(0.1f)
      .Append(node.MoveTo({5, 0, 0}, 0.2f).Ease(Ease::Linear));
  Step(4);
  EXPECT_NEAR(node.position().x, 3, 1e-4);
  EXPECT_FALSE(sequence.IsDone());
  Step();
  EXPECT_EQ(node.position().x, 5);
  EXPECT_TRUE(sequence.IsDone());
  EXPECT_THAT(cues, ElementsAre("1 3"));
}

TEST_F(MotionTest, YoyosAndShakesEndWhereTheyBeganAndKilledTweensCallNothing) {
  // Two loops of 0.25 seconds go out and back in 0.5, as long as the shake, so both are over after
  // the six frames.
  node.ScaleTo(2, 0.25f).Loops(2, LoopType::Yoyo);
  node.Shake(Vec3(1), 0.5f);
  Node& other = Node::Create("Other");
  other.MoveTo(Vec3(1), 0.2f).OnComplete(node, [this] { cues.emplace_back("arrived"); });
  Step();
  // Killed after 0.1 of its 0.2 seconds, so the completion callback must stay silent in the frames
  // that follow.
  other.KillTweens();
  Step(5);
  EXPECT_EQ(node.localScale, Vec3(1));
  EXPECT_NEAR(glm::length(node.position()), 0, 1e-5);
  EXPECT_THAT(cues, IsEmpty());
}

}  // namespace
}  // namespace gemward
