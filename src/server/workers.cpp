/*
 * Puts jobs of every lane in one queue, which Run empties on its caller's own thread.
 */
#include "server/workers.h"

namespace gemward::server {

void SteppedWorkers::Post(Lane, Job job) { jobs_.push_back(std::move(job)); }

void SteppedWorkers::Run(net::Time now) {
  now_ = now;
  while (!jobs_.empty()) {
    // Taken off the queue before it runs, since the job may post more.
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    job(now);
  }
}

}  // namespace gemward::server
