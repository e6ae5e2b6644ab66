#pragma once

#include <array>

namespace gemward {

// The two halves of a match, as this client sees them.
enum class Side { Mine, Enemy };

inline constexpr std::array kSides = {Side::Mine, Side::Enemy};

constexpr Side SideOf(bool isMine) { return isMine ? Side::Mine : Side::Enemy; }
constexpr bool IsMine(Side side) { return side == Side::Mine; }
constexpr Side Other(Side side) { return IsMine(side) ? Side::Enemy : Side::Mine; }

// One of something for each side.
template <class T>
struct PerSide {
  T mine{};
  T enemy{};

  T& operator[](Side side) { return IsMine(side) ? mine : enemy; }
  const T& operator[](Side side) const { return IsMine(side) ? mine : enemy; }

  // In content: `{mine: ..., enemy: ...}`.
  template <class Binder>
  void Describe(Binder& binder) {
    binder.Field("mine", mine);
    binder.Field("enemy", enemy);
  }
};

}  // namespace gemward
