#pragma once

#include <array>
#include <deque>
#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace gemward {

// What the game knows and asks of the screen. Screen points are pixels from the bottom left corner.
struct Screen {
  static Screen& Get();

  // What notches and rounded corners leave of the screen.
  Rect safeArea() const {
    return {Vec2(safeInsets.left, safeInsets.bottom), size - Vec2(safeInsets.right, safeInsets.top)};
  }

  // Reported by the window.
  Vec2 size{1600, 900};
  Insets safeInsets;        // a desktop window has none
  float batteryLevel = -1;  // 0 to 1, or -1 without a battery

  // Followed by the window.
  bool fullScreen = false;
  int targetFrameRate = 60;
  bool wantsText = false;   // an input field has the focus
  std::string toClipboard;  // the window takes it from here
};

// The one pointer, be it mouse or finger, and the keys, as they stand in this frame.
class Input : public Object {
 public:
  static Input& Get();
  Input();

  Vec2 pointer() const { return pointer_; }
  bool held() const { return held_; }
  bool pressed() const { return frame_.pressed; }
  bool released() const { return frame_.released; }
  // In notches; positive is away from the user.
  float wheel() const { return frame_.wheel; }
  // The back key, which is Escape on a keyboard.
  bool backPressed() const { return frame_.back; }
  // UTF-8, with '\b' for Backspace and '\n' for Enter.
  const std::string& typed() const { return frame_.typed; }
  // The left and right arrow keys of a keyboard.
  enum class Arrow { Left, Right };
  // Whether the key went down, or repeated, in this frame.
  bool arrowPressed(Arrow arrow) const { return frame_.arrows[static_cast<int>(arrow)]; }
  // Ctrl+A on a keyboard.
  bool selectAllPressed() const { return frame_.selectAll; }

  // The window or a test reports what happens. A press and its release never fall into one frame.
  void Move(Vec2 point) { queue_.push_back({Kind::Move, point}); }
  void Press(Vec2 point) { queue_.push_back({Kind::Press, point}); }
  void Release(Vec2 point) { queue_.push_back({Kind::Release, point}); }
  void Scroll(float notches) { next_.wheel += notches; }
  void Back() { next_.back = true; }
  void Type(std::string_view text) { next_.typed += text; }
  void PressArrow(Arrow arrow) { next_.arrows[static_cast<int>(arrow)] = true; }
  void SelectAll() { next_.selectAll = true; }

 private:
  enum class Kind { Move, Press, Release };
  struct PointerChange {
    Kind kind;
    Vec2 point;
  };
  struct Frame {
    bool pressed = false;
    bool released = false;
    bool back = false;
    float wheel = 0;
    std::string typed;
    std::array<bool, 2> arrows{};
    bool selectAll = false;
  };

  void BeginFrame();

  std::deque<PointerChange> queue_;
  Frame frame_;
  Frame next_;
  Vec2 pointer_{0};
  bool held_ = false;
};

}  // namespace gemward
