// The engine that several servers share: a PostgreSQL database, through libpq. Values go to the server
// apart from the statements' text, and come back as text.

#include <fmt/format.h>
#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "base/log.h"
#include "net/sockets/shut_down.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using Clock = std::chrono::steady_clock;

// How often a database that cannot be reached is told of in the log.
constexpr Clock::duration kLostLogInterval = std::chrono::seconds(10);

// How long the first use after a lost connection waits for it to be had again, before it goes on without it:
// the attempt goes on at the later uses, until the wait for the database has passed.
constexpr Clock::duration kConnectSlice = std::chrono::milliseconds(100);
// How long a commit whose answer was lost may take to learn whether it was done, on a connection of its
// own, and how often it asks while PostgreSQL is still at it.
constexpr Clock::duration kOutcomeWait = std::chrono::milliseconds(500);
constexpr Clock::duration kOutcomeInterval = std::chrono::milliseconds(20);

// Why a connection was not had, as libpq says, and where its password goes when that is what it lacked.
std::string WhyNotConnected(std::string said) {
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  if (said.find("no password supplied") != std::string::npos ||
      said.find("password authentication failed") != std::string::npos) {
    said +=
        ". The password goes in PGPASSWORD, or in a line host:port:database:user:password of the file that "
        "PGPASSFILE names (~/.pgpass when it names none), readable by the server's user alone, whose host is "
        "written as the connection writes it";
  }
  return said;
}

// How long a wait goes on before the one who waits is called, and how often after that.
constexpr Clock::duration kWaitingCallInterval = std::chrono::milliseconds(50);

// The transaction's own id, read within it with its first statements: after a lost commit it tells whether
// the transaction was committed.
constexpr const char* kTransactionId = "SELECT pg_current_xact_id()::text";

// The server's notices of what it skipped, such as a table that is there already, are not worth a line.
constexpr const char* kSessionSettings = "SET client_min_messages = warning";

void (*writeHook)(bool isCommitSent) = nullptr;

// Whether the statement changes what is stored, as the kills of the durability tests count them.
bool Writes(std::string_view sql) {
  for (const std::string_view verb : {"INSERT", "UPDATE", "DELETE", "COMMIT"})
    if (sql.starts_with(verb)) return true;
  return false;
}

// SQLite's ? and ?N, outside quotes and comments, as PostgreSQL's $N. A bare ? is one more than the highest
// number before it, as in SQLite.
std::string WithNumberedParameters(std::string_view sql) {
  std::string out;
  int highest = 0;
  for (size_t at = 0; at < sql.size(); ++at) {
    const char c = sql[at];
    if (c == '\'' || c == '"') {
      const size_t end = sql.find(c, at + 1);
      const size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
      out.append(sql.substr(at, stop - at));
      at = stop - 1;
    } else if (c == '-' && at + 1 < sql.size() && sql[at + 1] == '-') {
      const size_t end = sql.find('\n', at);
      const size_t stop = end == std::string_view::npos ? sql.size() : end;
      out.append(sql.substr(at, stop - at));
      at = stop - 1;
    } else if (c == '?') {
      size_t digits = at + 1;
      while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9') ++digits;
      int number = highest + 1;
      if (digits > at + 1) std::from_chars(sql.data() + at + 1, sql.data() + digits, number);
      highest = std::max(highest, number);
      out += fmt::format("${}", number);
      at = digits - 1;
    } else {
      out += c;
    }
  }
  return out;
}

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Waits until libpq can go on without waiting: it has sent what it holds, and has a result to give or no more
// to come. False when the deadline passed first or the connection failed; then it has been dropped, so that
// nothing after it waits for the server either.
bool Await(PGconn* connection, Clock::time_point deadline, bool* isTimedOut = nullptr,
           const std::function<void()>* whileWaiting = nullptr) {
  Clock::time_point nextCall = Clock::now() + kWaitingCallInterval;
  for (;;) {
    const int flushed = PQflush(connection);
    if (flushed < 0) break;
    if (flushed == 0 && PQisBusy(connection) == 0) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      if (isTimedOut) *isTimedOut = true;
      break;
    }
    if (whileWaiting && *whileWaiting && now >= nextCall) {
      (*whileWaiting)();
      nextCall = Clock::now() + kWaitingCallInterval;
    }
    const Clock::time_point until = whileWaiting && *whileWaiting ? std::min(deadline, nextCall) : deadline;
    pollfd ready{.fd = PQsocket(connection), .events = static_cast<short>(POLLIN | (flushed ? POLLOUT : 0))};
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (poll(&ready, 1, static_cast<int>(std::max<int64_t>(milliseconds, 0))) < 0 && errno != EINTR) break;
    if ((ready.revents & (POLLIN | POLLERR | POLLHUP)) && PQconsumeInput(connection) != 1) break;
  }
  // Its socket is shut, and libpq, reading the end, drops the connection and fails what waits.
  if (const int socket = PQsocket(connection); socket >= 0) {
    net::ShutDown(socket);
    PQconsumeInput(connection);
  }
  return false;
}

