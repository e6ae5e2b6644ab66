#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/motion/ease.h"

namespace gemward {

namespace detail {
struct TweenState;
}

enum class LoopType { Restart, Yoyo };

// A change over time. It plays from when it is made until it ends, is killed or loses its owner, whether or
// not this handle is kept. It can be awaited. The ease is OutQuad unless set.
class Tween {
 public:
  static constexpr int kForever = -1;

  Tween() = default;

  // Calls `apply` each frame with the eased progress, and `begin` once before the first.
  static Tween Run(Ref<Object> owner, float seconds, std::function<void(float)> apply, Action begin = {});

  template <class T, class Set>
  static Tween Between(Ref<Object> owner, T from, T to, float seconds, Set set) {
    return Run(std::move(owner), seconds, [=](float t) { set(LerpUnclamped(from, to, t)); });
  }
  // Starts from what `get` gives when it begins to play.
  template <class T, class Get, class Set>
  static Tween To(Ref<Object> owner, Get get, Set set, T to, float seconds) {
    const auto from = std::make_shared<T>();
    return Run(
        std::move(owner), seconds, [=](float t) { set(LerpUnclamped(*from, to, t)); },
        [=] { *from = get(); });
  }

  // Also inside sequences.
  static void KillAll(const Ref<Object>& owner);
  // Whether a tween that ends by itself, one that does not loop for ever, is still to play to its end.
  static bool AnyUnderWay();

  Tween Ease(gemward::Ease ease) const { return Ease(Curve::Of(ease)); }
  Tween Ease(Curve curve) const;
  Tween Delay(float seconds) const;
  Tween Loops(int count, LoopType type = LoopType::Restart) const;
  Tween InRealTime() const;
  // The callback is dropped when its owner is gone.
  Tween OnComplete(Ref<Object> owner, Action callback) const;

  // Leaves the value where it is and calls nothing.
  void Kill() const;
  // Jumps to the end, with its callbacks.
  void Complete() const;
  bool IsDone() const;

 protected:
  explicit Tween(std::shared_ptr<detail::TweenState> state);
  detail::TweenState& state() const;

 private:
  friend class Sequence;
  std::weak_ptr<detail::TweenState> state_;
};

// Tweens, pauses and callbacks on one timeline. Fill it in the frame in which it is made.
class Sequence : public Tween {
 public:
  explicit Sequence(Ref<Object> owner);

  // After all that is there.
  Sequence& Append(const Tween& tween);
  // Together with what was appended last.
  Sequence& Join(const Tween& tween) { return Insert(lastStart_, tween); }
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(Action callback);
  Sequence& InsertCallback(float atSeconds, Action callback);

 private:
  float lastStart_ = 0;
};

}  // namespace gemward
