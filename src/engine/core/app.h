#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/files.h"
#include "engine/core/event.h"
#include "engine/core/per_app.h"

namespace gemward {

// The steps of a frame, in order.
enum class FramePhase {
  Input,       // the pointer and keys take this frame's state
  Services,    // replies and pushed messages arrive
  Pointer,     // widgets get their pointer events
  Update,      // components start and update
  Routines,    // routines that waited for a frame, a time or a condition go on
  Motion,      // tweens and animators
  LateUpdate,  //
  Layout,      //
  EndOfFrame,  // routines that waited for the end of the frame
  CleanUp,     // destruction and scene changes
  Count
};

// One running client. Everything that is static to the game lives in its slots (see PerApp), so several
// can take turns on one thread and a new one starts clean. Destroying it is like killing the process:
// no component is told.
class App : public Object {
 public:
  struct Options {
    Path profile;      // where preferences are kept; with none they last as long as the App
    Path bundleCache;  // where downloaded bundles are kept
    std::string locale = "en";
    uint64_t seed = 1;
    int64_t unixMillis = 0;  // the date and time at which it starts
    bool develop = false;    // what a developer's build would show and log
  };

  // Makes an App the current one for its own lifetime.
  class Scope {
   public:
    explicit Scope(App& app);
    ~Scope();
    Scope(const Scope&) = delete;

   private:
    Ref<App> previous_;
  };

  explicit App(Options options);
  ~App() override;
  App(const App&) = delete;

  static App& Get();
  // For code that drives clients from outside. It stays current until another is made so.
  void MakeCurrent();

  // Runs one frame, `seconds` after the last.
  void Step(double seconds);
  Event<>& on(FramePhase phase) { return phases_[static_cast<size_t>(phase)]; }

  void SetPaused(bool paused);
  // The components are told at the end of the frame, and no frame runs after that.
  void Quit() { quitRequested_ = true; }
  bool hasQuit() const { return hasQuit_; }

  const Options& options() const { return options_; }

  Event<bool> onPause;
  Event<> onQuit;
  // Raised as the App is destroyed, while all its slots still exist.
  Event<> onTearDown;

 private:
  friend void* detail::CurrentSlot(int slot, detail::SlotMaker make);

  Options options_;
  std::array<Event<>, static_cast<size_t>(FramePhase::Count)> phases_;
  std::vector<void*> slots_;
  std::vector<std::pair<int, std::shared_ptr<void>>> slotsByAge_;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool hasQuit_ = false;
};

inline bool IsDevelopBuild() { return App::Get().options().develop; }

}  // namespace gemward
