/*
 * Gives each delayed action a numbered, persistent node, which is destroyed when the action has
 * run.
 */
#include "game/data/util/coroutine_receiver.h"

namespace gemward {

Ref<CoroutineReceiver> CoroutineReceiver::Register(Action action, float delaySeconds) {
  static const PerApp<int> id;
  Node& host = Node::Create("CoroutineReceiver_" + std::to_string(++*id));
  host.MakePersistent();
  Ref<CoroutineReceiver> receiver = host.Add<CoroutineReceiver>();
  receiver->RunAfter(std::move(action), delaySeconds);
  return receiver;
}

void CoroutineReceiver::RunAfter(Action action, float delaySeconds) {
  // The action may itself destroy the receiver, so a Ref is tested afterwards instead of using
  // this.
  After(delaySeconds, [self = Ref(this), action = std::move(action)] {
    action();
    if (self) self->Kill();
  });
}

}  // namespace gemward
