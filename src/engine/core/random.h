#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

namespace gemward {

// A small generator that gives the same numbers for a seed on every machine.
class Random {
 public:
  // The current client's generator for whatever decides a game.
  static Random& Rules();
  // The one for what only shows, so that effects never change an outcome.
  static Random& Cosmetic();

  explicit Random(uint64_t seed) : state_(seed) {}
  void Seed(uint64_t seed) { state_ = seed; }

  uint64_t Next();
  // From `min` up to but not including `max`; `min` when that leaves nothing.
  int Range(int min, int max);
  // Both ends included.
  float Between(float min, float max);
  float Value() { return Between(0, 1); }

  template <class List>
  int Index(const List& list) {
    return Range(0, static_cast<int>(std::size(list)));
  }
  // Throws for an empty list.
  template <class List>
  auto& Pick(List& list) {
    return list.at(Index(list));
  }
  template <class List>
  void Shuffle(List& list) {
    for (int i = static_cast<int>(std::size(list)) - 1; i > 0; --i) std::swap(list[i], list[Range(0, i + 1)]);
  }

 private:
  uint64_t state_;
};

}  // namespace gemward
