/*
 * Flies an effect along a bent path: the bend is picked at random once per flight, a path is built
 * from it, and a tween moves the node along by its eased progress.
 */
#include "game/match/arc_flight.h"

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/motion/particle_system.h"
#include "game/data/util/path_data.h"

namespace gemward {
namespace {

constexpr float kGatherSeconds = 0.5f;
constexpr float kFlightSeconds = 0.4f;
constexpr float kFadeSeconds = 5;

// With the default fields, a flight from x 0 to x 4 bends at 2 give or take 2, with no change in
// y.
Vec3 BendOf(const ArcFlight& flight, Vec3 start, Vec3 end) {
  Random& random = Random::Cosmetic();
  const Vec2 reach = flight.randomControlPointStrengh;
  const Vec3 jitter(random.Between(-reach.x, reach.x), random.Between(-reach.y, reach.y), 0);
  return (start + end) / 2.f + flight.controlPoint + jitter;
}

}  // namespace

void ArcFlight::Describe(Binder& binder) { FIELDS(controlPoint, randomControlPointStrengh, curveStep); }

Routine FlyProjectile(ArcFlight flight, Template projectile, Vec3 start, Vec3 end) {
  const Ref<Node> body = Instantiate(projectile, start);
  // Counts from the spawn: 0.5 + 0.4 + 5 = 5.9 seconds, which leaves 5 after the arrival for the
  // fade.
  body->Destroy(kGatherSeconds + kFlightSeconds + kFadeSeconds);
  co_await Seconds(kGatherSeconds);

  const PathData path = PathData::Arc(start, BendOf(flight, start, end), end, flight.curveStep);
  co_await Tween::Run(body, kFlightSeconds, [body, path](float t) {
    body->SetPosition(path.Evaluate(t));
  }).Ease(Ease::InQuad);
  for (const auto& particles : body->GetAllInChildren<ParticleSystem>()) particles->Stop();
}

}  // namespace gemward
