#pragma once

#include <deque>
#include <functional>

#include "net/time.h"

namespace gemward::server {

// Where a piece of the server's work runs.
enum class Lane {
  // With the connections and the rooms; nothing here may wait.
  Main,
  // One job at a time, in order.
  Backend,
  // Several at a time.
  Slow,
};

// Runs jobs later, and tells each the time at which it runs.
class Workers {
 public:
  using Job = std::function<void(net::Time now)>;

  virtual ~Workers() = default;
  // From any lane.
  virtual void Post(Lane lane, Job job) = 0;
  // The time that a job posted now would be told.
  virtual net::Time Now() const = 0;
};

// Workers without threads, for runs that must repeat exactly.
class SteppedWorkers : public Workers {
 public:
  void Post(Lane lane, Job job) override;
  net::Time Now() const override { return now_; }
  // Runs the jobs in the order posted, and those that they post, until none is left.
  void Run(net::Time now);

 private:
  std::deque<Job> jobs_;
  net::Time now_{};
};

}  // namespace gemward::server
