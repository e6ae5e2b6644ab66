/*
 * Opens an SDL window and runs a client in it. Each turn of Run hands SDL's events to the client's
 * Input through Parts::Report, steps the app, lets Parts::Follow carry out what the app asked of
 * the window, then draws, writes the queued pictures and presents. Screen carries the size and
 * battery level to the client and its wishes back. Pointer positions are turned from SDL's y-down
 * coordinates into pixels with y up before Input sees them. Connect gives a client its size and
 * sound output before Run.
 */
#include "desktop/window.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/log.h"
#include "desktop/mixer.h"
#include "desktop/renderer.h"
#include "engine/core/device.h"
#include "engine/scene/scenes.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;
using Duration = std::chrono::duration<double>;

constexpr int kSmallestWidth = 640, kSmallestHeight = 360;
constexpr auto kBatteryInterval = std::chrono::seconds(30);
constexpr const char* kNoDisplay = "there is no display to open a window on";

SDL_Window* OpenWindow(const SdlSystem& video, const std::string& title, Vec2 size, Window::Kind kind) {
  // SDL names no driver while video is not started, and a string_view cannot be made from null.
  // Calling that case "dummy" also makes a failed start count as having no display.
  const std::string_view driver = video.started() ? SDL_GetCurrentVideoDriver() : "dummy";
  const bool visible = kind == Window::Kind::Visible;
  if (visible && (driver == "offscreen" || driver == "dummy")) {
    throw std::runtime_error(kNoDisplay);
  }
  if (SDL_Rect usable; visible && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // One factor for both sides keeps the proportions, and the 1 keeps a small window from
    // growing: 1600x1200 on a usable 1280x900 gives min(1, 0.8, 0.75), so 1200x900.
    size *= std::min({1.f, static_cast<float>(usable.w) / size.x, static_cast<float>(usable.h) / size.y});
  }
  const auto open = [&](Uint32 flags) {
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            static_cast<int>(size.x), static_cast<int>(size.y), flags);
  };
  const Uint32 flags = visible ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : 0;
  // Made for the graphics card's renderer from the start, the window keeps the id it was given: that
  // renderer would otherwise make it anew, and whatever had found the window by its id would lose it.
  // Without the card's drivers it is made plainly, for the software renderer.
  SDL_Window* window = visible ? open(flags | SDL_WINDOW_OPENGL) : nullptr;
  if (!window) window = open(flags);
  if (!window) throw std::runtime_error(fmt::format("cannot open a window: {}", SDL_GetError()));
  if (visible) SDL_SetWindowMinimumSize(window, kSmallestWidth, kSmallestHeight);
  return window;
}

// A fraction, so 85 percent gives 0.85; -1 when SDL cannot tell the charge.
float BatteryLevel() {
  int percent = -1;
  SDL_GetPowerInfo(nullptr, &percent);
  return percent < 0 ? -1 : static_cast<float>(percent) / 100;
}

// Asked before SDL starts, whose video drivers print their own complaints when they find no display.
bool HasDisplay() {
  // A set SDL_VIDEODRIVER passes here whatever it names; OpenWindow still refuses a visible window
  // on the dummy or offscreen driver.
  for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(variable); value && *value) return true;
  }
  return false;
}

void ReportKey(const SDL_KeyboardEvent& key) {
  Input& input = Input::Get();
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      // A held key repeats, and one press must go back only once.
      if (!key.repeat) input.Back();
      break;
    // Backspace and Enter bring no SDL_TEXTINPUT event, so they are typed from here as control
    // characters.
    case SDLK_BACKSPACE: input.Type("\b"); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: input.Type("\n"); break;
    case SDLK_LEFT: input.PressArrow(Input::Arrow::Left); break;
    case SDLK_RIGHT: input.PressArrow(Input::Arrow::Right); break;
    case SDLK_a:
      if ((key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0) input.SelectAll();
      break;
    default: break;
  }
}

}  // namespace

struct Window::Parts {
  Parts(const std::string& title, Vec2 size, Kind kind)
      : window(OpenWindow(video, title, size, kind)), renderer(window.get()) {}

  Vec2 ScreenPoint(int x, int y) const {
    return WindowToScreen(Vec2(static_cast<float>(x), static_cast<float>(y)), WindowSize(),
                          renderer.pixelSize());
  }
  Vec2 WindowSize() const {
    int width = 1, height = 1;
    SDL_GetWindowSize(window.get(), &width, &height);
    // At least 1 each way, since WindowToScreen divides by this size.
    return {std::max(width, 1), std::max(height, 1)};
  }

