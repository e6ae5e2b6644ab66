/*
 * Checks that playing and living follow from elapsed time, that particles turn up in the draw list
 * however late the first drawing is, and that a parent answers for the systems below it. Emitters
 * are set up on an inactive node, activated, and then stepped in frames of a tenth of a second.
 */
#include "engine/motion/particle_system.h"
#include "engine/widgets/widget_test.h"

namespace gemward {
namespace {

class ParticlesTest : public WidgetTest {
 protected:
  // Made inactive, so that it starts playing only once it is set up.
  ParticleSystem& Emitter(Ref<Node> parent = nullptr) {
    Node& node = Node::Create("Sparks", std::move(parent));
    node.SetActive(false);
    ParticleSystem& system = node.Add<ParticleSystem>();
    system.sprite = Assets::Get().FindSprite("ui/white");
    system.lifetime = {0.5f, 0.5f};
    return system;
  }
  // Six vertices make one particle, so this holds only while nothing else is on the screen.
  static int Particles() { return static_cast<int>(Draw().vertices.size() / 6); }
};

TEST_F(ParticlesTest, PlayingAndLivingFollowFromTheTimingAlone) {
  ParticleSystem& system = Emitter();
  system.duration = 1;
  system.rate = 10;
  system.node().SetActive(true);
  Step(9);
  EXPECT_TRUE(system.IsPlaying());
  // Now 1.1 s in, past the duration, but a particle made near 1 s lives until about 1.5 s; five
  // more steps reach 1.6 s.
  Step(2);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_TRUE(system.IsAlive()) << "its last particles are still out";
  Step(5);
  EXPECT_FALSE(system.IsAlive());

  system.loop = true;
  system.Play();
  Step(30);
  EXPECT_TRUE(system.IsPlaying());
  system.Stop();
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_TRUE(system.IsAlive());
  system.Clear();
  EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticlesTest, ParticlesAreMadeWhenDrawnAsIfTheyHadBeenAllAlong) {
  ParticleSystem& system = Emitter();
  system.burst = 5;
  system.duration = 0.1f;
  system.node().SetActive(true);
  Step(3);
  EXPECT_EQ(Particles(), 5) << "never drawn before, and still the burst is out";
  Step(4);
  EXPECT_EQ(Particles(), 0);
  EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticlesTest, ASystemSpeaksForItsChildrenUnlessToldOtherwise) {
  ParticleSystem& parent = Emitter();
  // Without a lifetime the parent has nothing of its own alive after the step, so a true IsAlive()
  // can only come from the looping child.
  parent.lifetime = {0, 0};
  ParticleSystem& child = Emitter(parent.node());
  child.loop = true;
  child.node().SetActive(true);
  parent.node().SetActive(true);
  Step();
  EXPECT_FALSE(parent.IsAlive(ParticleSystem::Reach::Self));
  EXPECT_TRUE(parent.IsAlive());
  parent.Stop();
  EXPECT_FALSE(child.IsPlaying());
}

}  // namespace
}  // namespace gemward
