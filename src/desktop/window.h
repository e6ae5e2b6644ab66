#pragma once

#include <memory>
#include <string>

#include "base/files.h"
#include "engine/core/app.h"
#include "engine/core/math.h"

namespace gemward {

// The game's window, with its input and sound.
class Window {
 public:
  enum class Kind { Visible, Offscreen };

  // Throws when there is no display; an offscreen one needs none.
  Window(const std::string& title, Vec2 size, Kind kind);
  ~Window();

  // Gives the client this window's size and loudspeaker. It must not outlive the window.
  void Connect(App& app);
  // Steps and shows the client at its target frame rate, until it quits.
  void Run(App& app);
  // Where a point of the client's screen (pixels, y up) lies in the window's own coordinates (y down), as
  // the desktop's pointer sees it.
  Vec2 WindowPoint(Vec2 screenPoint) const;
  // Keeps a picture of the client as the window shows it. Asked while Run steps a frame (by a listener of one
  // of its phases), the picture is of that frame once it has been stepped to its end, as it is then shown:
  // laid out, and without what the frame destroyed. Run writes it, and throws if it cannot. Asked outside a
  // frame, it is drawn and written at once; false if it cannot be.
  [[nodiscard]] bool SaveScreenshot(const Path& file);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Window coordinates run down from the top, and are coarser than pixels on a dense display; screen points
// are pixels up from the bottom left.
Vec2 WindowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 pixelSize);
Vec2 ScreenToWindow(Vec2 screenPoint, Vec2 windowSize, Vec2 pixelSize);

// The user's language, such as "zh_TW".
std::string SystemLocale();

}  // namespace gemward
