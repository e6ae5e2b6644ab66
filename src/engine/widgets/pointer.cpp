/*
 * Turns raw input into press, drag, click and wheel calls on the components under the pointer.
 * Route() runs in the pointer phase: Press() remembers the touched node and its handlers, Move()
 * may turn the press into a drag, and Release() ends either one. A press and a drag exclude each
 * other, because starting a drag empties `pressed_`, and without it there is no click.
 */
#include "engine/widgets/pointer.h"

#include "base/log.h"
#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/widgets/stage.h"

namespace gemward {
namespace {

using Handlers = std::vector<Ref<Component>>;

constexpr float kDragPixels = 10;

const PerApp<Pointer> current;

// Those of the nearest node, from this one upwards, that has any.
template <class Handler>
Handlers FindHandlers(Ref<Node> node, const std::function<bool(const Handler&)>& wants = {}) {
  // All matching components of one node are taken together, and the search stops there, so
  // handlers further up hear nothing.
  Handlers found;
  for (; node && found.empty(); node = node->parent()) {
    for (const auto& component : node->components()) {
      const auto* handler = dynamic_cast<const Handler*>(component.get());
      if (handler && component->live() && (!wants || wants(*handler))) found.emplace_back(component);
    }
  }
  return found;
}

template <class Handler, class Param, class Argument>
void Tell(const Handlers& handlers, void (Handler::*method)(Param), const Argument& argument) {
  for (const Ref<Component>& component : handlers) {
    // An earlier handler in the list may have destroyed this one.
    if (!component) continue;
    Guarded("a pointer event", component.get(),
            [&] { (dynamic_cast<Handler&>(*component).*method)(argument); });
  }
}

}  // namespace

Pointer& Pointer::Get() { return *current; }

Pointer::Pointer() { App::Get().on(FramePhase::Pointer).Add(this, &Pointer::Route); }

Ref<Node> Pointer::NodeAt(Vec2 screenPoint) {
  const Widget* widget = Stage(Stage::Purpose::Pointing).WidgetAt(screenPoint);
  return widget ? &widget->node() : nullptr;
}

Ref<Node> Pointer::PressTargetAt(Vec2 screenPoint) {
  const Ref<Node> touched = NodeAt(screenPoint);
  const Handlers handlers = FindHandlers<PressHandler>(touched);
  // With no press handler on the way up, the touched node itself is the answer.
  return handlers.empty() ? touched : handlers.front()->node();
}

bool Pointer::IsOverUi() { return static_cast<bool>(NodeAt(Input::Get().pointer())); }

void Pointer::Route() {
  const Input& input = Input::Get();
  if (input.pressed() && !blocked) Press();
  // Moves before releasing, so that the last stretch counts towards a drag and the click is tested
  // at the final position. Blocking stops new presses only, and a gesture under way still runs to
  // its end.
  if (input.held() || input.released()) Move();
  if (input.released()) Release();
  if (input.wheel() != 0 && !blocked)
    Tell(FindHandlers<WheelHandler>(NodeAt(input.pointer())), &WheelHandler::OnWheel, input.wheel());
  if (IsFree())
    for (const Action& action : std::exchange(whenFree_, {}))
      Guarded("an action for a free pointer", this, action);
}

void Pointer::WhenFree(Action action) {
  if (IsFree()) return action();
  whenFree_.push_back(std::move(action));
}

void Pointer::Press() {
  isHeld_ = true;
  const Vec2 position = Input::Get().pointer();
  event_ = {position, position};
  touched_ = NodeAt(position);
  pressed_ = FindHandlers<PressHandler>(touched_);
  Tell(pressed_, &PressHandler::OnPointerDown, event_);
}

void Pointer::Move() {
  const Vec2 position = Input::Get().pointer();
  event_.delta = position - std::exchange(event_.position, position);
  if (event_.delta == Vec2(0)) return;
  if (dragged_.empty()) {
    // Measured from the press, so slow movement adds up: at 4 pixels a frame the drag begins in
    // the third, at 12. Its first OnDrag still carries a delta of 4, not 12.
    if (glm::distance(position, event_.pressPosition) < kDragPixels) return;
    // The search starts from the node first touched, wherever the pointer is now. If nobody wants
    // the drag, they are asked again at the next movement.
    dragged_ = FindHandlers<DragHandler>(
        touched_, [this](const DragHandler& handler) { return handler.WantsDrag(event_); });
    if (dragged_.empty()) return;
    EndPress();
    Tell(dragged_, &DragHandler::OnBeginDrag, event_);
  }
  Tell(dragged_, &DragHandler::OnDrag, event_);
}

void Pointer::Release() {
  isHeld_ = false;
  touched_ = nullptr;
  Tell(std::exchange(dragged_, {}), &DragHandler::OnEndDrag, event_);
  if (pressed_.empty()) return;
  Handlers clicked = FindHandlers<PressHandler>(NodeAt(event_.position));
  // A click needs the same component under both press and release, so sliding off a button before
  // letting go cancels it.
  std::erase_if(clicked,
                [this](const Ref<Component>& handler) { return std::ranges::count(pressed_, handler) == 0; });
  EndPress();
  if (!clicked.empty()) {
    const Ref<Component>& first = clicked.front();
    // TakesClick only chooses the log line; OnPointerClick is sent in both cases, after
    // OnPointerUp.
    if (dynamic_cast<const PressHandler&>(*first).TakesClick()) {
      LogDebug("[Pointer] Click on {}", first->node().path());
    } else {
      LogDebug("[Pointer] Not usable now, so the click does nothing: {}", first->node().path());
    }
  }
  Tell(clicked, &PressHandler::OnPointerClick, event_);
}

// Empties `pressed_` before telling anyone, so each press ends once.
void Pointer::EndPress() { Tell(std::exchange(pressed_, {}), &PressHandler::OnPointerUp, event_); }

}  // namespace gemward
