/*
 * Runs the game's frame loop for a walk through a real window, and tells when an input has to be
 * asked for again. Asking numbers its inputs from one counter for the whole process, and the
 * script's answers are gathered from standard input in one shared record. AskAgain belongs in each
 * frame of the wait, as it reads those answers and counts the frames itself. WindowWalk::Run hooks
 * into LateUpdate, where the server in memory catches up first, then the patience is checked, and
 * then the walk takes its step.
 */
#include "lab/window_walk.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/motion/tween.h"
#include "engine/widgets/pointer.h"
#include "game/data/scenes/scene_loader.h"
#include "services/backend/backend_client.h"
#include "services/services.h"

namespace gemward {
namespace {

// What a person gives a click before clicking again: the game has drawn this many frames since the input
// was given, and this much time has passed, on a busy machine too.
constexpr int kAgainFrames = 30;
constexpr double kAgainSeconds = 3;

// Shared by every Asking, so the numbers only rise, and an answer to one input also counts for
// those asked before it.
int lastAsk = 0;

// The inputs that the script has said it gave, in the order asked; whether it answers at all.
struct Answers {
  int lastGiven = 0;
  bool answers = true;
  std::string partial;

  Answers() {
    struct stat about {};
    answers = fstat(STDIN_FILENO, &about) == 0 && S_ISFIFO(about.st_mode);
  }

  void Read() {
    while (answers) {
      pollfd ready{.fd = STDIN_FILENO, .events = POLLIN};
      // The timeout of zero keeps a frame from waiting on the script. A hangup is let through to
      // read, which takes what is left in the pipe and then returns 0, the end of the answers.
      if (poll(&ready, 1, 0) <= 0 || !(ready.revents & (POLLIN | POLLHUP))) return;
      char buffer[256];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) {
        answers = false;
        return;
      }
      partial.append(buffer, static_cast<size_t>(got));
      // A read may stop in the middle of a line, so the tail is kept: "3\n4\n1" yields 3 and 4 and
      // leaves "1", which a later "2\n" completes to 12.
      for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
        int given = 0;
        // A line that does not begin with a number is passed over, and a smaller number that comes
        // late changes nothing.
        if (std::from_chars(partial.data(), partial.data() + end, given).ec == std::errc())
          lastGiven = std::max(lastGiven, given);
      }
    }
  }
};

Answers& ScriptsAnswers() {
  static Answers answers;
  return answers;
}

}  // namespace

bool IsQuiet() {
  return !(SceneLoader::instance && SceneLoader::instance->isLoading()) &&
         !Services::Get().backend().hasUnanswered() && Pointer::Get().IsFree() && !Input::Get().held();
}

bool IsStill() { return IsQuiet() && !Tween::AnyUnderWay(); }

bool Steadiness::Steady(std::optional<Vec2> aim) {
  // Each point is measured against the one of the frame before. The first after a reset or a gap
  // counts as 0, so with 6 frames asked for, the seventh call in a row is the first to give true.
  stillFrames_ = aim && lastAim_ && glm::distance(*lastAim_, *aim) <= 1 ? stillFrames_ + 1 : 0;
  lastAim_ = aim;
  return stillFrames_ >= frames_;
}

void Steadiness::Reset() {
  stillFrames_ = 0;
  lastAim_.reset();
}

int Asking::Asked() {
  ask_ = ++lastAsk;
  givenAt_.reset();
  framesSinceGiven_ = 0;
  return *ask_;
}

JsonObject Asking::Asked(JsonObject line) {
  line["ask"] = Asked();
  return line;
}

bool Asking::AskAgain() {
  if (!ask_) return false;
  Answers& answers = ScriptsAnswers();
  answers.Read();
  const auto now = std::chrono::steady_clock::now();
  if (!givenAt_) {
    if (answers.answers && answers.lastGiven < *ask_) return false;
    givenAt_ = now;
  }
  ++framesSinceGiven_;
  // Both must hold: at 60 frames a second the 30 frames are over in half a second and the 3 s
  // decide, while at 5 frames a second the frames decide, after 6 s.
  return framesSinceGiven_ >= kAgainFrames &&
         std::chrono::duration<double>(now - *givenAt_).count() >= kAgainSeconds;
}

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

bool WindowWalk::Run(const Frame& frame, const std::function<bool()>& closes) {
  App& app = client_.app();
  bool timedOut = false;
  bool finished = false;
  RestartPatience();
  const int listener = app.on(FramePhase::LateUpdate).Add(app, [&] {
    const double now = Clock::Get().realTime();
    // The server in memory answers the game while the window runs it, on the game's clock.
    world_.CatchUpWith(Clock::Get().UnixMillis());
    // Measured on the steady clock, so a game clock that runs faster does not use up the patience
    // sooner.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count() > patience_) {
      timedOut = true;
      return app.Quit();
    }
    // After its last step `frame` is not called again, and waiting for `closes` gets a whole
    // patience of its own.
    if (!finished && frame(now)) {
      finished = true;
      RestartPatience();
    }
    if (finished && closes()) app.Quit();
  });
  app.Step(0);
  window_.Run(app);
  // The listener refers to this call's local variables, so it must be gone before they are.
  app.on(FramePhase::LateUpdate).Remove(listener);
  // Running out before the last step is an ordinary false for the caller; running out after it is
  // an error.
  if (finished && timedOut)
    throw HarnessError(fmt::format("the game did not come to rest in {} s after the last step", patience_));
  return !timedOut;
}

}  // namespace gemward
