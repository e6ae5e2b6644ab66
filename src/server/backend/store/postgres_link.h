#pragma once

// What the PostgreSQL engine and its session's control share of libpq: waits that never block past their
// deadline, on connections that do not block.

#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gemward::server::postgres {

using Clock = std::chrono::steady_clock;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// What a wait for the server came to.
enum class Waited { Ready, Failed, TimedOut };

// Waits until libpq can go on without waiting: it has sent what it holds, and has a result to give or no more
// to come. `whileWaiting`, when it is set, is called every 50 ms meanwhile.
Waited AwaitUntil(PGconn* connection, Clock::time_point deadline,
                  const std::function<void()>* whileWaiting = nullptr);

// Its socket is shut, and libpq, reading the end, drops the connection and fails what waits, so that nothing
// after it waits for the server either.
void Drop(PGconn* connection);

// The last result of what was sent, each wait for it by `await`, which is false once the connection has been
// dropped.
Result LastResult(PGconn* connection, const std::function<bool()>& await);
// On a connection that does no session's work: past the deadline it is dropped.
Result LastResult(PGconn* connection, Clock::time_point deadline);

// The first row of what a connection is asked, with values for $1, $2 ...: empty when there is none, and
// nothing when it fails or the deadline passes first.
std::optional<std::vector<std::string>> Ask(PGconn* connection, const char* sql,
                                            const std::vector<std::string>& values,
                                            Clock::time_point deadline);

// A connection being had, step by step, without waiting longer than each step is given.
class Connecting {
 public:
  enum class State { Pending, Ready, Failed };

  Connecting(const std::string& connection, Clock::time_point giveUpAt);
  ~Connecting() { PQfinish(connection_); }
  Connecting(const Connecting&) = delete;
  Connecting& operator=(const Connecting&) = delete;

  // Goes on until `until`, or until it is had or has failed; with `until` past, it takes only what has come.
  State Go(Clock::time_point until);

  // Once ready: the connection, which is the caller's from now on.
  PGconn* Take() { return std::exchange(connection_, nullptr); }
  std::string Error() const;

 private:
  PGconn* connection_;
  Clock::time_point giveUpAt_;
  // As PQconnectStart leaves it, the first step is to write.
  PostgresPollingStatusType polled_ = PGRES_POLLING_WRITING;
};

}  // namespace gemward::server::postgres
