/*
 * Runs the effect, camera shake, touch and sound managers on loaded start-up data and checks what
 * they report and when. For skill effects the fixture registers four kinds in the effect table,
 * and the listeners it attaches write hits and the finish into one list, so order and number are
 * checked together. World time has to run between a call and its result, because the effects,
 * shakes and tracks play over time.
 */
#include "engine/assets/audio.h"
#include "engine/core/preferences.h"
#include "engine/motion/particle_system.h"
#include "game/data/managers_test.h"
#include "game/ui/effects/shake_camera_exclude_canvas.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

using testing::ElementsAre;

class EffectsTest : public ManagersTest {
 protected:
  EffectsTest() {
    LoadStartUpData();
    const auto table = Assets::Get().FindData<VFXData>("tables/VFXData");
    // The list of kinds is a member with an initializer, so it is already filled when the
    // constructor's body runs.
    for (const std::string& kind : kinds)
      table->skillVfxList[kind] = Assets::Get().FindTemplate("vfx/kinds/" + kind);
    effects().SetVfxData(table);
  }

  static VFXManager& effects() { return *VFXManager::instance; }

  // Starts a skill effect as the current one and clears the earlier events, so a test that uses it
  // for several kinds compares one effect at a time. A target that no longer exists when it is hit
  // is recorded as "gone".
  Ref<VfxController> SetUpSkill(const std::string& kind) {
    events.clear();
    Ref<VfxController> effect = effects().SetupSkillVfx(kind, Vec3(0), true);
    effect->targetHitCallback.Add(
        effect, [this](auto, Ref<Node> target) { events.push_back(target ? target->name : "gone"); });
    effect->finishCallback.Add(effect, [this](auto) { events.emplace_back("finish"); });
    return effect;
  }

  const std::vector<std::string> kinds = {"projectile", "at_target", "at_self", "all_targets"};
  std::vector<std::string> events;
};

TEST_F(EffectsTest, EveryKindHitsEachTargetInOrderAndThenFinishesAndGoes) {
  for (const std::string& kind : kinds) {
    Node& doomed = Node::Create("doomed");
    const Ref<VfxController> effect = SetUpSkill(kind);
    effect->BeginMainEffect({Node::Create("a"), doomed, Node::Create("c")});
    // Destroyed after the effect has taken its targets but before any time has passed. The hit
    // must still be reported in its turn, with an empty reference, and must not stop the ones
    // after it.
    doomed.DestroyImmediate();
    EXPECT_THAT(events, testing::IsEmpty()) << kind;
    // The manager lets go of the current effect first; the effect itself may live a little longer,
    // which the second wait allows for.
    world.RunUntil([] { return !effects().currSkillVfx; });
    EXPECT_THAT(events, ElementsAre("a", "gone", "c", "finish")) << kind;
    world.RunUntil([&] { return !effect; }, kind, 3);

    // With no targets there are no hits, but the finish must still come, or a caller waiting for
    // it would wait forever.
    SetUpSkill(kind)->BeginMainEffect({});
    world.Run(1);
    EXPECT_THAT(events, ElementsAre("finish")) << kind;
  }
}

TEST_F(EffectsTest, AChargeLastsUntilItIsFiredOrCancelled) {
  const Ref<VfxController> fired = SetUpSkill("projectile");
  fired->BeginChargingEffect();
  world.Run(5);
  // Targets that come while it is already firing still get the whole effect.
  fired->FinishCharingEffect();
  fired->BeginMainEffect({Node::Create("a")});
  // The main effect does not cut the charge short: right after the call the phase is still
  // charging, and the hit and the finish follow as time runs.
  EXPECT_EQ(fired->phaseStep(), VfxController::VFXState::ChargingEffect);
  world.Run(3);
  EXPECT_THAT(events, ElementsAre("a", "finish"));

  for (const std::string& kind : kinds) {
    const Ref<VfxController> cancelled = SetUpSkill(kind);
    cancelled->BeginChargingEffect();
    effects().CancelSkillVfx();
    // Cancelling frees the place of the current effect at once, while the effect itself goes later
    // and reports its finish without a hit.
    EXPECT_FALSE(effects().currSkillVfx);
    world.RunUntil([&] { return !cancelled; }, kind, 3);
    EXPECT_THAT(events, ElementsAre("finish"));
  }
}

