/*
 * Runs one or more state machines over a shared set of float parameters and shows the clips of
 * their current states. Once a frame, in the Motion phase, each layer takes at most one
 * transition, then moves its time on, showing the pose and firing the events it meets. Those
 * events may call Play or switch the animator off in the middle of a step, so the stepping code
 * checks for both after each event. Describe must come first, as it fills the layers.
 */
#include "engine/motion/animator.h"

#include <cmath>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/motion/clip.h"

namespace gemward {
namespace {

using Parameters = std::map<std::string, float, std::less<>>;

// A parameter that was never set reads as 0, so a `below` of 1 holds for it and an `above` of 0
// does not.
float ValueOf(const Parameters& parameters, std::string_view name) {
  const auto found = parameters.find(name);
  return found == parameters.end() ? 0 : found->second;
}

struct Transition {
  void Describe(Binder& binder) {
    Json sources;
    binder.Field("from", sources);
    from = sources.is_string() ? std::vector{JsonView(sources).String()} : JsonView(sources).Strings();
    binder.Field("if", equal);
    FIELDS(to, when, above, below, atEnd);
  }

  // All the conditions must hold together, and those left empty hold by themselves. The bounds are
  // strict: with an `above` of 3, a value of 3 fails.
  bool Holds(const Parameters& parameters) const {
    const auto value = [&parameters](const auto& entry) { return ValueOf(parameters, entry.first); };
    // True is compared as 1 and false as 0, which is how SetBool stores them.
    const auto wanted = [](JsonView json) { return json.Float(json.Bool() ? 1 : 0); };
    return (when.empty() || ValueOf(parameters, when) != 0) &&
           std::ranges::all_of(equal,
                               [&](const auto& entry) { return value(entry) == wanted(entry.second); }) &&
           std::ranges::all_of(above, [&](const auto& entry) { return value(entry) > entry.second; }) &&
           std::ranges::all_of(below, [&](const auto& entry) { return value(entry) < entry.second; });
  }

  std::vector<std::string> from;  // any state when empty
  std::string to;
  std::string when;  // a trigger, which the transition uses up
  std::map<std::string, Json> equal;
  std::map<std::string, float> above;
  std::map<std::string, float> below;
  // Waits until the clip has played to its end, or has a whole pass behind it if it loops.
  bool atEnd = false;
};

}  // namespace

// One state machine.
struct Animator::Layer {
  struct State {
    std::string name;
    Clip clip;
  };

  void Describe(Binder& binder) {
    Json clips;
    binder.Field("states", clips);
    FIELDS(transitions);
    BindContext& context = *binder.context();
    for (const auto& [name, clip] : JsonView(clips).Entries()) {
      ReadValue(clip, states.emplace_back(State{std::string(name)}).clip, context);
    }
    const auto check = [&](const std::string& name) {
      if (!IndexOf(name)) context.Fail("there is no state \"" + name + "\"");
    };
    // Checked only once all states are read, since a state may name one that comes after it.
    for (const State& state : states) {
      if (!state.clip.next().empty()) check(state.clip.next());
    }
    for (const Transition& transition : transitions) {
      check(transition.to);
      std::ranges::for_each(transition.from, check);
    }
  }

  std::optional<size_t> IndexOf(std::string_view name) const {
    const auto found = std::ranges::find(states, name, &State::name);
    return found == states.end() ? std::nullopt : std::optional<size_t>(found - states.begin());
  }
  const State& state() const { return states[current]; }

  // Shows the pose at once but leaves the events to Advance. In a looping clip of 4 seconds, 2.25
  // gives 2 passes and a time of 1 second; without looping, anything above 1 is the end.
  void Enter(size_t index, float normalizedTime = 0) {
    current = index;
    const Clip& clip = state().clip;
    passes = clip.loops() ? static_cast<int>(std::floor(normalizedTime)) : 0;
    time = Clamp01(normalizedTime - static_cast<float>(passes)) * clip.seconds();
    atPassStart = true;
    ++entries;
    clip.Show(time);
  }

  void FollowTransition(Parameters& parameters) {
    // `atPassStart` keeps a clip of no length from counting as ended before Advance has fired its
    // events.
    const bool ended = passes > 0 || (!atPassStart && time >= state().clip.seconds());
    // The first transition that holds is taken, so their order is their priority.
    for (const Transition& transition : transitions) {
      // Only a trigger restarts the state that is playing.
      const bool applies = transition.from.empty() ? transition.to != state().name || !transition.when.empty()
                                                   : std::ranges::count(transition.from, state().name) > 0;
      if (!applies || (transition.atEnd && !ended) || !transition.Holds(parameters)) continue;
      // Layers share the parameters, so the layers after this one no longer see the trigger. One
      // that no transition takes stays set.
      if (!transition.when.empty()) parameters[transition.when] = 0;
      return Enter(IndexOf(transition.to).value_or(current));
    }
  }

