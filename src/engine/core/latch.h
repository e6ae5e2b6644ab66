#pragma once

#include <memory>

namespace gemward {

// A callback that a routine can wait for. Copies share their state.
//
//   const Latch shown;
//   hand.ShowMagicCard(card, shown);
//   co_await shown;
class Latch {
 public:
  template <class... Args>
  void operator()(Args&&...) const {
    *isCalled_ = true;
  }
  bool IsDone() const { return *isCalled_; }

 private:
  std::shared_ptr<bool> isCalled_ = std::make_shared<bool>(false);
};

}  // namespace gemward
