#pragma once

#include <coroutine>
#include <exception>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"

namespace gemward {

// What a routine can wait for, besides another routine:
//
//   co_await NextFrame();      co_await Seconds(0.5f);       co_await Until([this] { return ready; });
//   co_await EndOfFrame();     co_await RealSeconds(20);     co_await anythingWithIsDone;
//
// A condition is tested at once, and then each frame. "Anything" may also be behind a smart pointer.
struct Wait {
  enum class Kind { Frame, EndOfFrame, GameTime, RealTime, Condition };
  Kind kind = Kind::Frame;
  double seconds = 0;
  std::function<bool()> condition;
};

inline Wait NextFrame() { return {Wait::Kind::Frame}; }
inline Wait EndOfFrame() { return {Wait::Kind::EndOfFrame}; }
inline Wait Seconds(double seconds) { return {Wait::Kind::GameTime, seconds}; }
inline Wait RealSeconds(double seconds) { return {Wait::Kind::RealTime, seconds}; }
inline Wait Until(std::function<bool()> condition) {
  return {Wait::Kind::Condition, 0, std::move(condition)};
}

namespace detail {
struct Task;
class RoutinePromise;
}  // namespace detail

// Work that goes on over frames. It does nothing until it is awaited, or started with
// Component::StartRoutine. Its parameters must be values, since it outlives its caller's; a member routine's
// class must be an Object, and a lambda must capture nothing.
class [[nodiscard]] Routine {
 public:
  using Frame = std::coroutine_handle<detail::RoutinePromise>;

  explicit Routine(Frame frame) : frame_(frame) {}
  Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, nullptr)) {}
  Routine& operator=(Routine other) noexcept {
    std::swap(frame_, other.frame_);
    return *this;
  }
  ~Routine();

  Frame frame() const { return frame_; }

 private:
  Frame frame_;
};

// A routine that has been started. It can be awaited.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::Task> task) : task_(std::move(task)) {}

  // True also when it was stopped or never started.
  bool IsDone() const;
  // With the routines it awaits. The one that is running stops at its next wait.
  void Stop() const;

 private:
  std::weak_ptr<detail::Task> task_;
};

// Runs the routine to its first wait. It stops when the host is gone.
RoutineHandle StartRoutineOn(Ref<Object> host, Routine routine);

// Where each routine of the current client stands, to explain a stall.
std::vector<std::string> DescribeWaitingRoutines();

namespace detail {

class RoutinePromise {
 public:
  struct WaitAwaiter {
    Wait wait;
    std::source_location place;
    Task* task;

    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> frame);
    void await_resume() const {}
  };
  struct ChildAwaiter {
    Routine child;

    bool await_ready() const { return false; }
    void await_suspend(Routine::Frame parent) const;
    void await_resume() const;
  };
  struct FinalAwaiter : std::suspend_always {
    void await_suspend(Routine::Frame frame) const noexcept;
  };

  RoutinePromise() = default;
  template <class Self, class... Args>
    requires std::derived_from<Self, Object>
  explicit RoutinePromise(Self& self, Args&...) : self_(self.weak_from_this().lock()) {}

  Routine get_return_object() { return Routine(Routine::Frame::from_promise(*this)); }
  std::suspend_always initial_suspend() const { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const {}
  void unhandled_exception() { error = std::current_exception(); }

  ChildAwaiter await_transform(Routine child) const { return {std::move(child)}; }
  WaitAwaiter await_transform(Wait wait, std::source_location place = std::source_location::current()) const {
    return {std::move(wait), place, task};
  }
  template <class Polled>
    requires requires(Polled polled) { polled.IsDone(); }
  WaitAwaiter await_transform(Polled polled,
                              std::source_location place = std::source_location::current()) const {
    return {Until([polled]() mutable { return polled.IsDone(); }), place, task};
  }
  template <class Pointer>
    requires requires(Pointer polled) { polled->IsDone(); }
  WaitAwaiter await_transform(Pointer polled,
                              std::source_location place = std::source_location::current()) const {
    return {Until([polled] { return polled->IsDone(); }), place, task};
  }

  Task* task = nullptr;
  std::coroutine_handle<> parent;
  std::exception_ptr error;

 private:
  std::shared_ptr<const Object> self_;
};

template <class T>
constexpr bool kOwnsItsValue = !std::is_reference_v<T> && !std::is_pointer_v<T> &&
                               !std::is_same_v<T, std::string_view> && !requires { typename T::IsView; };
template <class T, size_t Extent>
constexpr bool kOwnsItsValue<std::span<T, Extent>> = false;

// The first parameter may be the object of a member routine, or of a lambda.
template <class T>
constexpr bool kIsSafeFirstParameter = kOwnsItsValue<T>;
template <class T>
constexpr bool kIsSafeFirstParameter<T&> = std::is_base_of_v<Object, T> || std::is_empty_v<T>;

}  // namespace detail
}  // namespace gemward

template <>
struct std::coroutine_traits<gemward::Routine> {
  using promise_type = gemward::detail::RoutinePromise;
};

template <class First, class... Rest>
struct std::coroutine_traits<gemward::Routine, First, Rest...> {
  static_assert(
      gemward::detail::kIsSafeFirstParameter<First> && (gemward::detail::kOwnsItsValue<Rest> && ...),
      "A routine outlives its caller: it takes no references, pointers or views, a member routine's "
      "class is an Object, and a lambda captures nothing");
  using promise_type = gemward::detail::RoutinePromise;
};