// The last result of what was sent, waited for until the deadline at most.
Result LastResult(PGconn* connection, Clock::time_point deadline, bool* isTimedOut = nullptr,
                  const std::function<void()>* whileWaiting = nullptr) {
  Result last;
  for (;;) {
    Await(connection, deadline, isTimedOut, whileWaiting);
    PGresult* result = PQgetResult(connection);
    if (!result) break;
    last.reset(result);
    // In a pipeline the results of one statement end with none, and a lost connection ends them all.
    if (PQstatus(connection) == CONNECTION_BAD) break;
  }
  return last;
}

// A connection being had, step by step, without waiting longer than each step is given.
class Connecting {
 public:
  enum class State { Pending, Ready, Failed };

  Connecting(const std::string& connection, Clock::time_point giveUpAt)
      : connection_(PQconnectStart(connection.c_str())), giveUpAt_(giveUpAt) {}
  ~Connecting() { PQfinish(connection_); }
  Connecting(const Connecting&) = delete;
  Connecting& operator=(const Connecting&) = delete;

  // Goes on until `until`, or until it is had or has failed; with `until` past, it takes only what has come.
  State Go(Clock::time_point until) {
    if (!connection_ || PQstatus(connection_) == CONNECTION_BAD) return State::Failed;
    until = std::min(until, giveUpAt_);
    for (;;) {
      if (polled_ == PGRES_POLLING_OK) return State::Ready;
      if (polled_ == PGRES_POLLING_FAILED) return State::Failed;
      const Clock::duration left = std::max(until - Clock::now(), Clock::duration::zero());
      pollfd ready{.fd = PQsocket(connection_),
                   .events = static_cast<short>(polled_ == PGRES_POLLING_READING ? POLLIN : POLLOUT)};
      const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      const int found = poll(&ready, 1, static_cast<int>(milliseconds));
      if (found < 0 && errno != EINTR) return State::Failed;
      if (found > 0) {
        polled_ = PQconnectPoll(connection_);
      } else if (Clock::now() >= until) {
        return Clock::now() >= giveUpAt_ ? State::Failed : State::Pending;
      }
    }
  }

  // Once ready: the connection, which is the caller's from now on.
  PGconn* Take() { return std::exchange(connection_, nullptr); }
  std::string Error() const {
    const std::string said = connection_ ? PQerrorMessage(connection_) : "";
    return said.empty() ? "it did not answer in time" : said;
  }

 private:
  PGconn* connection_;
  Clock::time_point giveUpAt_;
  // As PQconnectStart leaves it, the first step is to write.
  PostgresPollingStatusType polled_ = PGRES_POLLING_WRITING;
};

class PostgresEngine;

class PostgresCursor final : public Cursor {
 public:
  PostgresCursor(PostgresEngine& engine, std::string name, const std::string& sql, int parameters)
      : engine_(engine), name_(std::move(name)), sql_(sql), isWrite_(Writes(sql)), values_(parameters) {}

