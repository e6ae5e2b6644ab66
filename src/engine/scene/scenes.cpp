/*
 * Drives the scenes through the phases of a frame: Update and LateUpdate start and step the listed
 * components, and CleanUp destroys due nodes and lets loaded scenes in. Requests to load or to
 * destroy later only join a queue, which CleanUp works off. The first root is the persistent one,
 * and code that picks or replaces scenes begins after it. Callbacks may add components, nodes or
 * loads while a list is being walked, so the loops go by index or over copies.
 */
#include "engine/scene/scenes.h"

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/template_builder.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"

namespace gemward {
namespace {

const PerApp<Scenes> current;

}  // namespace

Scenes& Scenes::Get() { return *current; }

Scenes::Scenes() {
  // Has to be the first root: persistentRoot() returns the front, and Enter and activeRoot() skip
  // that place.
  AddRoot(std::make_shared<Node>("Persistent"));
  App& app = App::Get();
  app.on(FramePhase::Update).Add(this, &Scenes::Update);
  app.on(FramePhase::LateUpdate).Add(this, &Scenes::LateUpdate);
  app.on(FramePhase::CleanUp).Add(this, &Scenes::CleanUp);
  app.onPause.Add(this, [this](bool paused) {
    TellAll("OnApplicationPause", [paused](Component& component) { component.OnApplicationPause(paused); });
  });
  app.onQuit.Add(this, [this] {
    TellAll("OnApplicationQuit", [](Component& component) { component.OnApplicationQuit(); });
  });
  app.onTearDown.Add(this, [this] {
    // Every root ends its lives before the first is dropped, so components can still reach nodes
    // of other scenes.
    for (const auto& root : roots_) root->EndLives();
    roots_.clear();
    released_.clear();
  });
}

std::shared_ptr<SceneLoad> Scenes::Load(std::string name, SceneMode mode) {
  // The caller and the queue share the object, so allowActivation can be changed and progress read
  // while it waits.
  return loads_.emplace_back(std::make_shared<SceneLoad>(SceneLoad{std::move(name), mode}));
}

void Scenes::Unload(std::string_view name) {
  if (const Ref<Node> root = RootOf(name)) root->Destroy();
}

void Scenes::SetActive(std::string_view name) {
  if (const Ref<Node> root = RootOf(name)) active_ = root;
}

Node& Scenes::activeRoot() {
  // Falls back to the newest scene left, stopping before the persistent root at 0. If there is
  // none, an unnamed scene is made, so a node can always be given a parent.
  for (size_t i = roots_.size() - 1; !active_ && i > 0; --i) active_ = roots_[i];
  if (!active_) active_ = AddRoot(std::make_shared<Node>(""));
  return *active_;
}

Ref<Node> Scenes::RootOf(std::string_view name) const {
  for (const auto& root : roots_) {
    // A destroyed root stays in the list until CleanUp, and its name must not be found meanwhile.
    if (root->exists() && root->name == name) return root;
  }
  return nullptr;
}

Node& Scenes::AddRoot(std::shared_ptr<Node> root) {
  Node& node = *roots_.emplace_back(std::move(root));
  node.isRoot_ = true;
  node.RefreshActivity();
  return node;
}

void Scenes::Enter(const SceneLoad& load) {
  const Template scene = Assets::Get().FindScene(load.name);
  if (!scene) return LogError("There is no scene {}", load.name);
  auto root = TemplateBuilder::Build(scene);
  if (load.mode == SceneMode::Single) {
    // Goes over a copy that leaves out the persistent root. The new scene has been built by now,
    // and an unknown name has returned earlier, leaving the old scenes in place.
    for (const auto& old : std::vector(roots_.begin() + 1, roots_.end())) old->DestroyImmediate();
  }
  // Set before AddRoot, which moves the pointer away and wakes the components: nodes they create
  // without a parent belong in the new scene.
  active_ = root;
  AddRoot(std::move(root));
  onLoaded(load.name);
}

void Scenes::Enlist(Component& component) {
  const bool hasWork = !component.started_ || component.updates_ || component.lateUpdates_;
  // The listed_ flag keeps a component from entering twice and so from being stepped twice in a
  // pass.
  if (hasWork && !std::exchange(component.listed_, true)) running_.emplace_back(component);
}

void Scenes::DestroyLater(Node& node, float delaySeconds) {
  doomed_.emplace_back(Clock::Get().time() + delaySeconds, node);
}

void Scenes::StartNewcomers() {
  // NOLINTNEXTLINE(modernize-loop-convert): starting one may enlist more
  for (size_t i = 0; i < running_.size(); ++i) {
    Component* const component = running_[i].get();
    // The order matters: a component that is not live is passed over before the exchange, so it
    // stays unstarted and can start later.
    if (!component || !component->live_ || std::exchange(component->started_, true)) continue;
    Guarded("Start", component, [component] { component->Start(); });
  }
}

void Scenes::RunStarted(const char* place, bool Component::*wants, void (Component::*step)()) {
  StartNewcomers();
  // By index over those there at the start: components started meanwhile grow the list.
  for (size_t i = 0, count = running_.size(); i < count; ++i) {  // NOLINT(modernize-loop-convert)
    // A plain pointer, since the step may grow the list and move its entries.
    Component* const component = running_[i].get();
    if (!component || !component->live_ || !component->started_ || !(component->*wants)) continue;
    Guarded(place, component, [component, step] { (component->*step)(); });
  }
}

void Scenes::Update() { RunStarted("Update", &Component::updates_, &Component::Update); }

void Scenes::LateUpdate() {
  RunStarted("LateUpdate", &Component::lateUpdates_, &Component::LateUpdate);
  // Entries are removed here, after the passes, so no loop has its indices shifted. Clearing
  // listed_ lets Enlist add the component again.
  std::erase_if(running_, [](const Ref<Component>& component) {
    if (!component) return true;
    component->listed_ = component->live_ && (component->updates_ || component->lateUpdates_);
    return !component->listed_;
  });
}

void Scenes::DestroyDue() {
  const double now = Clock::Get().time();
  // NOLINTNEXTLINE(modernize-loop-convert): destroying one may doom more
  for (size_t i = 0; i < doomed_.size(); ++i) {
    // Copied, because destroying the node may add to doomed_ and move its entries. A node doomed
    // twice is gone by its second entry, which is then skipped.
    const auto [time, node] = doomed_[i];
    if (node && time <= now) node->DestroyImmediate();
  }
  std::erase_if(doomed_, [](const auto& entry) { return !entry.second; });
}

void Scenes::CleanUp() {
  DestroyDue();
  // The queue is emptied first, so a load requested while a scene enters waits for the next frame.
  // Held loads are put back.
  for (const auto& load : std::exchange(loads_, {})) {
    // Set before Enter, so the load already counts as done when onLoaded fires.
    load->progress = load->allowActivation ? 1 : SceneLoad::kReadyProgress;
    if (load->allowActivation) {
      Enter(*load);
      // Destroys what the entering scene has doomed before the next load enters.
      DestroyDue();
    } else {
      loads_.push_back(load);
    }
  }
  std::erase_if(roots_, [](const auto& root) { return !root->exists(); });
  // The objects die in a temporary while released_ is already empty, so their destructors may
  // release more.
  std::exchange(released_, {});
}

void Scenes::TellAll(const char* place, const std::function<void(Component&)>& tell) {
  // Both the roots and the components are copies, and each component is checked again, as an
  // earlier one may have destroyed it.
  for (const auto& root : std::vector(roots_)) {
    for (const Ref<Component>& component : root->GetAllInChildren<Component>()) {
      if (component && component->live_) Guarded(place, component.get(), [&] { tell(*component); });
    }
  }
}

}  // namespace gemward
