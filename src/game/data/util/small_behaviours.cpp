/*
 * Three small components, each set up by its bound fields, that act on their own node once, as it
 * wakes or starts.
 */
#include "game/data/util/small_behaviours.h"

#include "engine/assets/binder.h"
#include "engine/core/random.h"

namespace gemward {

REGISTER_TYPE(AutoDestroy);
REGISTER_TYPE(SelfDestruct);
REGISTER_TYPE(AutoRotate);

void AutoDestroy::Describe(Binder& binder) { FIELDS(timeCount); }

void SelfDestruct::Describe(Binder& binder) { FIELDS(selfdestruct_in); }

void SelfDestruct::Start() {
  if (selfdestruct_in != 0) node().Destroy(selfdestruct_in);
}

void AutoRotate::Describe(Binder& binder) {
  FIELDS(randomStartRotateX, randomStartRotateY, randomStartRotateZ);
}

// An axis that is not chosen keeps its angle: with Y alone chosen, (10, 20, 30) becomes (10, r,
// 30), where r lies between 0 and 360.
void AutoRotate::Awake() {
  constexpr float kFullTurn = 360;
  const auto angle = [](bool isRandom, float current) {
    return isRandom ? Random::Cosmetic().Between(0, kFullTurn) : current;
  };
  const Vec3 now = node().eulerAngles();
  node().SetEulerAngles(
      {angle(randomStartRotateX, now.x), angle(randomStartRotateY, now.y), angle(randomStartRotateZ, now.z)});
}

}  // namespace gemward
