#pragma once

#include "engine/scene/component.h"

namespace gemward {

// What a component implements to be told of the back key.
class IBackButtonFunction {
 public:
  virtual ~IBackButtonFunction() = default;
  virtual void OnBackButtonClick() = 0;
};

// A scene's stack of back-key handlers. Only the top one is told, and it leaves the stack by itself.
class BackButtonManager : public Component {
 public:
  static inline Instance<BackButtonManager> instance;
  static inline PerApp<bool> isBlocked;

  void Describe(Binder& binder) override;

  // A handler is a component that is also an IBackButtonFunction. These do nothing in a scene with no
  // manager.
  static void AddListenerToInstance(Ref<Component> handler);
  static void RemoveListenerToInstance(Ref<Component> handler);

  // One that is already there keeps its place.
  void AddListener(Ref<Component> handler);
  void RemoveListener(Ref<Component> handler) { std::erase(backFunctionList, handler); }
  void OnBackButtonClicked();

  // Raised while the stack is empty.
  Event<> defualtBackButtonFunction;

 private:
  void Awake() override { instance = this; }
  void Update() override;

  std::vector<Ref<Component>> backFunctionList;
};

// Quits the game on the back key.
class QuitOnEscapeOrBack : public Component {
 private:
  void Update() override;
};

}  // namespace gemward
