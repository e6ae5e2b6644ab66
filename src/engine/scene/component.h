#pragma once

#include "engine/core/event.h"
#include "engine/core/per_app.h"
#include "engine/core/routine.h"
#include "engine/scene/node.h"

namespace gemward {

class Binder;

// An object that content can make by its class name and fill in. See engine/assets/binder.h.
class Bindable : public Object {
 public:
  // Names the fields that content may set and the methods it may call.
  virtual void Describe(Binder& binder) {}
};

// Behaviour on a node. Awake runs when its node is first active, with every field bound; all that are made
// together wake before any is enabled. Start runs before the first Update.
class Component : public Bindable {
 public:
  Node& node() const { return *node_; }
  template <class T>
  Ref<T> GetComponent() const {
    return node_->Get<T>();
  }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on a node that is active.
  bool live() const { return live_; }
  // Takes this component alone off its node.
  void Remove();

  // Runs the routine to its first wait. It stops when the node is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();
  RoutineHandle After(float seconds, Action action);
  RoutineHandle AfterFrame(Action action);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Node;
  friend class Scenes;
  friend class TemplateBuilder;

  // A component that does not override these is called once and then costs nothing.
  virtual void Update() { updates_ = false; }
  virtual void LateUpdate() { lateUpdates_ = false; }

  void Wake();
  void RefreshLive();
  void Retire();

  Ref<Node> node_;
  std::vector<RoutineHandle> routines_;
  bool enabled_ = true;
  bool awake_ = false;
  bool live_ = false;
  bool started_ = false;
  bool retired_ = false;
  bool listed_ = false;
  bool updates_ = true;
  bool lateUpdates_ = true;
};

}  // namespace gemward