  void Bind(int index, int64_t value) override { Value(index) = std::to_string(value); }
  void Bind(int index, const std::string& value) override { Value(index) = value; }
  bool Step() override;
  void ExecLater() override;
  int Changes() const override { return changes_; }
  int Columns() const override { return result_ ? PQnfields(result_.get()) : 0; }
  std::string ColumnName(int column) const override {
    const char* name = result_ ? PQfname(result_.get(), column) : nullptr;
    return name ? name : "";
  }
  bool IsNull(int column) const override { return PQgetisnull(result_.get(), row_, column) == 1; }
  int64_t Int64(int column) const override {
    const std::string_view text = Field(column);
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
  std::string Text(int column) const override { return std::string(Field(column)); }
  void Reset() noexcept override {
    result_.reset();
    row_ = -1;
    changes_ = 0;
    for (std::optional<std::string>& value : values_) value.reset();
  }

 private:
  // The values as libpq takes them.
  std::vector<const char*> Values() const {
    std::vector<const char*> values;
    values.reserve(values_.size());
    for (const std::optional<std::string>& value : values_)
      values.push_back(value ? value->c_str() : nullptr);
    return values;
  }
  std::optional<std::string>& Value(int index) {
    if (index < 1 || index > std::ssize(values_))
      throw DatabaseError(DatabaseError::Kind::Other, fmt::format("No parameter {} in {}", index, sql_));
    return values_[index - 1];
  }
  std::string_view Field(int column) const {
    if (!result_ || row_ < 0 || row_ >= PQntuples(result_.get()) || column < 0 ||
        column >= PQnfields(result_.get()))
      throw DatabaseError(DatabaseError::Kind::Other, fmt::format("No column {} in {}", column, sql_));
    return {PQgetvalue(result_.get(), row_, column),
            static_cast<size_t>(PQgetlength(result_.get(), row_, column))};
  }

  PostgresEngine& engine_;
  std::string name_;
  std::string sql_;
  bool isWrite_;
  std::vector<std::optional<std::string>> values_;
  Result result_;
  int row_ = -1;
  int changes_ = 0;
};

class PostgresEngine final : public Engine {
 public:
  PostgresEngine(const std::string& connection, Clock::duration wait)
      : connectionString_(connection), wait_(wait) {
    RefusePassword(connection);
    Connecting connecting(connection, Clock::now() + wait_);
    if (connecting.Go(Clock::now() + wait_) != Connecting::State::Ready)
      throw std::runtime_error(
          fmt::format("The PostgreSQL database cannot be reached: {}", WhyNotConnected(connecting.Error())));
    connection_ = connecting.Take();
    Prime();
    LogInfo("The accounts are in the PostgreSQL database {} on {}", PQdb(connection_), Where());
  }
  ~PostgresEngine() override { PQfinish(connection_); }

  const Dialect& dialect() const override { return kPostgresDialect; }

  // A statement that goes with the next one that is waited for: a text without values, or a prepared one.
  struct Deferred {
    std::string sql;
    // The prepared statement's name, or empty for a text.
    std::string name;
    std::vector<std::optional<std::string>> values;
    bool isWrite = false;
    // Its answer is the transaction's id.
    bool isTransactionId = false;
  };

  // Outside a transaction nothing may follow, so it is run at once.
  bool Defers() const { return !deferred_.empty() || PQtransactionStatus(connection_) == PQTRANS_INTRANS; }
  void Defer(Deferred statement) { deferred_.push_back(std::move(statement)); }

  void BeginWithSavepoint(const std::string& name) override {
    DeferBegin();
    Defer({.sql = "SAVEPOINT " + name});
    // Their failure is none of the first part's own: it has no savepoint to go back to.
    partStart_ = deferred_.size();
    isInParts_ = false;
    savepoint_ = name;
  }

  void RenewSavepoint(const std::string& name) override {
    ReleaseBeforeWrites();
    Defer({.sql = "SAVEPOINT " + name});
    partStart_ = deferred_.size();
    isInParts_ = true;
    savepoint_ = name;
  }

