/*
 * Plays changes over time, singly or nested in sequences. The player lists each new tween and, in
 * a frame's Motion phase, adds the frame's time to it and calls PlayTo, which turns the total into
 * loops and progress for `apply`. A sequence is a tween with steps: once inserted, a step leaves
 * the player's list and gets its time from the sequence. That list and the steps own the states,
 * while handles hold them weakly.
 */
#include "engine/motion/tween.h"

#include <limits>

#include "engine/core/app.h"
#include "engine/core/clock.h"

namespace gemward {
namespace {

// Sums of frame times can fall a rounding error short of a delay or an end; a time this close
// counts as having reached it.
constexpr double kTimeSlack = 1e-6;

}  // namespace

struct detail::TweenState {
  struct Step {
    double start;
    std::shared_ptr<TweenState> tween;
  };

  Ref<Object> owner;
  double seconds = 0;
  double delay = 0;
  double elapsed = 0;
  int loops = 1;
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  Curve curve;
  Action begin;
  std::function<void(float)> apply;
  Event<> completed;
  std::vector<Step> steps;  // of a sequence, by start
  bool realTime = false;
  bool inSequence = false;
  bool finished = false;
  bool killed = false;

  bool live() const { return !finished && !killed && owner; }
  double length() const {
    return loops == Tween::kForever ? std::numeric_limits<double>::infinity() : delay + seconds * loops;
  }

  // Time only moves forwards, until Rewind.
  void PlayTo(double time) {
    if (!live() || time + kTimeSlack < delay) return;
    if (begin) std::exchange(begin, nullptr)();
    // With delay 0.5, seconds 2 and three loops, time 3 passes the end at 2.5, so loopsDone
    // becomes 1 and 0.5 is left, a progress of 0.25. Live is asked again each time round, as
    // `apply` may kill the tween.
    while (live() && time + kTimeSlack >= delay + seconds * (loopsDone + 1)) {
      Show(seconds, 1);
      // A forever count of -1 is never reached. Zero seconds must finish here, or this loop would
      // not end.
      if (++loopsDone == loops || seconds <= 0) return Finish();
      // Rewind does not bring back `begin`, so in later loops a step keeps the start value it read
      // in the first.
      for (const Step& step : steps) step.tween->Rewind();
    }
    const double local = time - delay - seconds * loopsDone;
    if (live()) Show(local, static_cast<float>(local / seconds));
  }

  void Show(double local, float progress) {
    const bool backwards = loopType == LoopType::Yoyo && loopsDone % 2 == 1;
    if (apply) apply(curve.Evaluate(backwards ? 1 - progress : progress));
    for (const Step& step : steps) {
      if (live()) step.tween->PlayTo(local - step.start);
    }
  }

  void Finish() {
    if (!live()) return;
    // Set before the callbacks, so IsDone already holds in them and a nested Complete does
    // nothing.
    finished = true;
    completed();
  }

  void Rewind() {
    finished = false;
    loopsDone = 0;
    for (const Step& step : steps) step.tween->Rewind();
  }

  void KillOwnedBy(const Ref<Object>& target) {
    if (owner == target) killed = true;
    for (const Step& step : steps) step.tween->KillOwnedBy(target);
  }
};

namespace {

using detail::TweenState;

class TweenPlayer : public Object {
 public:
  TweenPlayer() { App::Get().on(FramePhase::Motion).Add(this, &TweenPlayer::Advance); }

  std::vector<std::shared_ptr<TweenState>> tweens;

