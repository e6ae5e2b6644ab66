#pragma once

#include "engine/scene/component.h"

namespace gemward {

enum class SceneMode { Single, Additive };

// A scene on its way in. It can be awaited.
struct SceneLoad {
  // Where `progress` stays while activation is held.
  static constexpr float kReadyProgress = 0.9f;

  bool IsDone() const { return progress >= 1; }

  std::string name;
  SceneMode mode = SceneMode::Single;
  bool allowActivation = true;
  float progress = 0;
};

// The current client's scenes. It runs their components, and destroys nodes at the end of the frame.
class Scenes : public Object {
 public:
  static Scenes& Get();
  Scenes();

  // The scene enters at the end of the first frame in which its activation is allowed. It becomes the
  // active scene, and a Single one replaces all others.
  std::shared_ptr<SceneLoad> Load(std::string name, SceneMode mode = SceneMode::Single);
  // At the end of the frame.
  void Unload(std::string_view name);
  bool IsLoaded(std::string_view name) const { return static_cast<bool>(RootOf(name)); }

  // The active scene takes the nodes that are made without a parent.
  void SetActive(std::string_view name);
  const std::string& activeName() { return activeRoot().name; }
  Node& activeRoot();
  Node& persistentRoot() const { return *roots_.front(); }
  // The persistent root, then the scenes as they were loaded.
  const std::vector<std::shared_ptr<Node>>& roots() const { return roots_; }

  // The first of its class in any scene, active or not.
  template <class T>
  Ref<T> Find() const {
    for (const auto& root : roots_) {
      if (Ref<T> found = root->GetInChildren<T>()) return found;
    }
    return nullptr;
  }

  // With the scene's name, after its components have woken and before they start.
  Event<const std::string&> onLoaded;

 private:
  friend class Component;
  friend class Node;

  Ref<Node> RootOf(std::string_view name) const;
  Node& AddRoot(std::shared_ptr<Node> root);
  void Enter(const SceneLoad& load);

  void Enlist(Component& component);
  void DestroyLater(Node& node, float delaySeconds);
  void ReleaseLater(std::shared_ptr<Object> object) { released_.push_back(std::move(object)); }

  void StartNewcomers();
  // Starts the newcomers, then calls step on each started component that still wants it.
  void RunStarted(const char* place, bool Component::*wants, void (Component::*step)());
  void Update();
  void LateUpdate();
  void DestroyDue();
  void CleanUp();
  void TellAll(const char* place, const std::function<void(Component&)>& tell);

  std::vector<std::shared_ptr<Node>> roots_;
  Ref<Node> active_;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
  // Live components that have yet to start, or that update.
  std::vector<Ref<Component>> running_;
  std::vector<std::pair<double, Ref<Node>>> doomed_;
  std::vector<std::shared_ptr<Object>> released_;
};

}  // namespace gemward