  // A part that is kept is released before its writes that are still to go, so that they are the
  // transaction's own and not a savepoint's: PostgreSQL drops the read lock of a row that a transaction
  // writes, which would otherwise stay as long as any transaction that overlapped this one is open, only
  // outside a savepoint. Those writes fail as an earlier part's either way.
  void ReleaseBeforeWrites() {
    if (savepoint_.empty()) return;
    deferred_.insert(deferred_.begin() + static_cast<std::ptrdiff_t>(partStart_),
                     {.sql = "RELEASE SAVEPOINT " + std::exchange(savepoint_, {})});
  }

  void RollbackToSavepoint(const std::string& name) override {
    deferred_.erase(deferred_.begin() + static_cast<std::ptrdiff_t>(partStart_), deferred_.end());
    Execute("ROLLBACK TO SAVEPOINT " + name);
  }

  // The transaction begins with its first statement that is waited for, and reads its own id there.
  void DeferBegin() {
    transactionId_.clear();
    Defer({.sql = dialect().begin});
    Defer({.sql = kTransactionId, .isTransactionId = true});
  }

  // The result of a statement, sent with the deferred ones when there are any, and otherwise alone.
  Result WithPending(const std::function<int()>& send, std::string_view sql) {
    return deferred_.empty() ? Run(send, sql) : WithDeferred(send, sql);
  }

  // A statement without values as a pipeline takes it.
  int SendInPipeline(const std::string& sql) {
    return PQsendQueryParams(connection_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  }

  // Sends what `send` sends, alone, and waits for its result.
  Result Run(const std::function<int()>& send, std::string_view sql) {
    if (send() != 1) Fail(nullptr, sql);
    return LastResult(connection_, Clock::now() + wait_, &isTimedOut_, &whileWaiting_);
  }

  Result Run(const std::string& sql) {
    return Run([&] { return PQsendQuery(connection_, sql.c_str()); }, sql);
  }

  // Sends the deferred statements and then the one that `send` sends, if any, in one pipeline, and returns
  // the result of that one. The first of them that fails throws, as that one would; those after it did
  // nothing. A commit's answer is waited for once the write hook has heard that it was sent.
  Result WithDeferred(const std::function<int()>& send, std::string_view sql, bool isCommit = false) {
    const std::vector<Deferred> deferred = std::exchange(deferred_, {});
    const size_t partStart = std::exchange(partStart_, 0);
    const bool isOfParts = isInParts_;
    if (isCommit) isInParts_ = false;
    if (PQenterPipelineMode(connection_) != 1) Fail(nullptr, sql);
    const Clock::time_point deadline = Clock::now() + wait_;
    bool isSent = true;
    for (const Deferred& statement : deferred) {
      if (!isSent) break;
      if (statement.isWrite) Hook(false);
      if (statement.name.empty()) {
        isSent = SendInPipeline(statement.sql) == 1;
      } else {
        std::vector<const char*> values;
        values.reserve(statement.values.size());
        for (const std::optional<std::string>& value : statement.values)
          values.push_back(value ? value->c_str() : nullptr);
        isSent = PQsendQueryPrepared(connection_, statement.name.c_str(), std::ssize(values), values.data(),
                                     nullptr, nullptr, 0) == 1;
      }
    }
    const size_t results = deferred.size() + (send ? 1 : 0);
    if (isSent && isCommit) Hook(false);
    isSent = isSent && (!send || send() == 1) && PQpipelineSync(connection_) == 1;
    if (isSent && isCommit) {
      isCommitSent_ = true;
      Hook(true);
    }
    Result answer;
    Result failed;
    size_t failedAt = results;
    for (size_t index = 0; isSent && index < results; ++index) {
      Result result = LastResult(connection_, deadline, &isTimedOut_, &whileWaiting_);
      const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (!failed && status != PGRES_PIPELINE_ABORTED) {
          failed = std::move(result);
          failedAt = index;
        }
        if (IsLost()) break;
      } else if (send && index == deferred.size()) {
        answer = std::move(result);
      } else if (index < deferred.size() && deferred[index].isTransactionId && PQntuples(result.get()) == 1) {
        transactionId_ = PQgetvalue(result.get(), 0, 0);
      }
    }
    // The pipeline's end.
    if (isSent && !IsLost()) {
      Await(connection_, deadline, &isTimedOut_, &whileWaiting_);
      Result(PQgetResult(connection_));
    }
    PQexitPipelineMode(connection_);
    const bool isDeferredOne = failedAt < deferred.size();
    const std::string_view failedSql = isDeferredOne ? std::string_view(deferred[failedAt].sql) : sql;
    // Whose a failure is: the part's that waits for it, unless it was sent ahead for a part before it, or
    // with the commit of a transaction of several parts.
    const bool isOfEarlierPart = isDeferredOne && (failedAt < partStart || (isCommit && isOfParts));
    if (!isSent || (send && !answer && !failed)) Fail(failed.get(), failedSql);
    if (failed) Fail(failed.get(), failedSql, isOfEarlierPart);
    return answer;
  }