TEST_F(EffectsTest, OnlyOneSkillEffectIsCurrentAndTheOpponentsIsTurned) {
  const Ref<VfxController> current = SetUpSkill("at_self");
  // With false as the third argument the effect does not claim the current place, so it may be set
  // up beside the current one. The last argument turns it by 180 degrees.
  EXPECT_EQ(effects().SetupSkillVfx("at_self", Vec3(0), false, true)->node().localEulerAngles.z, 180);
  EXPECT_FALSE(effects().SetupSkillVfx("unknown", Vec3(0), true, true));
  // The error has to be announced before the call that logs it. That call returns the at_self
  // effect already running and no new at_target one.
  world.ExpectErrors("already an skillVFX");
  EXPECT_EQ(effects().SetupSkillVfx("at_target", Vec3(0), true), current);
}

TEST_F(EffectsTest, AChangeOfStatsShowsByItsSign) {
  // A mixed change of -1 and 2 shows as a buff, -1 and 0 as a debuff, and no change at all gives
  // no effect.
  EXPECT_EQ(effects().GetStatusVFX(StatusType::BuffHealthAtk, -1, 2)->name(), "Status_Buff");
  EXPECT_EQ(effects().GetStatusVFX(StatusType::BuffMaxHealthAtk, -1, 0)->name(), "Status_Debuff");
  EXPECT_FALSE(effects().GetStatusVFX(StatusType::BuffHealthAtk, 0, 0));
}

TEST_F(EffectsTest, ASpawnedEffectCallsBackOnceItsParticlesAreGone) {
  int calls = 0;
  const Ref<Node> effect = effects().SpawnVfxAtPosition("PawnOnHit", Vec3(0), [&] { ++calls; });
  world.Run(0.2);
  EXPECT_EQ(calls, 0);
  world.Run(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(effect);
}

TEST_F(EffectsTest, OverlappingShakesLeaveTheCameraWhereItWas) {
  Node& camera = Node::Create("Camera");
  camera.SetPosition({1, 2, 3});
  auto& shaker = camera.Add<ShakeCameraExcludeCanvas>();
  shaker.ShakeByDuration(1, 1, 20);
  world.Run(0.2);
  EXPECT_NE(camera.position(), Vec3(1, 2, 3));
  // The second shake starts while the camera is displaced. The place to return to must be the one
  // from before the first shake, or the camera would end up shifted.
  shaker.Shake();
  world.Run(0.3);
  EXPECT_EQ(camera.position(), Vec3(1, 2, 3));
}

TEST_F(EffectsTest, TheTouchGlimmersOnlyWhileItIsHeld) {
  const auto plays = [](const char* name) {
    return Scenes::Get().persistentRoot().Find(name)->Get<ParticleSystem>()->IsAlive();
  };
  client.Press(Vec2(100, 100));
  EXPECT_TRUE(plays("TapEffect") && !plays("HoldEffect"));
  world.Run(2);
  EXPECT_TRUE(plays("HoldEffect"));
  client.Release();
  world.Run(1);
  EXPECT_FALSE(plays("HoldEffect"));
}

TEST_F(EffectsTest, AListOfTracksPlaysInTurnUntilOtherMusicReplacesIt) {
  const std::vector<SoundManager::InGameBGM> tracks = {{.name = "battle_alarm"},
                                                       {.name = "battle", .isLoop = true}};
  const auto plays = [](std::string name) {
    // The name is copied into the returned check, which outlives this call.
    return [name] { return Audio::Get().IsMusicPlaying() && Audio::Get().music()->name() == name; };
  };
  SoundManager::instance->PlayerBGMList(tracks, false);
  world.RunUntil(plays("battle_alarm"));
  world.RunUntil(plays("battle"));

  SoundManager::instance->PlayerBGMList(tracks, false);
  // Stopping must also drop the tracks still waiting; otherwise the second would start within the
  // ten seconds.
  SoundManager::instance->StopBGM();
  world.Run(10);
  EXPECT_FALSE(Audio::Get().IsMusicPlaying());
}

TEST_F(EffectsTest, StoredVolumesApplyFromTheStartAndButtonsSoundBeforeAnyDownload) {
  // Stored before the relaunch, because the new managers are to pick the volumes up as they start.
  Preferences::Get().SetFloat("sfxVol", 0.5f);
  Preferences::Get().SetFloat("bgmVol", 0);
  client.Relaunch();
  MakeManagers();
  // The stored 0.5 comes out at -13.86 dB, which equals 20 times the natural logarithm of 0.5, or
  // an amplitude of about 0.2. A stored 0 must give exact silence.
  EXPECT_NEAR(20 * std::log10(Audio::Get().effectVolume()), -13.86, 0.01);
  EXPECT_EQ(Audio::Get().musicVolume(), 0);
  for (const char* name : {"press", "confirm", "cancel", "back", "toggle", "shopBtn", "cornerBtn"})
    EXPECT_TRUE(SoundManager::instance->FindSFX(name)) << name;
}

}  // namespace
}  // namespace gemward
