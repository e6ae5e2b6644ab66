/*
 * Waits on libpq connections by polling their sockets against a steady-clock deadline. AwaitUntil
 * does this for queries: LastResult has it run before each PQgetResult, which could otherwise
 * block, and Ask sends one query and reads its answer that way. When the deadline passes first,
 * Drop shuts the socket, so that the PQgetResult that follows returns instead of waiting.
 * Connecting polls in the same way for the handshake and keeps its progress between calls of Go.
 */
#include "server/backend/store/postgres_link.h"

#include <fmt/format.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "net/sockets/shut_down.h"

namespace gemward::server::postgres {
namespace {

// How long a wait goes on before the one who waits is called, and how often after that.
constexpr Clock::duration kWaitingCallInterval = std::chrono::milliseconds(50);

}  // namespace

Waited AwaitUntil(PGconn* connection, Clock::time_point deadline, const std::function<void()>* whileWaiting) {
  Clock::time_point nextCall = Clock::now() + kWaitingCallInterval;
  for (;;) {
    const int flushed = PQflush(connection);
    if (flushed < 0) return Waited::Failed;
    // Looked at before the deadline, so an answer that libpq has already read counts even when
    // time is up.
    if (flushed == 0 && PQisBusy(connection) == 0) return Waited::Ready;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return Waited::TimedOut;
    if (whileWaiting && *whileWaiting && now >= nextCall) {
      (*whileWaiting)();
      nextCall = Clock::now() + kWaitingCallInterval;
    }
    const Clock::time_point until = whileWaiting && *whileWaiting ? std::min(deadline, nextCall) : deadline;
    // POLLOUT is asked for only while output is left: an idle socket is nearly always writable,
    // and poll would return at once, over and over.
    pollfd ready{.fd = PQsocket(connection), .events = static_cast<short>(POLLIN | (flushed ? POLLOUT : 0))};
    // Rounded up, so that 0.4 ms left waits 1 ms rather than spinning on 0; held at 0 or more,
    // since a negative timeout makes poll wait without end.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (poll(&ready, 1, static_cast<int>(std::max<int64_t>(milliseconds, 0))) < 0 && errno != EINTR)
      return Waited::Failed;
    if ((ready.revents & (POLLIN | POLLERR | POLLHUP)) && PQconsumeInput(connection) != 1)
      return Waited::Failed;
  }
}

void Drop(PGconn* connection) {
  if (const int socket = PQsocket(connection); socket >= 0) {
    net::ShutDown(socket);
    PQconsumeInput(connection);
  }
}

Result LastResult(PGconn* connection, const std::function<bool()>& await) {
  Result last;
  for (;;) {
    // The answer can be ignored: after a drop, PQgetResult no longer waits, and gives what is left
    // and then null.
    await();
    PGresult* result = PQgetResult(connection);
    if (!result) break;
    last.reset(result);
    // In a pipeline the results of one statement end with none, and a lost connection ends them all.
    if (PQstatus(connection) == CONNECTION_BAD) break;
  }
  return last;
}

Result LastResult(PGconn* connection, Clock::time_point deadline) {
  return LastResult(connection, [&] {
    if (AwaitUntil(connection, deadline) == Waited::Ready) return true;
    Drop(connection);
    return false;
  });
}

std::optional<std::vector<std::string>> Ask(PGconn* connection, const char* sql,
                                            const std::vector<std::string>& values,
                                            Clock::time_point deadline) {
  std::vector<const char*> texts;
  texts.reserve(values.size());
  for (const std::string& value : values) texts.push_back(value.c_str());
  // Null lengths and formats send each value as text up to its first zero byte, null types leave
  // the server to infer them, and the last 0 asks for text back.
  if (PQsendQueryParams(connection, sql, std::ssize(texts), nullptr, texts.data(), nullptr, nullptr, 0) != 1)
    return std::nullopt;
  const Result result = LastResult(connection, deadline);
  if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK) return std::nullopt;
  std::vector<std::string> row;
  if (PQntuples(result.get()) == 0) return row;
  // A NULL column comes out as an empty string, the same as an empty text.
  for (int column = 0; column < PQnfields(result.get()); ++column)
    row.emplace_back(PQgetvalue(result.get(), 0, column));
  return row;
}

Connecting::Connecting(const std::string& connection, Clock::time_point giveUpAt)
    : connection_(PQconnectStart(connection.c_str())), giveUpAt_(giveUpAt) {}

Connecting::State Connecting::Go(Clock::time_point until) {
  if (!connection_ || PQstatus(connection_) == CONNECTION_BAD) return State::Failed;
  until = std::min(until, giveUpAt_);
  for (;;) {
    if (polled_ == PGRES_POLLING_OK) return State::Ready;
    if (polled_ == PGRES_POLLING_FAILED) return State::Failed;
    const Clock::duration left = std::max(until - Clock::now(), Clock::duration::zero());
    // The socket is asked for at each turn, since PQconnectPoll may have moved on to another one.
    pollfd ready{.fd = PQsocket(connection_),
                 .events = static_cast<short>(polled_ == PGRES_POLLING_READING ? POLLIN : POLLOUT)};
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    const int found = poll(&ready, 1, static_cast<int>(milliseconds));
    if (found < 0 && errno != EINTR) return State::Failed;
    if (found > 0) {
      polled_ = PQconnectPoll(connection_);
    } else if (Clock::now() >= until) {
      // With giveUpAt_ at 5 s, Go(2 s) ends Pending and can be called again; Go(9 s) is cut to 5 s
      // and ends Failed.
      return Clock::now() >= giveUpAt_ ? State::Failed : State::Pending;
    }
  }
}

std::string Connecting::Error() const {
  std::string said = connection_ ? PQerrorMessage(connection_) : "";
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  // libpq names the server it tries before what failed, which is nothing yet when the wait ran out.
  if (said.empty() || said.ends_with(':'))
    said += fmt::format("{}it did not answer within --database-wait", said.empty() ? "" : " ");
  return said;
}

}  // namespace gemward::server::postgres