  // The deferred statements, in one trip, before what cannot go in a pipeline with them.
  void RunDeferred() {
    if (!deferred_.empty()) WithDeferred(nullptr, "");
  }

  std::unique_ptr<Cursor> Prepare(const std::string& sql) override {
    RunDeferred();
    const std::string name = fmt::format("s{}", ++prepared_);
    const std::string numbered = WithNumberedParameters(sql);
    Check(Run([&] { return PQsendPrepare(connection_, name.c_str(), numbered.c_str(), 0, nullptr); }, sql),
          sql);
    const Result described =
        Check(Run([&] { return PQsendDescribePrepared(connection_, name.c_str()); }, sql), sql);
    return std::make_unique<PostgresCursor>(*this, name, sql, PQnparams(described.get()));
  }

  void Execute(const std::string& script) override {
    if (script == "ROLLBACK") {
      // What was deferred goes with the transaction; and a commit that failed has ended it already.
      deferred_.clear();
      partStart_ = 0;
      isInParts_ = false;
      savepoint_.clear();
      if (PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
    }
    if (script == dialect().begin && deferred_.empty() && PQtransactionStatus(connection_) == PQTRANS_IDLE) {
      DeferBegin();
      return;
    }
    if (script != "COMMIT") {
      if (!deferred_.empty() && script.find(';') == std::string::npos) {
        Check(WithDeferred([&] { return SendInPipeline(script); }, script), script);
        return;
      }
      RunDeferred();
      Check(Run(script), script);
      return;
    }
    if (partStart_ < deferred_.size()) ReleaseBeforeWrites();
    savepoint_.clear();
    isCommitSent_ = false;
    try {
      if (!deferred_.empty()) {
        Check(WithDeferred([&] { return SendInPipeline(script); }, script, true), script);
        return;
      }
      isInParts_ = false;
      Hook(false);
      // A commit that was sent is done by the server whether or not its answer is read.
      if (PQsendQuery(connection_, script.c_str()) != 1) Fail(nullptr, script);
      isCommitSent_ = true;
      Hook(true);
      Check(LastResult(connection_, Clock::now() + wait_, &isTimedOut_, &whileWaiting_), script);
    } catch (const DatabaseError& failure) {
      if (failure.kind() != DatabaseError::Kind::Lost || !isCommitSent_) throw;
      LearnOutcome(failure);
    }
  }

  // A commit that was sent and whose answer was lost: returns when it was done, and throws a lost connection
  // when it was not, and an unconfirmed one when that cannot be learnt in time.
  void LearnOutcome(const DatabaseError& failure) {
    const Clock::time_point giveUpAt = Clock::now() + kOutcomeWait;
    const std::string unconfirmed =
        fmt::format("Whether a commit was done cannot be learnt: its answer was lost ({})", failure.what());
    if (transactionId_.empty()) throw DatabaseError(DatabaseError::Kind::Unconfirmed, unconfirmed);
    Connecting connecting(connectionString_, giveUpAt);
    if (connecting.Go(giveUpAt) != Connecting::State::Ready)
      throw DatabaseError(DatabaseError::Kind::Unconfirmed, unconfirmed);
    PGconn* asking = connecting.Take();
    const std::unique_ptr<PGconn, void (*)(PGconn*)> owned(asking, PQfinish);
    PQsetnonblocking(asking, 1);
    const std::string question = "SELECT pg_xact_status($1::xid8)";
    const char* id = transactionId_.c_str();
    for (;;) {
      Result status;
      if (PQsendQueryParams(asking, question.c_str(), 1, nullptr, &id, nullptr, nullptr, 0) == 1)
        status = LastResult(asking, giveUpAt);
      const bool isAnswered = status && PQresultStatus(status.get()) == PGRES_TUPLES_OK &&
                              PQntuples(status.get()) == 1 && !PQgetisnull(status.get(), 0, 0);
      const std::string_view outcome = isAnswered ? PQgetvalue(status.get(), 0, 0) : "";
      if (outcome == "committed") {
        LogWarning("A commit whose answer was lost was done: {}", failure.what());
        return;
      }
      if (outcome == "aborted") throw failure;
      // PostgreSQL may still be at it, and ends it before long either way.
      if (outcome != "in progress" || Clock::now() + kOutcomeInterval >= giveUpAt)
        throw DatabaseError(DatabaseError::Kind::Unconfirmed, unconfirmed);
      std::this_thread::sleep_for(kOutcomeInterval);
    }
  }

  bool IsLost() const override { return PQstatus(connection_) == CONNECTION_BAD; }

  void WhileWaiting(std::function<void()> call) override { whileWaiting_ = std::move(call); }

  bool Reconnect() override {
    // Only a new attempt waits, for as long as a database that answers takes: one that does not holds each
    // use after it no longer than it takes to look.
    const Clock::time_point now = Clock::now();
    const bool isNew = !connecting_;
    if (isNew) connecting_ = std::make_unique<Connecting>(connectionString_, now + wait_);
    const Connecting::State state = connecting_->Go(isNew ? now + kConnectSlice : now);
    if (state != Connecting::State::Ready) {
      if (state == Connecting::State::Failed) {
        lostReason_ = WhyNotConnected(connecting_->Error());
        connecting_.reset();
      }
      TellLost();
      return false;
    }
    PQfinish(connection_);
    connection_ = connecting_->Take();
    connecting_.reset();
    prepared_ = 0;
    // They went with the lost connection's transaction.
    deferred_.clear();
    partStart_ = 0;
    isInParts_ = false;
    savepoint_.clear();
    Prime();
    return !IsLost();
  }

  // A result that failed throws.
  Result Check(Result result, std::string_view sql) {
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    Fail(result.get(), sql);
  }

  [[noreturn]] void Fail(const PGresult* result, std::string_view sql, bool isOfEarlierPart = false) {
    const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view state = code ? code : "";
    DatabaseError::Kind kind =
        isOfEarlierPart ? DatabaseError::Kind::EarlierPart : DatabaseError::Kind::Other;
    // Serialization failures and deadlocks; the server's resources running short, such as its shared memory
    // (the table of serializable transactions' read locks among it), its connections or its disk, but not
    // its limits on what one statement may be; a lost connection, or a server that is shutting down.
    if (state == "40001" || state == "40P01") kind = DatabaseError::Kind::Conflict;
    if (state.starts_with("53") && state != "53400") kind = DatabaseError::Kind::Exhausted;
    if (IsLost() || state.starts_with("08") || state.starts_with("57P")) {
      kind = DatabaseError::Kind::Lost;
      TellLost();
    }
    std::string message = result ? PQresultErrorMessage(result) : ErrorMessage();
    if (isTimedOut_) message = fmt::format("it did not answer within {} ms", ToMilliseconds(wait_));
    throw DatabaseError(kind, fmt::format("{} ({})", Trimmed(message), sql.substr(0, 80)));
  }

  void Hook(bool isCommitSent) {
    if (writeHook) writeHook(isCommitSent);
  }

  PGconn* connection() { return connection_; }

 private:
  // The results of the next statement in a pipeline: its last.
  Result ResultsOfOne() {
    Result last;
    while (PGresult* result = PQgetResult(connection_)) last.reset(result);
    return last;
  }

  // A password in the connection string would stand in the server's command line and the process list.
  static void RefusePassword(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (!options) {
      const std::string what = error ? FaultOnly(Trimmed(error)) : "it cannot be read";
      PQfreemem(error);
      throw std::runtime_error(fmt::format("The PostgreSQL connection string is not valid: {}", what));
    }
    bool hasPassword = false;
    for (PQconninfoOption* option = options; option->keyword; ++option)
      if (std::strcmp(option->keyword, "password") == 0 && option->val && *option->val) hasPassword = true;
    PQconninfoFree(options);
    if (hasPassword)
      throw std::runtime_error(
          "The PostgreSQL connection string holds a password: give it in PGPASSWORD or a PGPASSFILE instead");
  }

  // What libpq says of a connection string that it cannot read quotes the string, or the part of it where it
  // went wrong, which may be a password: only what it says of the fault is kept. The passage quoted at the
  // end is the string's; one quoted within is a word of it, or, of one character, what was looked for.
  static std::string FaultOnly(std::string_view message) {
    message = message.substr(0, message.find(": \""));
    std::string fault;
    for (size_t at = 0; at < message.size();) {
      if (message[at] != '"') {
        fault += message[at++];
      } else if (at + 2 < message.size() && message[at + 2] == '"') {
        fault += message.substr(at, 3);
        at += 3;
      } else {
        fault += "...";
        const size_t end = message.rfind('"');
        at = end == at ? message.size() : end + 1;
      }
    }
    return fault;
  }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  std::string ErrorMessage() const { return Trimmed(PQerrorMessage(connection_)); }

  std::string Where() const {
    const char* host = PQhost(connection_);
    return fmt::format("{}:{}", host ? host : "", PQport(connection_));
  }

  // Messages of the server go to the log rather than to the standard error.
  void RouteNotices() {
    PQsetNoticeProcessor(
        connection_, [](void*, const char* message) { LogInfo("PostgreSQL: {}", Trimmed(message)); },
        nullptr);
  }

  void TellLost() {
    const Clock::time_point now = Clock::now();
    if (lostToldAt_ && now - *lostToldAt_ < kLostLogInterval) return;
    lostToldAt_ = now;
    LogWarning("The PostgreSQL database cannot be reached; trying again: {}",
               lostReason_.empty() ? ErrorMessage() : lostReason_);
  }

  // A connection that has just been had: it waits for nothing without a deadline, and sends the server's
  // messages to the log.
  void Prime() {
    isTimedOut_ = false;
    lostReason_.clear();
    PQsetnonblocking(connection_, 1);
    RouteNotices();
    Check(Run(kSessionSettings), kSessionSettings);
  }

  static int64_t ToMilliseconds(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  }

  std::string connectionString_;
  Clock::duration wait_;
  PGconn* connection_ = nullptr;
  // A connection being had again after the last was lost.
  std::unique_ptr<Connecting> connecting_;
  // Whether the last wait for the server passed its bound, and why the last attempt to connect failed.
  bool isTimedOut_ = false;
  std::string lostReason_;
  // Of the transaction that is open, once it has been read; and whether its commit has been sent.
  std::string transactionId_;
  bool isCommitSent_ = false;
  std::function<void()> whileWaiting_;
  int prepared_ = 0;
  std::vector<Deferred> deferred_;
  // Where the deferred statements of the part that the savepoint was last set for begin.
  size_t partStart_ = 0;
  // Whether the savepoint has been set again in this transaction, so that it is of several parts.
  bool isInParts_ = false;
  // The savepoint that the transaction has set and not yet released, if any.
  std::string savepoint_;
  std::optional<Clock::time_point> lostToldAt_;
};

bool PostgresCursor::Step() {
  if (!result_) {
    if (isWrite_) engine_.Hook(false);
    const std::vector<const char*> values = Values();
    result_ = engine_.Check(engine_.WithPending(
                                [&] {
                                  return PQsendQueryPrepared(engine_.connection(), name_.c_str(),
                                                             std::ssize(values), values.data(), nullptr,
                                                             nullptr, 0);
                                },
                                sql_),
                            sql_);
    const char* changed = PQcmdTuples(result_.get());
    changes_ = changed && *changed ? std::atoi(changed) : 0;
  }
  return ++row_ < PQntuples(result_.get());
}

void PostgresCursor::ExecLater() {
  if (!engine_.Defers()) {
    Exec();
    return;
  }
  engine_.Defer({.sql = sql_, .name = name_, .values = values_, .isWrite = isWrite_});
}

// How often a listener whose connection has been lost tries to have it again: each try may wait for the
// database.
constexpr Clock::duration kListenRetryInterval = std::chrono::seconds(5);

class PostgresListener final : public Listener {
 public:
  PostgresListener(const std::string& connection, std::string listen, Clock::duration wait)
      : connectionString_(connection), listen_(std::move(listen)), wait_(wait) {
    Connecting connecting(connection, Clock::now() + wait_);
    const bool isReady = connecting.Go(Clock::now() + wait_) == Connecting::State::Ready;
    connection_ = connecting.Take();
    if (!isReady || !StartListening())
      throw std::runtime_error(
          fmt::format("The PostgreSQL database cannot be listened to: {}",
                      WhyNotConnected(connection_ ? PQerrorMessage(connection_) : connecting.Error())));
  }
  ~PostgresListener() override { PQfinish(connection_); }