  // Fingers come in fractions of the window, y down.
  Vec2 FingerPoint(const SDL_TouchFingerEvent& finger) const {
    // With 1280x720 pixels, a finger at (0.25, 0.25) lands on (320, 540).
    return Vec2(finger.x, 1 - finger.y) * renderer.pixelSize();
  }

  // The first finger down is the pointer until it lifts; the others are ignored.
  void Report(const SDL_Event& event, App& app) {
    Input& input = Input::Get();
    const bool fromFinger = (event.type == SDL_MOUSEMOTION && event.motion.which == SDL_TOUCH_MOUSEID) ||
                            ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                             event.button.which == SDL_TOUCH_MOUSEID);
    // The finger events report the same touch, so taking the mouse event as well would press
    // twice.
    if (fromFinger) return;
    switch (event.type) {
      case SDL_FINGERDOWN:
        if (!finger) {
          finger = event.tfinger.fingerId;
          // A touch has no motion before it, so the pointer is brought to the spot first.
          input.Move(FingerPoint(event.tfinger));
          input.Press(FingerPoint(event.tfinger));
        }
        break;
      case SDL_FINGERMOTION:
        if (finger == event.tfinger.fingerId) input.Move(FingerPoint(event.tfinger));
        break;
      case SDL_FINGERUP:
        if (finger == event.tfinger.fingerId) {
          input.Release(FingerPoint(event.tfinger));
          // Another finger that is still down does not take over; the next SDL_FINGERDOWN does.
          finger.reset();
        }
        break;
      case SDL_QUIT: app.Quit(); break;
      case SDL_APP_WILLENTERBACKGROUND: app.SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: app.SetPaused(false); break;
      case SDL_MOUSEMOTION: input.Move(ScreenPoint(event.motion.x, event.motion.y)); break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) input.Press(ScreenPoint(event.button.x, event.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
          input.Release(ScreenPoint(event.button.x, event.button.y));
        break;
      case SDL_MOUSEWHEEL: input.Scroll(event.wheel.preciseY - event.wheel.preciseX); break;
      case SDL_TEXTINPUT: input.Type(event.text.text); break;
      case SDL_KEYDOWN: ReportKey(event.key); break;
      default: break;
    }
  }

