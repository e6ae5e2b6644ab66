#include "lab/window_walk.h"

#include <cmath>
#include <optional>

#include "engine/core/clock.h"

namespace gemward {

WindowWalk::WindowWalk(World& world, Client& client, Window& window, double patience)
    : world_(world),
      client_(client),
      window_(window),
      patience_(patience),
      started_(std::chrono::steady_clock::now()) {}

void WindowWalk::RestartPatience() { started_ = std::chrono::steady_clock::now(); }

void WindowWalk::RestartPatience(double patience) {
  patience_ = patience;
  RestartPatience();
}

JsonArray WindowWalk::WindowPoint(Vec2 screenPoint) const {
  const Vec2 point = window_.WindowPoint(screenPoint);
  return JsonArray{std::lround(point.x), std::lround(point.y)};
}

bool WindowWalk::Run(const Frame& frame, double settleSeconds) {
  App& app = client_.app();
  bool timedOut = false;
  std::optional<double> finishedAt;
  RestartPatience();
  const int listener = app.on(FramePhase::LateUpdate).Add(app, [&] {
    const double now = Clock::Get().realTime();
    // The server in memory answers the game while the window runs it, on the game's clock.
    world_.CatchUpWith(Clock::Get().UnixMillis());
    if (finishedAt) {
      if (now - *finishedAt >= settleSeconds) app.Quit();
      return;
    }
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count() > patience_) {
      timedOut = true;
      return app.Quit();
    }
    if (frame(now)) finishedAt = now;
  });
  app.Step(0);
  window_.Run(app);
  app.on(FramePhase::LateUpdate).Remove(listener);
  return !timedOut;
}

}  // namespace gemward