  std::vector<std::string> Take() override {
    std::vector<std::string> heard;
    if (PQstatus(connection_) == CONNECTION_BAD && !Reconnect()) return heard;
    // The connection's socket does not block, so this reads only what has arrived.
    if (PQconsumeInput(connection_) != 1) {
      LogWarning("The PostgreSQL database is no longer heard: {}", PQerrorMessage(connection_));
      return heard;
    }
    while (PGnotify* notice = PQnotifies(connection_)) {
      heard.emplace_back(notice->extra);
      PQfreemem(notice);
    }
    return heard;
  }

 private:
  bool StartListening() {
    PQsetnonblocking(connection_, 1);
    if (PQsendQuery(connection_, listen_.c_str()) != 1) return false;
    const Result result = LastResult(connection_, Clock::now() + wait_);
    return result && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
  }

  bool Reconnect() {
    const Clock::time_point now = Clock::now();
    if (!connecting_) {
      if (now < nextTry_) return false;
      nextTry_ = now + kListenRetryInterval;
      connecting_ = std::make_unique<Connecting>(connectionString_, now + wait_);
    }
    const Connecting::State state = connecting_->Go(now);
    if (state == Connecting::State::Pending) return false;
    if (state == Connecting::State::Failed) {
      connecting_.reset();
      return false;
    }
    PQfinish(connection_);
    connection_ = connecting_->Take();
    connecting_.reset();
    if (!StartListening()) return false;
    LogInfo("The PostgreSQL database is heard again");
    return true;
  }

  std::string connectionString_;
  std::string listen_;
  Clock::duration wait_;
  PGconn* connection_ = nullptr;
  std::unique_ptr<Connecting> connecting_;
  Clock::time_point nextTry_;
};

}  // namespace

std::unique_ptr<Engine> OpenPostgres(const std::string& connection, std::chrono::milliseconds wait) {
  return std::make_unique<PostgresEngine>(connection, wait);
}

std::unique_ptr<Listener> ListenOnPostgres(const std::string& connection, const std::string& listen,
                                           std::chrono::milliseconds wait) {
  return std::make_unique<PostgresListener>(connection, listen, wait);
}

void SetPostgresWriteHook(void (*hook)(bool isCommitSent)) { writeHook = hook; }

}  // namespace gemward::server
