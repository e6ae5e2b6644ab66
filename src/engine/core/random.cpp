/*
 * Gives each client two independent generators made from its seed, and maps their 64-bit output to
 * ranges.
 */
#include "engine/core/random.h"

#include "engine/core/app.h"
#include "engine/core/math.h"

namespace gemward {
namespace {

struct Generators {
  Random rules{App::Get().options().seed};
  // The complement always differs from the seed, so the two start from different states.
  Random cosmetic{~App::Get().options().seed};
};
const PerApp<Generators> generators;

}  // namespace

Random& Random::Rules() { return generators->rules; }

Random& Random::Cosmetic() { return generators->cosmetic; }

// SplitMix64.
uint64_t Random::Next() {
  uint64_t z = state_ += 0x9e3779b97f4a7c15;
  z = (z ^ z >> 30) * 0xbf58476d1ce4e5b9;
  z = (z ^ z >> 27) * 0x94d049bb133111eb;
  return z ^ z >> 31;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The span is taken in 64 bits because it can exceed an int: -2000000000 to 2000000000 is
  // 4000000000 wide.
  return static_cast<int>(min + static_cast<int64_t>(Next() % static_cast<uint64_t>(int64_t{max} - min)));
}

float Random::Between(float min, float max) {
  constexpr int kBits = 24;
  // A float holds 24 bits exactly, and dividing by the largest such number lets the result reach
  // max.
  return Lerp(min, max, static_cast<float>(Next() >> (64 - kBits)) / ((1 << kBits) - 1));
}

}  // namespace gemward
