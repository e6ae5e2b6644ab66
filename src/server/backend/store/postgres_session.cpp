#include "server/backend/store/postgres_session.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace gemward::server::postgres {
namespace {

// What may follow a wait past its bound, all told: to connect again and ask for the statement's cancel, to
// wait for the session's own answer to it, and where that does not come, to end the session and hear that it
// has ended. A commit whose answer was lost is asked after within the same time, from its bound or from when
// its connection failed within it, and its last question is given a moment however late it comes.
constexpr Clock::duration kPastTheBound = std::chrono::milliseconds(700);
constexpr Clock::duration kAskWait = std::chrono::milliseconds(300);
constexpr Clock::duration kCancelWait = std::chrono::milliseconds(200);
constexpr Clock::duration kLastQuestion = std::chrono::milliseconds(100);
// How often a session that is ending, or a commit that PostgreSQL is still at, is asked after.
constexpr Clock::duration kAskInterval = std::chrono::milliseconds(20);

// The session by its process and its start, both numbers, so that no setting of either connection changes
// what is compared.
constexpr const char* kThisSession =
    "FROM pg_stat_activity WHERE pid = $1 AND (extract(epoch FROM backend_start) * 1000000)::bigint = "
    "$2::bigint";

}  // namespace

const char* const OwnSession::kStartQuery =
    "SELECT (extract(epoch FROM backend_start) * 1000000)::bigint::text FROM pg_stat_activity WHERE pid = "
    "pg_backend_pid()";

OwnSession::OwnSession(std::string connection, Clock::duration wait, Clock::duration lockTimeout)
    : connection_(std::move(connection)), wait_(wait), lockTimeout_(lockTimeout) {}

void OwnSession::Had(PGconn* connection) {
  state_ = State::Open;
  pid_ = PQbackendPID(connection);
  start_.clear();
}

void OwnSession::StartExchange(std::optional<Clock::time_point> endBy) {
  const Clock::time_point now = Clock::now();
  deadline_ = now + wait_;
  isCutShort_ = endBy && *endBy < deadline_;
  if (isCutShort_) deadline_ = *endBy;
  giveUpAt_ = deadline_ + kPastTheBound;
  blockersLookAt_ = now + lockTimeout_ * 3 / 4;
  waitedSql_.clear();
  blockers_.reset();
  asking_.reset();
  // What was given up stays so until the connection is had again.
  state_ = IsGivenUp() ? State::Lost : State::Open;
}

bool OwnSession::Await(PGconn* connection, const std::function<void()>* whileWaiting) {
  if (IsGivenUp()) return false;
  for (;;) {
    const bool isLookDue = state_ == State::Open && !blockers_ && blockersLookAt_ < deadline_;
    const Clock::time_point until = isLookDue                     ? blockersLookAt_
                                    : state_ == State::Cancelling ? cancelAnsweredBy_
                                                                  : deadline_;
    const Waited waited = AwaitUntil(connection, until, whileWaiting);
    if (waited == Waited::Ready) return true;
    if (waited == Waited::TimedOut && isLookDue) {
      LookForBlockers();
      continue;
    }
    if (waited == Waited::TimedOut && state_ == State::Open) {
      Cancel();
      if (state_ == State::Cancelling) continue;
    } else if (waited == Waited::TimedOut) {
      state_ = State::Unended;
      End(giveUpAt_);
    } else {
      state_ = state_ == State::Cancelling ? State::Unended : State::Lost;
    }
    // What libpq read before it is still given, but the connection is not used again.
    Drop(connection);
    return false;
  }
}

OwnSession::Outcome OwnSession::LearnOutcome(const std::string& transactionId) {
  const Clock::time_point giveUpAt = std::min(Clock::now(), deadline_) + kPastTheBound;
  for (;;) {
    // A connection had for an earlier question may have been given up since: each asks for one anew.
    const Clock::time_point until = std::max(giveUpAt, Clock::now() + kLastQuestion);
    PGconn* asking = Asking(until);
    if (!asking) return Outcome::Unknown;
    const std::optional<std::vector<std::string>> status =
        Ask(asking, "SELECT pg_xact_status($1::xid8)", {transactionId}, until);
    const std::string_view outcome = status && status->size() == 1 ? std::string_view(status->at(0)) : "";
    if (outcome == "committed") return Outcome::Committed;
    if (outcome == "aborted") return Outcome::Aborted;
    if (outcome != "in progress" || Clock::now() + kAskInterval >= giveUpAt) return Outcome::Unknown;
    // The session goes on with it after its client has gone: it is ended, which ends the transaction one way
    // or the other.
    if (state_ != State::Ended) {
      End(giveUpAt);
      if (state_ != State::Ended) return Outcome::Unknown;
      continue;
    }
    std::this_thread::sleep_for(kAskInterval);
  }
}

std::string OwnSession::HeldBy() const {
  return blockers_ && !blockers_->empty()
             ? fmt::format("; the lock was held by the session of process {}", *blockers_)
             : "";
}

PGconn* OwnSession::Asking(Clock::time_point until) {
  if (asking_ && PQstatus(asking_.get()) == CONNECTION_OK) return asking_.get();
  asking_.reset();
  Connecting connecting(connection_, until);
  if (connecting.Go(until) != Connecting::State::Ready) return nullptr;
  asking_.reset(connecting.Take());
  PQsetnonblocking(asking_.get(), 1);
  return asking_.get();
}

std::optional<std::vector<std::string>> OwnSession::AskOfIt(std::string_view columns,
                                                            Clock::time_point until) {
  PGconn* asking = Asking(until);
  if (!asking) return std::nullopt;
  return Ask(asking, fmt::format("SELECT {} {}", columns, kThisSession).c_str(), Values(), until);
}

void OwnSession::LookForBlockers() {
  const auto found =
      AskOfIt("array_to_string(pg_blocking_pids(pid), ', ')", std::min(Clock::now() + kAskWait, deadline_));
  blockers_ = found && !found->empty() ? found->at(0) : "";
}

void OwnSession::Cancel() {
  const auto cancelled =
      AskOfIt("array_to_string(pg_blocking_pids(pid), ', '), query, pg_cancel_backend(pid)",
              std::min(Clock::now() + kAskWait, giveUpAt_));
  if (!cancelled) {
    state_ = State::Unended;
    return;
  }
  if (cancelled->empty()) {
    state_ = State::Ended;
    return;
  }
  if (!cancelled->at(0).empty()) blockers_ = cancelled->at(0);
  waitedSql_ = cancelled->at(1);
  if (cancelled->at(2) != "t") {
    state_ = State::Unended;
    End(giveUpAt_);
    return;
  }
  state_ = State::Cancelling;
  cancelAnsweredBy_ = std::min(Clock::now() + kCancelWait, giveUpAt_);
}

void OwnSession::End(Clock::time_point until) {
  if (!AskOfIt("pg_terminate_backend(pid)", until)) return;
  // It ends once it has seen the signal, and is gone from the list of sessions once it has.
  for (;;) {
    const auto found = AskOfIt("1", until);
    if (!found) return;
    if (found->empty()) {
      state_ = State::Ended;
      return;
    }
    if (Clock::now() + kAskInterval >= until) return;
    std::this_thread::sleep_for(kAskInterval);
  }
}

}  // namespace gemward::server::postgres
