#include "engine/core/device.h"

#include "engine/core/app.h"

namespace gemward {
namespace {

const PerApp<Screen> screen;
const PerApp<Input> input;

}  // namespace

Screen& Screen::Get() { return *screen; }

Input& Input::Get() { return *input; }

Input::Input() { App::Get().on(FramePhase::Input).Add(this, &Input::BeginFrame); }

void Input::BeginFrame() {
  frame_ = std::exchange(next_, {});
  bool dragged = false;
  while (!queue_.empty() && !frame_.pressed && !frame_.released) {
    const auto [kind, point] = queue_.front();
    // However quick a drag, it shows where it got to before it lets go.
    if (kind == Kind::Release && dragged) return;
    queue_.pop_front();
    dragged = held_;
    pointer_ = point;
    frame_.pressed = kind == Kind::Press && !held_;
    frame_.released = kind == Kind::Release && held_;
    if (kind != Kind::Move) held_ = kind == Kind::Press;
  }
}

}  // namespace gemward
