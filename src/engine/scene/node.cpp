/*
 * Keeps the tree of nodes, in which parents own their children and components, and children point
 * back. Changes of parent or active flag go through RefreshActivity, which first updates the flags
 * over the subtree and only then runs component callbacks, waking all before enabling any.
 * Destruction retires the components while the tree is still whole, then detaches the node and
 * marks everything below it as ended.
 */
#include "engine/scene/node.h"

#include "engine/scene/component.h"
#include "engine/scene/scenes.h"

namespace gemward {

Node& Node::Create(std::string name, Ref<Node> parent) {
  const auto node = std::make_shared<Node>(std::move(name));
  (parent ? *parent : Scenes::Get().activeRoot()).Adopt(node);
  node->RefreshActivity();
  return *node;
}

void Node::Destroy(float delaySeconds) { Scenes::Get().DestroyLater(*this, delaySeconds); }

void Node::DestroyImmediate() {
  // The dying_ flag stops a callback below from destroying the node a second time.
  if (!exists() || std::exchange(dying_, true)) return;
  Scenes::Get().ReleaseLater(shared_from_this());
  for (const Ref<Component>& component : GetAllInChildren<Component>()) {
    if (component) component->Retire();
  }
  Detach();
  EndLives();
}

// Runs no callbacks; it also closes off components that were added while the others were being
// retired.
void Node::EndLives() {
  EndLife();
  activeInHierarchy_ = false;
  for (const auto& component : components_) {
    component->live_ = false;
    component->retired_ = true;
    component->EndLife();
  }
  for (const auto& child : children_) child->EndLives();
}

void Node::MakePersistent() { SetParent(Scenes::Get().persistentRoot()); }

void Node::SetActive(bool active) {
  if (std::exchange(activeSelf_, active) != active) RefreshActivity();
}

void Node::RefreshActivity() {
  if (!exists()) return;
  std::vector<Ref<Component>> changed;
  MarkActivity(parent_ ? parent_->activeInHierarchy_ : isRoot_, changed);
  for (const Ref<Component>& component : changed) {
    // Earlier callbacks in this loop may have removed components or switched nodes, so both are
    // looked up afresh.
    if (component && !component->node().activeInHierarchy_) component->StopAllRoutines();
    if (component) component->Wake();
  }
  for (const Ref<Component>& component : changed) {
    if (component) component->RefreshLive();
  }
}

void Node::MarkActivity(bool parentActive, std::vector<Ref<Component>>& changed) {
  const bool active = parentActive && activeSelf_;
  // Where the flag stays the same, nothing below can change either, so the walk ends here.
  if (std::exchange(activeInHierarchy_, active) == active) return;
  changed.insert(changed.end(), components_.begin(), components_.end());
  for (const auto& child : children_) child->MarkActivity(active, changed);
}

void Node::Attach(std::shared_ptr<Component> component) {
  component->node_ = this;
  components_.push_back(std::move(component));
}

void Node::WakeComponents() {
  // Walks a copy, as Awake or OnEnable may add or remove components.
  for (const auto& component : std::vector(components_)) {
    component->Wake();
    component->RefreshLive();
  }
}

void Node::VisitComponents(const std::function<void(Component&)>& visit) const {
  for (const auto& component : components_) visit(*component);
  for (const auto& child : children_) child->VisitComponents(visit);
}

std::vector<Ref<Node>> Node::children() const { return {children_.begin(), children_.end()}; }

void Node::Adopt(std::shared_ptr<Node> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
}

std::shared_ptr<Node> Node::Detach() {
  auto self = std::static_pointer_cast<Node>(shared_from_this());
  if (parent_) std::erase(std::exchange(parent_, nullptr)->children_, self);
  return self;
}

void Node::SetParent(Ref<Node> parent, bool keepWorldPose) {
  Node& target = parent ? *parent : Scenes::Get().activeRoot();
  // Checked before anything moves, as a loop of parents would make path and IsInside recurse
  // without end.
  if (target.IsInside(*this)) throw std::logic_error(path() + " cannot go inside itself");
  // Read while the old parent is still in place, since Detach takes it away.
  const Vec3 worldPosition = position(), angles = eulerAngles(), scale = worldScale();
  target.Adopt(Detach());
  if (keepWorldPose) {
    SetPosition(worldPosition);
    SetEulerAngles(angles);
    const Vec3 parentScale = target.worldScale();
    // World scale 2 under a parent of 4 gives a local 0.5. With a zero in the parent's scale the
    // local scale stays as it is.
    if (parentScale.x * parentScale.y * parentScale.z != 0) localScale = scale / parentScale;
  }
  RefreshActivity();
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::ranges::find(siblings, this, &std::shared_ptr<Node>::get) - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
  Node* const parent = parent_;
  if (!parent) return;
  auto self = Detach();
  parent_ = parent;
  // The count is taken after Detach, so with three siblings index 3 becomes 2, the end of the two
  // that remain.
  parent->children_.insert(parent->children_.begin() + std::clamp(index, 0, parent->childCount()),
                           std::move(self));
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

bool Node::IsInside(const Node& ancestor) const {
  return this == &ancestor || (parent_ && parent_->IsInside(ancestor));
}

// Searches breadth first, so shallower matches for the first part are tried first. Each part may
// lie at any depth below the one before: `a/b` also finds a b that sits under a/c. If the rest is
// not found under one match, the search goes on to the next.
Ref<Node> Node::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  std::vector<const Node*> pending = {this};
  for (size_t i = 0; i < pending.size(); ++i) {
    for (const auto& child : pending[i]->children_) {
      pending.push_back(child.get());
      if (child->name != first) continue;
      if (slash == std::string_view::npos) return child;
      if (Ref<Node> found = child->Find(path.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name : name; }

}  // namespace gemward
