#pragma once

#include <vector>

#include "engine/core/random.h"

namespace gemward {

// An index, each as likely as its share of the weights. The first when they are all 0.
inline size_t PickWeightedIndex(const std::vector<int>& weights, Random& random = Random::Rules()) {
  int sum = 0;
  for (const int weight : weights) sum += weight;
  int rest = random.Range(0, sum);
  for (size_t i = 0; i < weights.size(); ++i) {
    rest -= weights[i];
    if (rest < 0) return i;
  }
  return 0;
}

}  // namespace gemward