  void Follow(Screen& screen) {
    // Exchanged for an empty text, so that a request is copied once and not again on the next
    // frame.
    if (!screen.toClipboard.empty()) SDL_SetClipboardText(std::exchange(screen.toClipboard, {}).c_str());
    // The member takes the wanted mode while its old value is compared, so SDL is called only on a
    // change.
    if (std::exchange(fullScreen, screen.fullScreen) != screen.fullScreen) {
      SDL_SetWindowFullscreen(window.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (screen.wantsText && !SDL_IsTextInputActive()) {
      SDL_StartTextInput();
      // Keys typed before this frame reached no field.
      LogDebug("[Window] Text input begins");
    }
    if (!screen.wantsText && SDL_IsTextInputActive()) SDL_StopTextInput();
  }

  void Draw() {
    DrawScenes(drawList);
    renderer.Draw(drawList);
  }

  // The pictures asked for while the frame was stepped, of the frame as drawn last.
  void SaveShotsOfFrame() {
    // The list is emptied before the writing starts, so after a failure the remaining pictures are
    // dropped, not tried again on a later frame.
    for (const Path& file : std::exchange(shotsOfFrame, {}))
      if (!renderer.SavePng(file)) throw std::runtime_error("cannot write " + file.string());
  }

  // The order of these members matters: the window needs video started and the renderer needs the
  // window. Destruction runs the other way, so the renderer goes before its window and video stops
  // after both.
  SdlSystem video{SDL_INIT_VIDEO};
  SdlPtr<SDL_Window, SDL_DestroyWindow> window;
  Renderer renderer;
  std::optional<Mixer> mixer;
  DrawList drawList;
  bool fullScreen = false;
  std::optional<SDL_FingerID> finger;
  // Whether Run is stepping a frame of the client, whose layout and clean-up are still to come.
  bool isStepping = false;
  std::vector<Path> shotsOfFrame;
};

Window::Window(const std::string& title, Vec2 size, Kind kind) {
  if (kind == Kind::Visible && !HasDisplay()) throw std::runtime_error(kNoDisplay);
  // The hints are set before Parts starts video, which reads them. The override priority wins over
  // an SDL_VIDEODRIVER in the environment.
  if (kind == Kind::Offscreen)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen,dummy", SDL_HINT_OVERRIDE);
  // With its handlers on, SDL turns an interrupt into SDL_QUIT, which Report passes on as
  // app.Quit(). With them off, the signal acts on the process as usual.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, kind == Kind::Offscreen ? "1" : "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Fingers are read as they are, not as a mouse that SDL makes up from them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  parts_ = std::make_unique<Parts>(title, size, kind);
  // An offscreen window has no mixer, so Connect sets no output and Audio only keeps time.
  if (kind == Kind::Visible) parts_->mixer.emplace();
}

Window::~Window() {
  // The renderer and the window have to be destroyed while SDL is still running.
  parts_.reset();
  SDL_Quit();
}

void Window::Connect(App& app) {
  // Audio::Get answers for the current client, so the scope has to be open before it is asked.
  const App::Scope scope(app);
  Screen::Get().size = parts_->renderer.pixelSize();
  if (parts_->mixer) Audio::Get().SetOutput(&*parts_->mixer);
}

void Window::Run(App& app) {
  const App::Scope scope(app);
  Screen& screen = Screen::Get();
  auto lastFrame = SteadyClock::now();
  // Due at once, so that the battery level is read before the first step.
  auto nextBatteryCheck = lastFrame;
  std::string shownScene;
  while (!app.hasQuit()) {
    // Taken once, before events and stepping, so the time given to Step runs from frame start to
    // frame start and includes the sleep. The first one is close to zero.
    const auto now = SteadyClock::now();
    for (SDL_Event event; SDL_PollEvent(&event);) parts_->Report(event, app);
    screen.size = parts_->renderer.pixelSize();
    if (now >= nextBatteryCheck) {
      screen.batteryLevel = BatteryLevel();
      nextBatteryCheck = now + kBatteryInterval;
    }

    parts_->isStepping = true;
    try {
      app.Step(Duration(now - std::exchange(lastFrame, now)).count());
    } catch (...) {
      // With the flag left on, a later SaveScreenshot outside a frame would queue its picture
      // instead of writing it. The queued pictures belong to a frame that was never finished.
      parts_->isStepping = false;
      parts_->shotsOfFrame.clear();
      throw;
    }
    parts_->isStepping = false;

    parts_->Follow(screen);
    const bool shows = !(SDL_GetWindowFlags(parts_->window.get()) & SDL_WINDOW_MINIMIZED);
    // A minimized window is not presented, but pictures asked for during the step still need the
    // frame drawn.
    if (shows || !parts_->shotsOfFrame.empty()) parts_->Draw();
    parts_->SaveShotsOfFrame();
    if (shows) {
      parts_->renderer.Present();
      // With its time, this line tells how long a start or a scene change took to reach the screen.
      if (const std::string& scene = Scenes::Get().activeName(); scene != shownScene) {
        shownScene = scene;
        LogInfo("First frame of {}", scene);
      }
    }
    // Counted from the frame's start: at 60 frames a second, 10 ms of work leaves about 6.7 ms of
    // sleep. A frame that took longer does not sleep. The max keeps a rate of 0 from dividing by
    // zero.
    std::this_thread::sleep_until(now + Duration(1.0 / std::max(screen.targetFrameRate, 1)));
  }
}

Vec2 Window::WindowPoint(Vec2 screenPoint) const {
  return ScreenToWindow(screenPoint, parts_->WindowSize(), parts_->renderer.pixelSize());
}

// Flipped in window units first, then scaled: (100, 50) in an 800x600 window of 1600x1200 pixels
// becomes (100, 550), then (200, 1100).
Vec2 WindowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 pixelSize) {
  return Vec2(windowPoint.x, windowSize.y - windowPoint.y) / windowSize * pixelSize;
}

// The inverse, so it scales first and flips last: (200, 1100) goes back through (100, 550) to
// (100, 50). Neither side of pixelSize may be zero.
Vec2 ScreenToWindow(Vec2 screenPoint, Vec2 windowSize, Vec2 pixelSize) {
  const Vec2 point = screenPoint / pixelSize * windowSize;
  return {point.x, windowSize.y - point.y};
}

bool Window::SaveScreenshot(const Path& file) {
  // Drawn now, the picture would show the frame half stepped.
  if (parts_->isStepping) {
    // True here means only that the picture is queued; a failure to write it comes later, as an
    // exception out of Run.
    parts_->shotsOfFrame.push_back(file);
    return true;
  }
  parts_->Draw();
  return parts_->renderer.SavePng(file);
}

std::string SystemLocale() {
  // The first variable that holds text wins, and its value is returned as it stands; an empty one
  // counts as unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return "en";
}

}  // namespace gemward
