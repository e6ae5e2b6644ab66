#pragma once

#include "base/json.h"
#include "engine/motion/animator.h"

namespace gemward {

struct BindContext;

// Keyed values and timed calls, bound to the nodes around one animator.
class Clip {
 public:
  void Describe(Binder& binder);

  float seconds() const { return seconds_; }
  bool loops() const { return loop_; }
  // The state that follows when it has played; may be empty.
  const std::string& next() const { return next_; }

  void Show(float time) const;
  // The events met on the way from one time to another, in that order. `from` itself counts only if asked.
  std::vector<const Event<>*> EventsBetween(float from, float to, bool includeFrom) const;

 private:
  struct Key {
    float time = 0;
    glm::vec4 value{0};
    Ease ease = Ease::Linear;
  };
  struct Track {
    Ref<Object> target;
    Animatable::Setter set;
    std::vector<Key> keys;

    glm::vec4 Evaluate(float time) const;
  };
  struct Cue {
    float time = 0;
    Event<> call;
  };

  void ReadTrack(std::string_view name, JsonView keys, BindContext& context);

  float seconds_ = 0;
  bool loop_ = false;
  std::string next_;
  std::vector<Track> tracks_;
  std::vector<Cue> cues_;
};

}  // namespace gemward