  // An event may play another state or switch the animator off, and then the rest of the step is dropped.
  void Advance(float step, const Animator& animator) {
    // Clips of no length that follow each other in a circle would never use up the step.
    constexpr int kMostClipsInAStep = 64;
    for (int played = 0; played < kMostClipsInAStep; ++played) {
      const Clip& clip = state().clip;
      // At 0.9 in a looping clip of 1 second, a step of 0.25 stops at 1, fires the events up to
      // there, and takes the other 0.15 into a second round from 0.
      const float from = time, wanted = time + step;
      time = std::clamp(wanted, 0.f, clip.seconds());
      if (time != from) clip.Show(time);
      const int entry = entries;
      // The flag is cleared before an event runs, so an event that calls Play leaves it set for
      // the new state.
      for (const Event<>* event : clip.EventsBetween(from, time, std::exchange(atPassStart, false))) {
        (*event)();
        if (entries != entry || !animator.live()) return;
      }
      if (step > 0 ? wanted < clip.seconds() : wanted >= 0) return;
      const bool forwards = step > 0;
      step = wanted - time;
      // A clip of no length would take nothing off the step, so it does not loop.
      if (clip.loops() && clip.seconds() > 0) {
        passes += forwards ? 1 : -1;
        time = forwards ? 0 : clip.seconds();
        atPassStart = true;
      } else if (const auto next = forwards ? IndexOf(clip.next()) : std::nullopt) {
        Enter(*next);
      } else {
        return;
      }
      if (step == 0) return;
    }
  }

  std::vector<State> states;
  std::vector<Transition> transitions;
  size_t current = 0;
  float time = 0;
  // Goes down while a looping clip plays backwards, even below 0.
  int passes = 0;
  // Counts calls of Enter, so that entering the same state again is noticed too. 0 means nothing
  // was played since the animator was last disabled.
  int entries = 0;
  // Whether an event exactly at `time` has still to fire.
  bool atPassStart = true;
};

REGISTER_TYPE(Animator);

// Defined here because the vector of layers needs the whole of Layer.
Animator::Animator() = default;

Animator::~Animator() = default;

void Animator::Describe(Binder& binder) {
  if (!binder.context()) return;
  // The animator's own states become layer 0, ahead of the listed layers.
  Layer first;
  first.Describe(binder);
  FIELDS(layers_, speed);
  layers_.insert(layers_.begin(), std::move(first));
  // Layer::state() indexes without a check, so each layer that stays must have a state.
  std::erase_if(layers_, [](const Layer& layer) { return layer.states.empty(); });
}

float Animator::GetFloat(const std::string& name) const { return ValueOf(parameters_, name); }

void Animator::Play(std::string_view state, float normalizedTime) {
  for (Layer& layer : layers_) {
    if (const auto index = layer.IndexOf(state)) return layer.Enter(*index, normalizedTime);
  }
  LogError("{} has no state {}", node().path(), state);
}

bool Animator::HasState(std::string_view state) const {
  return std::ranges::any_of(layers_,
                             [state](const Layer& layer) { return layer.IndexOf(state).has_value(); });
}

bool Animator::IsInState(std::string_view state) const {
  return std::ranges::any_of(layers_, [state](const Layer& layer) { return layer.state().name == state; });
}

// Needs at least one layer. A looping clip of 2 seconds, 0.5 seconds into its third pass, gives
// 2.25; a clip of no length counts as played.
float Animator::normalizedTime() const {
  const Layer& layer = layers_.at(0);
  const float seconds = layer.state().clip.seconds();
  return seconds > 0 ? static_cast<float>(layer.passes) + layer.time / seconds : 1;
}

float Animator::StateSeconds(std::string_view state) const {
  for (const Layer& layer : layers_) {
    if (const auto index = layer.IndexOf(state)) return layer.states[*index].clip.seconds();
  }
  return 0;
}

void Animator::OnEnable() {
  listener_ = App::Get().on(FramePhase::Motion).Add(this, &Animator::Advance);
  for (Layer& layer : layers_) {
    // A state played while it was off stays.
    if (layer.entries == 0) layer.Enter(0);
  }
}

void Animator::OnDisable() {
  App::Get().on(FramePhase::Motion).Remove(listener_);
  for (Layer& layer : layers_) layer.entries = 0;
  // Disabling the component alone keeps them.
  if (!node().activeInHierarchy()) parameters_.clear();
}

void Animator::Advance() {
  const float step = DeltaTime() * speed;
  for (Layer& layer : layers_) {
    // Transitions are followed even at a speed of 0.
    if (live()) layer.FollowTransition(parameters_);
    if (live() && step != 0) layer.Advance(step, *this);
  }
}

}  // namespace gemward
