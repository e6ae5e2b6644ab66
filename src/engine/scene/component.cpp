/*
 * Turns changes of enabling, activity and removal into the life-cycle callbacks, and ties routines
 * to the component. RefreshLive compares the wanted state with live_ and calls OnEnable or
 * OnDisable only when it changes; Wake must have run before a component can go live.
 */
#include "engine/scene/component.h"

#include "base/log.h"
#include "engine/scene/scenes.h"

namespace gemward {
namespace {

Routine CallAfter(Wait wait, Action action) {
  co_await wait;
  if (action) action();
}

}  // namespace

void Component::SetEnabled(bool enabled) {
  enabled_ = enabled;
  RefreshLive();
}

void Component::Remove() {
  if (retired_) return;
  Retire();
  Scenes::Get().ReleaseLater(shared_from_this());
  std::erase_if(node_->components_, [this](const auto& component) { return component.get() == this; });
  EndLife();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!node_ || !node_->activeInHierarchy()) {
    LogError("{} cannot start a routine: its node is not active", ClassName(*this));
    return {};
  }
  RoutineHandle handle = StartRoutineOn(this, std::move(routine));
  // Its first stretch has already run and may have deactivated the node, too early for
  // StopAllRoutines to find this handle in the list.
  if (!node_ || !node_->activeInHierarchy()) handle.Stop();
  std::erase_if(routines_, [](const RoutineHandle& earlier) { return earlier.IsDone(); });
  routines_.push_back(handle);
  return handle;
}

void Component::StopAllRoutines() {
  for (const RoutineHandle& routine : std::exchange(routines_, {})) routine.Stop();
}

RoutineHandle Component::After(float seconds, Action action) {
  return StartRoutine(CallAfter(Seconds(seconds), std::move(action)));
}

RoutineHandle Component::AfterFrame(Action action) {
  return StartRoutine(CallAfter(NextFrame(), std::move(action)));
}

void Component::Wake() {
  if (awake_ || retired_ || !node_->activeInHierarchy()) return;
  awake_ = true;
  Guarded("Awake", this, [this] { Awake(); });
}

void Component::RefreshLive() {
  const bool live = awake_ && enabled_ && !retired_ && node_->activeInHierarchy();
  // Stored before the callback, so a nested refresh from inside it compares against the new state.
  if (std::exchange(live_, live) == live) return;
  if (!live) return Guarded("OnDisable", this, [this] { OnDisable(); });
  Scenes::Get().Enlist(*this);
  Guarded("OnEnable", this, [this] { OnEnable(); });
}

void Component::Retire() {
  if (std::exchange(retired_, true)) return;
  // With retired_ set this can only go dead, so OnDisable comes before OnDestroy.
  RefreshLive();
  if (awake_) Guarded("OnDestroy", this, [this] { OnDestroy(); });
  StopAllRoutines();
}

}  // namespace gemward
