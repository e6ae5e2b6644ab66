#pragma once

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/backend/store/postgres_link.h"

namespace gemward::server::postgres {

// The server's own session on the database, as its engine watches over it: each exchange is waited for up to
// its bound; past it, the statement is cancelled, and where that is not answered at once the session is
// ended, each asked on a connection of its own; and a commit whose answer was lost is asked after there. All
// of that past the bound takes less than a second, so that no answer waits longer than the bound and a
// second.
class OwnSession {
 public:
  // Where the session is, as far as the engine has learnt.
  enum class State {
    // Had, and within the bound of the exchange under way.
    Open,
    // Past the bound: its statement's cancel has been asked for, and the answer to that is awaited a moment.
    Cancelling,
    // Past the bound, ended from the other connection and gone from the database: nothing that it was sent
    // runs on. Its connection is given up.
    Ended,
    // Past the bound, and neither cancelled nor ended in the time given, or the database could not be asked:
    // what it was sent may still run. Its connection is given up.
    Unended,
    // Its connection failed within the bound, or was given up at an earlier exchange.
    Lost,
  };

  // What a wait for the database may take, and a wait for a lock.
  OwnSession(std::string connection, Clock::duration wait, Clock::duration lockTimeout);

  // What a connection just had reads of its own session, with whatever settings of dates and zones it has:
  // when it began, in microseconds since 1970, so that a later session with the same process id is never
  // taken for it.
  static const char* const kStartQuery;
  // Of a connection just had; its start, once read, follows.
  void Had(PGconn* connection);
  void Began(std::string start) { start_ = std::move(start); }

  // Each exchange with the database is waited for up to the bound, from when it is sent, or until `endBy`
  // when that comes first.
  void StartExchange(std::optional<Clock::time_point> endBy);
  // Waits for the session's answer to the exchange under way, calling `whileWaiting` meanwhile. A wait for a
  // lock that goes on asks who holds it, for the log. False once the connection has been given up and
  // dropped: past the bound, or when it failed.
  bool Await(PGconn* connection, const std::function<void()>* whileWaiting);

  // What became of a transaction, by its id, whose commit was sent and whose answer was lost. One that
  // PostgreSQL is still at has its session ended first, so that what is learnt stays true.
  enum class Outcome { Committed, Aborted, Unknown };
  Outcome LearnOutcome(const std::string& transactionId);

  State state() const { return state_; }
  bool IsPastBound() const {
    return state_ == State::Cancelling || state_ == State::Ended || state_ == State::Unended;
  }
  bool IsGivenUp() const {
    return state_ == State::Ended || state_ == State::Unended || state_ == State::Lost;
  }
  // Whether the exchange's bound is a request's deadline rather than the wait's own.
  bool IsCutShort() const { return isCutShort_; }
  // Who held up the exchange, for the log: empty when nobody did or it is not known.
  std::string HeldBy() const;
  // The statement that the session was at when it was cancelled, which in a pipeline may come after the
  // first left unanswered; empty when it was not asked.
  const std::string& WaitedSql() const { return waitedSql_; }

 private:
  // A connection of its own that asks after this one's session, had once for each exchange that needs it;
  // null when the database cannot be reached by `until`.
  PGconn* Asking(Clock::time_point until);
  std::vector<std::string> Values() const { return {std::to_string(pid_), start_}; }
  // The first row of what is asked of the session's row in the list of sessions, by `until`: empty when it
  // has gone, and nothing when it cannot be asked.
  std::optional<std::vector<std::string>> AskOfIt(std::string_view columns, Clock::time_point until);
  void LookForBlockers();
  // Asks for the statement's cancel: Cancelling when it was sent, Ended when the session has gone already,
  // Unended when it cannot be asked.
  void Cancel();
  // Ends the session and waits until it has gone, by `until`: Ended when it has; otherwise the state stays.
  void End(Clock::time_point until);

  std::string connection_;
  Clock::duration wait_;
  Clock::duration lockTimeout_;
  State state_ = State::Lost;
  int pid_ = 0;
  std::string start_;
  // Of the exchange under way: when its wait passes its bound, when a wait for a lock asks who holds it,
  // when the answer to a cancel has been waited for long enough, and when all that follows the bound ends.
  Clock::time_point deadline_;
  Clock::time_point blockersLookAt_;
  Clock::time_point cancelAnsweredBy_;
  Clock::time_point giveUpAt_;
  bool isCutShort_ = false;
  // Those who held it up, once asked: process ids, or empty for none.
  std::optional<std::string> blockers_;
  std::string waitedSql_;
  std::unique_ptr<PGconn, void (*)(PGconn*)> asking_{nullptr, PQfinish};
};

}  // namespace gemward::server::postgres
