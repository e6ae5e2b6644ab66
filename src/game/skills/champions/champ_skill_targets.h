#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace gemward {

// What a champion skill is used on. Each skill reads the part that it needs.
struct ChampSkillTargets {
  // Those that are a T, in order.
  template <class T>
  std::vector<Ref<T>> All() const {
    std::vector<Ref<T>> all;
    for (const Ref<Node>& object : objects) {
      if (const Ref<T> found = object ? object->Get<T>() : nullptr) all.push_back(found);
    }
    return all;
  }
  template <class T>
  Ref<T> First() const {
    const std::vector<Ref<T>> all = All<T>();
    return all.empty() ? nullptr : all.front();
  }

  // Pawns, champions and hand cards.
  std::vector<Ref<Node>> objects;
  // Only the acting client knows it.
  std::string cardId;
};

}  // namespace gemward
