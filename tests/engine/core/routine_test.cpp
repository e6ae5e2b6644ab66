/*
 * Runs coroutines of a component and compares the words they leave in a shared list, in order.
 * Starting a routine runs it at once up to its first unfinished wait, and each step of 0.1 seconds
 * then resumes those whose wait has ended.
 */
#include "engine/core/clock.h"
#include "engine/engine_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A wait object: whatever has IsDone.
struct Gate {
  bool IsDone() const { return open; }
  bool open = false;
};

struct Actor : Component {
  Routine Say(std::string word, Wait wait) {
    co_await wait;
    said->push_back(word);
  }
  // The token is never read. The suspended routine holds it, so its use count shows whether the
  // routine has been released.
  Routine Nest(std::shared_ptr<int> token) {
    said->push_back("outer");
    co_await Say("inner", Seconds(0.2));
    said->push_back("after");
  }
  Routine StopSelf() {
    co_await NextFrame();
    // This does not cut off the running body: the next line still runs, and the routine ends at
    // the following wait although that condition is already true.
    StopAllRoutines();
    said->push_back("still running");
    co_await Until([] { return true; });
    said->push_back("too far");
  }
  Routine AwaitGate(std::shared_ptr<Gate> gate) {
    co_await gate;
    said->push_back("through");
  }
  Routine Touch(Ref<Node> other) {
    co_await NextFrame();
    said->push_back(other->name);
  }
  Routine CallTouch(Ref<Node> other) {
    co_await Touch(other);
    said->push_back("too far");
  }

  std::vector<std::string>* said = nullptr;
};

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() { actor.said = &said; }

  std::vector<std::string> said;
  // Needs a current app, which the base fixture's constructor has set by now.
  Actor& actor = Node::Create("Actor").Add<Actor>();
};

// A routine keeps its parameters while suspended, so a reference, raw pointer or view could
// outlive what it refers to. The object whose member the routine is arrives as a reference in
// first place, hence the exception for a component.
static_assert(!detail::kOwnsItsValue<const std::string&> && !detail::kOwnsItsValue<Node*> &&
              !detail::kOwnsItsValue<std::string_view> && !detail::kOwnsItsValue<JsonView>);
static_assert(detail::kIsSafeFirstParameter<Actor&> && !detail::kIsSafeFirstParameter<std::string&>);

// One frame of 0.1 seconds passes all three deadlines, so 0.05 comes before 0.08 whatever the
// start order, and the two at 0.05 keep theirs. The end of the frame comes last though it was
// started first.
TEST_F(RoutineTest, WaitsEndByDeadlineThenByStartOrder) {
  actor.StartRoutine(actor.Say("end", EndOfFrame()));
  actor.StartRoutine(actor.Say("late", Seconds(0.08)));
  actor.StartRoutine(actor.Say("first", Seconds(0.05)));
  actor.StartRoutine(actor.Say("second", Seconds(0.05)));
  actor.StartRoutine(actor.Say("at once", Until([] { return true; })));
  EXPECT_THAT(said, ElementsAre("at once"));
  Step();
  EXPECT_THAT(said, ElementsAre("at once", "first", "second", "late", "end"));
}

TEST_F(RoutineTest, OnlyRealSecondsPassWhileTimeStandsStill) {
  Clock::Get().timeScale = 0;
  actor.StartRoutine(actor.Say("game", Seconds(0.1)));
  actor.StartRoutine(actor.Say("real", RealSeconds(0.3)));
  // Two frames make 0.2 real seconds, short of 0.3; the third reaches it, while game time has not
  // moved.
  Step(2);
  EXPECT_THAT(said, IsEmpty());
  Step();
  EXPECT_THAT(said, ElementsAre("real"));
}

TEST_F(RoutineTest, AWaitObjectIsPolledEachFrameUntilItIsDone) {
  const auto gate = std::make_shared<Gate>();
  actor.StartRoutine(actor.AwaitGate(gate));
  Step(3);
  EXPECT_THAT(said, IsEmpty());
  gate->open = true;
  Step();
  EXPECT_THAT(said, ElementsAre("through"));
}

// The child waits 0.2 seconds, which is two frames, and the parent's last word must not need a
// third.
TEST_F(RoutineTest, AParentGoesOnInTheFrameItsChildEnds) {
  const RoutineHandle handle = actor.StartRoutine(actor.Nest(nullptr));
  Step(2);
  EXPECT_THAT(said, ElementsAre("outer", "inner", "after"));
  EXPECT_TRUE(handle.IsDone());
}

TEST_F(RoutineTest, StoppingReachesChildrenAndReleasesWhatTheyHold) {
  // Destroying the actor has to be the last way, since the others still use it.
  const std::function<void(RoutineHandle)> ways[] = {
      [](RoutineHandle handle) { handle.Stop(); },
      [this](RoutineHandle) {
        actor.node().SetActive(false);
        actor.node().SetActive(true);
      },
      [this](RoutineHandle) { actor.node().DestroyImmediate(); }};
  for (const auto& stop : ways) {
    said.clear();
    const auto token = std::make_shared<int>();
    stop(actor.StartRoutine(actor.Nest(token)));
    EXPECT_EQ(token.use_count(), 1);
    // Half a second is well past the child's wait of 0.2, so a surviving routine would have
    // spoken.
    Step(5);
    EXPECT_THAT(said, ElementsAre("outer"));
  }
}

TEST_F(RoutineTest, TheRunningRoutineStopsAtItsNextWait) {
  actor.StartRoutine(actor.StopSelf());
  Step(3);
  EXPECT_THAT(said, ElementsAre("still running"));
}

TEST_F(RoutineTest, UsingAnAbsentReferenceEndsThatRoutineAlone) {
  Node& other = Node::Create("Other");
  actor.StartRoutine(actor.CallTouch(other));
  actor.StartRoutine(actor.Say("unharmed", NextFrame()));
  // The reference is good when the routine starts and absent when it resumes. The failure ends the
  // awaiting parent as well, and is logged once.
  other.DestroyImmediate();
  Step();
  EXPECT_THAT(said, ElementsAre("unharmed"));
  EXPECT_THAT(TakeErrors(), ElementsAre(testing::AllOf(HasSubstr("Actor"), HasSubstr("absent"))));
}

}  // namespace
}  // namespace gemward
