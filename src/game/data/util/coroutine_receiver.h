#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Runs an action after a delay on a node of its own, which outlives scenes.
class CoroutineReceiver : public Component {
 public:
  static Ref<CoroutineReceiver> Register(Action action, float delaySeconds);

  // The first run to finish ends the receiver, and the others with it.
  void RunAfter(Action action, float delaySeconds);
  void Kill() { node().DestroyImmediate(); }
};

}  // namespace gemward
