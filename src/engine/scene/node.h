#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/motion/tween.h"

namespace gemward {

class Component;

// One object of a scene: a place in the tree, a pose, a rectangle and components.
// Space is y up with smaller z nearer; angles are degrees, applied about z, then x, then y.
class Node final : public Object {
 public:
  // An empty, active node; without a parent it goes to the top of the active scene.
  static Node& Create(std::string name, Ref<Node> parent = nullptr);

  explicit Node(std::string name) : name(std::move(name)) {}
  Node(const Node&) = delete;

  // At the end of the frame, or of the frame in which the delay runs out.
  void Destroy(float delaySeconds = 0);
  void DestroyImmediate();
  // Moves it out of its scene, to where scene loads leave it alone.
  void MakePersistent();

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // The tree. Every change takes effect at once. A scene's root has no parent.
  Ref<Node> parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Node& child(int index) const { return *children_.at(index); }
  // A copy, so the tree may change while it is walked.
  std::vector<Ref<Node>> children() const;
  // Makes it the last child. It keeps its local pose unless told to keep its world pose.
  void SetParent(Ref<Node> parent, bool keepWorldPose = false);
  int siblingIndex() const;
  void SetSiblingIndex(int index);  // clamped
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsInside(const Node& ancestor) const;  // or is it
  // The nearest descendant of that name, active or not. In "Panel/Title" each step is such a search.
  Ref<Node> Find(std::string_view path) const;
  std::string path() const;

  // Components. The searches include this node, and inactive ones.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  template <class T, class... Args>
  T& Add(Args&&... args) {
    const auto component = std::make_shared<T>(std::forward<Args>(args)...);
    Attach(component);
    WakeComponents();
    return *component;
  }
  template <class T>
  Ref<T> Get() const {
    for (const auto& component : components_) {
      if (T* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }
  template <class T>
  Ref<T> GetInParents() const {
    const Ref<T> own = Get<T>();
    return own || !parent_ ? own : parent_->GetInParents<T>();
  }
  template <class T>
  Ref<T> GetInChildren() const {
    Ref<T> found = Get<T>();
    for (size_t i = 0; !found && i < children_.size(); ++i) found = children_[i]->GetInChildren<T>();
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetAllInChildren() const {
    std::vector<Ref<T>> all;
    VisitComponents([&all](Component& component) {
      if (T* found = dynamic_cast<T*>(&component)) all.emplace_back(found);
    });
    return all;
  }

  // The pose. Locally it is `anchoredPosition`, `localEulerAngles` and `localScale` below.
  Vec3 localPosition() const { return anchoredPosition + Vec3(AnchorPoint(), 0); }
  void SetLocalPosition(Vec3 position) { anchoredPosition = position - Vec3(AnchorPoint(), 0); }
  Vec3 position() const;
  void SetPosition(Vec3 position);
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 angles);
  Vec3 worldScale() const;
  Mat4 localMatrix() const;
  Mat4 worldMatrix() const;
  Vec3 ToWorld(Vec3 localPoint) const;
  Vec3 ToLocal(Vec3 worldPoint) const;

  // The rectangle: the part of the parent's between the anchors, grown by `sizeDelta`, around the pivot.
  Vec2 size() const;
  void SetSize(Vec2 size) { sizeDelta += size - this->size(); }
  Rect rect() const;
  // Covers the parent's rectangle, less the margin.
  void Stretch(Insets margin = {});

  // Tweens that this node owns.
  Tween MoveTo(Vec3 position, float seconds);
  Tween LocalMoveTo(Vec3 position, float seconds);
  Tween AnchoredMoveTo(Vec2 position, float seconds);
  // Through the world points at an even pace.
  Tween MoveAlong(std::vector<Vec3> points, float seconds);
  Tween ScaleTo(Vec3 scale, float seconds);
  Tween ScaleTo(float scale, float seconds) { return ScaleTo(Vec3(scale), seconds); }
  // Each angle turns the shorter way.
  Tween RotateTo(Vec3 angles, float seconds);
  Tween LocalRotateTo(Vec3 angles, float seconds);
  // These end where they began.
  Tween Shake(Vec3 strength, float seconds, int swings = 10);
  Tween PunchScale(Vec3 punch, float seconds, int swings = 2);
  Tween PunchPosition(Vec3 punch, float seconds, int swings = 2);
  void KillTweens() { Tween::KillAll(this); }

  std::string name;
  std::string tag;
  std::string layer;  // what rays can be limited to

  Vec3 anchoredPosition{0};  // of the pivot, from the anchors
  Vec3 localEulerAngles{0};
  Vec3 localScale{1};
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 sizeDelta{0};

 private:
  friend class Component;
  friend class Scenes;
  friend class TemplateBuilder;

  Vec2 AnchorPoint() const;
  void VisitComponents(const std::function<void(Component&)>& visit) const;
  void Attach(std::shared_ptr<Component> component);
  void Adopt(std::shared_ptr<Node> child);
  std::shared_ptr<Node> Detach();
  // Brings `activeInHierarchy` up to date below here, and tells the components.
  void RefreshActivity();
  void MarkActivity(bool parentActive, std::vector<Ref<Component>>& changed);
  void WakeComponents();
  void EndLives();

  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isRoot_ = false;
  bool dying_ = false;
};

}  // namespace gemward