 private:
  void Advance() {
    const Clock& clock = Clock::Get();
    // By index over those there at the start: a tween's callbacks may start more.
    for (size_t i = 0, count = tweens.size(); i < count; ++i) {  // NOLINT(modernize-loop-convert)
      TweenState& tween = *tweens[i];
      if (tween.inSequence) continue;
      try {
        tween.PlayTo(tween.elapsed += tween.realTime ? clock.realDelta() : clock.delta());
      } catch (const std::exception&) {
        ReportException("a tween", tween.owner.get());
        // Keeps it from failing again every frame. An exception from a step ends up here too and
        // kills the whole sequence.
        tween.killed = true;
      }
    }
    std::erase_if(tweens, [](const auto& tween) { return tween->inSequence || !tween->live(); });
  }
};

const PerApp<TweenPlayer> player;

std::shared_ptr<TweenState> NewTween(Ref<Object> owner) {
  auto state = std::make_shared<TweenState>();
  state->owner = std::move(owner);
  player->tweens.push_back(state);
  return state;
}

}  // namespace

Tween::Tween(std::shared_ptr<TweenState> state) : state_(state) {}

// Throws std::bad_weak_ptr on an empty handle or one whose state is gone, so the setters need a
// tween that is still held.
TweenState& Tween::state() const { return *std::shared_ptr(state_); }

Tween Tween::Run(Ref<Object> owner, float seconds, std::function<void(float)> apply, Action begin) {
  const auto state = NewTween(std::move(owner));
  state->seconds = std::max(seconds, 0.f);
  state->apply = std::move(apply);
  state->begin = std::move(begin);
  return Tween(state).Ease(Ease::OutQuad);
}

void Tween::KillAll(const Ref<Object>& owner) {
  for (const auto& tween : player->tweens) tween->KillOwnedBy(owner);
}

bool Tween::AnyUnderWay() {
  return std::ranges::any_of(player->tweens, [](const auto& tween) {
    return tween->live() && !tween->inSequence && tween->loops != kForever;
  });
}

Tween Tween::Ease(Curve curve) const {
  state().curve = std::move(curve);
  return *this;
}

Tween Tween::Delay(float seconds) const {
  state().delay = seconds;
  return *this;
}

Tween Tween::Loops(int count, LoopType type) const {
  state().loops = count == kForever ? kForever : std::max(count, 1);
  state().loopType = type;
  return *this;
}

Tween Tween::InRealTime() const {
  state().realTime = true;
  return *this;
}

Tween Tween::OnComplete(Ref<Object> owner, Action callback) const {
  if (callback) state().completed.Add(std::move(owner), std::move(callback));
  return *this;
}

void Tween::Kill() const {
  if (const auto state = state_.lock()) state->killed = true;
}

void Tween::Complete() const {
  const auto state = state_.lock();
  if (!state) return;
  // Ends an endless tween with its current loop: with loopsDone 3 and 2 seconds, loops becomes 4
  // and the length 8 plus the delay.
  if (state->loops == kForever) state->loops = state->loopsDone + 1;
  state->PlayTo(state->length());
}

bool Tween::IsDone() const {
  const auto state = state_.lock();
  return !state || !state->live();
}

// Has zero seconds until a step gives it length, so left empty it finishes at the player's next
// advance.
Sequence::Sequence(Ref<Object> owner) : Tween(NewTween(std::move(owner))) {}

Sequence& Sequence::Append(const Tween& tween) {
  lastStart_ = static_cast<float>(state().seconds);
  return Insert(lastStart_, tween);
}

// Reads the step's length now, so its delay and loops must be set before. Steps with equal starts
// keep the order in which they were inserted.
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  TweenState& sequence = state();
  const std::shared_ptr step(tween.state_);
  step->inSequence = true;
  const double start = atSeconds;
  sequence.steps.insert(std::ranges::upper_bound(sequence.steps, start, {}, &TweenState::Step::start),
                        {start, step});
  sequence.seconds = std::max(sequence.seconds, start + step->length());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) { return Append(Run(state().owner, seconds, nullptr)); }

Sequence& Sequence::AppendCallback(Action callback) {
  return Append(Run(state().owner, 0, nullptr).OnComplete(state().owner, std::move(callback)));
}

Sequence& Sequence::InsertCallback(float atSeconds, Action callback) {
  return Insert(atSeconds, Run(state().owner, 0, nullptr).OnComplete(state().owner, std::move(callback)));
}

}  // namespace gemward
