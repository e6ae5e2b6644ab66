/*
 * Runs coroutines piece by piece over the frames. StartRoutineOn puts a routine in a Task and runs
 * it to its first wait. There the awaiters at the end write into the Task which coroutine frame to
 * resume and what it waits for, and control returns to Task::Resume. In two phases of a frame the
 * scheduler reads those fields and resumes what is due. Its list owns the tasks, while handles
 * hold weak pointers and coroutine frames plain ones.
 */
#include "engine/core/routine.h"

#include "base/log.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"

namespace gemward {
namespace detail {

// A started routine, with the chain of routines that it awaits.
struct Task {
  Ref<Object> host;
  Routine root{nullptr};
  std::coroutine_handle<> innermost;
  // Set instead of a wait when control only passes between a routine and the one it awaits.
  bool continues = false;
  Wait wait;
  double deadline = 0;
  int64_t waitingSince = 0;
  std::source_location place;
  bool running = false;
  bool done = false;

  // Destroying the root frees the whole chain, as each suspended frame holds the child that it
  // awaits. A running task must not free the frame that it executes, so it is only marked, and
  // Resume calls this again once control is back.
  void Stop() {
    done = true;
    if (running) return;
    wait = {};
    root = Routine(nullptr);
  }

  // Loops rather than nests: an awaiter that passes control to a child, or back to a parent, sets
  // innermost and continues, and the next turn enters that frame within the same call, without
  // deepening the stack.
  void Resume() {
    running = true;
    do {
      continues = false;
      innermost.resume();
    } while (continues);
    running = false;
    if (const auto error = root.frame().promise().error) {
      Guarded("a routine", host.get(), [&error] { std::rethrow_exception(error); });
    }
    if (done || root.frame().done()) Stop();
  }
};

}  // namespace detail

namespace {

using detail::Task;
using TaskList = std::vector<std::shared_ptr<Task>>;

// Frame times add up with rounding, which must not cost a wait an extra frame.
constexpr double kTimeSlack = 1e-6;

double Now(Wait::Kind kind) {
  return kind == Wait::Kind::RealTime ? Clock::Get().realTime() : Clock::Get().time();
}

class Scheduler : public Object {
 public:
  Scheduler() {
    App& app = App::Get();
    app.on(FramePhase::Routines).Add(this, &Scheduler::ResumeDue);
    app.on(FramePhase::EndOfFrame).Add(this, &Scheduler::ResumeAtEndOfFrame);
    app.onTearDown.Add(this, [this] {
      for (const auto& task : std::exchange(tasks, {})) task->Stop();
    });
  }

  TaskList tasks;  // in start order

 private:
  static bool IsAlive(Task& task) {
    if (!task.done && !task.host) task.Stop();
    return !task.done;
  }

  static bool Holds(Task& task) {
    try {
      return task.wait.condition();
    } catch (const std::exception&) {
      ReportException("a routine's condition", task.host.get());
      task.Stop();
      return false;
    }
  }

  void ResumeDue() {
    const int64_t frame = Clock::Get().frame();
    std::vector<std::pair<double, std::shared_ptr<Task>>> timed;
    // NOLINTNEXTLINE(modernize-loop-convert): a resumed routine may start more, which wait for the next frame
    for (size_t i = 0, count = tasks.size(); i < count; ++i) {
      // A copy of the pointer, since a resumed routine may start another and make the list
      // reallocate.
      const auto task = tasks[i];
      if (!IsAlive(*task) || task->waitingSince == frame) continue;
      const Wait::Kind kind = task->wait.kind;
      if (kind == Wait::Kind::GameTime || kind == Wait::Kind::RealTime) {
        // With a deadline of 3.5 and a clock at 3.4999995, overdue is -0.0000005, which is within
        // the slack, so the wait ends now.
        const double overdue = Now(kind) - task->deadline;
        if (overdue >= -kTimeSlack) timed.emplace_back(overdue, task);
      } else if (kind == Wait::Kind::Frame || (kind == Wait::Kind::Condition && Holds(*task))) {
        task->Resume();
      }
    }
    // Longest overdue first. Lateness is compared rather than the deadlines, which come from two
    // clocks; equal ones keep their start order.
    std::ranges::stable_sort(timed, [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : timed) {
      if (IsAlive(*entry.second)) entry.second->Resume();
    }
  }

  void ResumeAtEndOfFrame() {
    // NOLINTNEXTLINE(modernize-loop-convert): a resumed routine may start more, which wait for the next frame
    for (size_t i = 0, count = tasks.size(); i < count; ++i) {
      const auto task = tasks[i];
      if (IsAlive(*task) && task->wait.kind == Wait::Kind::EndOfFrame) task->Resume();
    }
    // The loops go by index, so finished tasks stay in the list until both phases are through.
    std::erase_if(tasks, [](const auto& task) { return task->done; });
  }
};

const PerApp<Scheduler> scheduler;

}  // namespace

Routine::~Routine() {
  if (frame_) frame_.destroy();
}

bool RoutineHandle::IsDone() const {
  const auto task = task_.lock();
  return !task || task->done;
}

void RoutineHandle::Stop() const {
  if (const auto task = task_.lock()) task->Stop();
}

RoutineHandle StartRoutineOn(Ref<Object> host, Routine routine) {
  const auto task = std::make_shared<Task>();
  task->host = std::move(host);
  task->innermost = routine.frame();
  // The awaiters reach the task through this pointer, so it is set before Resume. The frame is
  // read before the move, which empties the routine.
  routine.frame().promise().task = task.get();
  task->root = std::move(routine);
  scheduler->tasks.push_back(task);
  task->Resume();
  return RoutineHandle(task);
}

std::vector<std::string> DescribeWaitingRoutines() {
  std::vector<std::string> lines;
  for (const auto& task : scheduler->tasks) {
    if (task->done || !task->host) continue;
    lines.push_back(fmt::format("{} waits at {}:{}", ClassName(*task->host),
                                Path(task->place.file_name()).filename().string(), task->place.line()));
  }
  return lines;
}

namespace detail {

bool RoutinePromise::WaitAwaiter::await_ready() const {
  // A stopped routine must suspend even when its condition holds, or it would run on past this
  // wait.
  return !task->done && wait.kind == Wait::Kind::Condition && wait.condition();
}

void RoutinePromise::WaitAwaiter::await_suspend(std::coroutine_handle<> frame) {
  task->innermost = frame;
  task->deadline = Now(wait.kind) + wait.seconds;
  task->waitingSince = Clock::Get().frame();
  task->place = place;
  task->wait = std::move(wait);
}

void RoutinePromise::ChildAwaiter::await_suspend(Routine::Frame parent) const {
  RoutinePromise& promise = child.frame().promise();
  promise.parent = parent;
  promise.task = parent.promise().task;
  promise.task->innermost = child.frame();
  // Stays false for a stopped task, so the loop in Resume ends there and the chain is freed.
  promise.task->continues = !promise.task->done;
}

void RoutinePromise::ChildAwaiter::await_resume() const {
  // The child's frame still exists, suspended at its end, until the awaiter that owns it is
  // destroyed.
  if (const auto error = child.frame().promise().error) std::rethrow_exception(error);
}

void RoutinePromise::FinalAwaiter::await_suspend(Routine::Frame frame) const noexcept {
  const RoutinePromise& promise = frame.promise();
  if (!promise.parent) return;
  promise.task->innermost = promise.parent;
  promise.task->continues = !promise.task->done;
}

}  // namespace detail
}  // namespace gemward
