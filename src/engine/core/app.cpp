/*
 * Runs one client's frames and keeps the objects that its PerApp slots make on first use.
 * Stepping, pausing and destruction make the client current while listeners run, so slot lookups
 * inside them reach its own objects. Destruction raises onTearDown first and then empties the
 * slots.
 */
#include "engine/core/app.h"

#include "engine/core/clock.h"

namespace gemward {
namespace {

App* current = nullptr;

}  // namespace

int detail::NewSlot() {
  static int count = 0;
  return count++;
}

void* detail::CurrentSlot(int slot, SlotMaker make) {
  App& app = App::Get();
  if (slot >= std::ssize(app.slots_)) app.slots_.resize(slot + 1);
  if (!app.slots_[slot]) {
    // Making a value may use other slots and resize slots_, so the entry is indexed afresh below.
    // Such inner slots are appended first and count as older.
    auto value = make();
    app.slots_[slot] = value.get();
    app.slotsByAge_.emplace_back(slot, std::move(value));
  }
  return app.slots_[slot];
}

App::Scope::Scope(App& app) : previous_(std::exchange(current, &app)) {}

App::Scope::~Scope() { current = previous_.get(); }

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
  App* const previous = std::exchange(current, this);
  onTearDown();
  // The youngest goes first, as it may rely on older ones. A slot made anew by a destructor is
  // appended and destroyed by this same loop.
  while (!slotsByAge_.empty()) {
    auto [slot, value] = std::move(slotsByAge_.back());
    slotsByAge_.pop_back();
    value.reset();
    slots_[slot] = nullptr;
  }
  current = previous == this ? nullptr : previous;
}

App& App::Get() {
  if (!current) throw std::logic_error("no App is current");
  return *current;
}

void App::MakeCurrent() { current = this; }

void App::Step(double seconds) {
  if (hasQuit_) return;
  const Scope scope(*this);
  Clock::Get().Advance(seconds);
  for (const Event<>& phase : phases_) phase();
  if (!quitRequested_) return;
  hasQuit_ = true;
  onQuit();
}

void App::SetPaused(bool paused) {
  if (std::exchange(paused_, paused) == paused) return;
  const Scope scope(*this);
  onPause(paused);
}

}  // namespace gemward
