#pragma once

#include <functional>
#include <optional>

#include "net/time.h"

namespace gemward {

// Stands in for an advertising network. Its advert is a countdown, which the game shows in a panel of its
// own; waiting it out earns the reward.
class RewardedAdvert {
 public:
  static constexpr std::chrono::seconds kLength{5};

  // Once a frame. Every callback comes from here.
  void Poll(net::Time now);

  // An advert is ready by the next frame, and can be shown once.
  void Load();
  bool IsLoaded() const { return state_ == State::Loaded; }
  void Show();
  // Before the countdown's end this forfeits the reward.
  void Close();
  // Rounded up.
  int SecondsLeft() const;

  // The reward comes with the closing, so that what it opens is not hidden behind the advert.
  std::function<void()> onEarnedReward;
  std::function<void()> onClosed;

 private:
  enum class State { Empty, Loading, Loaded, Showing, Closing };

  State state_ = State::Empty;
  std::optional<net::Time> endsAt_;
  net::Duration left_{};
};

}  // namespace gemward
