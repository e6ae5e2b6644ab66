// The engine that several servers share: a PostgreSQL database, through libpq. Values go to the server
// apart from the statements' text, and come back as text.

#include <fmt/format.h>
#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "base/log.h"
#include "server/backend/store/database.h"
#include "server/backend/store/postgres_link.h"
#include "server/backend/store/postgres_session.h"

namespace gemward::server {
namespace {

using postgres::Clock;
using postgres::Connecting;
using postgres::LastResult;
using postgres::OwnSession;
using postgres::Result;

// How often a database that cannot be reached is told of in the log.
constexpr Clock::duration kLostLogInterval = std::chrono::seconds(10);

// How long the first use after a lost connection waits for it to be had again, before it goes on without it:
// the attempt goes on at the later uses, until the wait for the database has passed.
constexpr Clock::duration kConnectSlice = std::chrono::milliseconds(100);
// How often PostgreSQL looks, while it runs a statement, whether its client is still there: one that has
// gone, such as a server whose network failed, has its work ended rather than run to its end.
constexpr std::chrono::milliseconds kClientCheckInterval{1000};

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

// The transaction's own id, read before its first write, which assigns it one anyway: after a lost commit
// it tells whether the transaction was committed. A transaction that only reads takes none.
constexpr const char* kTransactionId = "SELECT pg_current_xact_id()::text";

void (*writeHook)(bool isCommitSent) = nullptr;

// How often a state of the database that fails or slows the requests until an operator mends it, such as one
// that takes no writes, a full disk or a synchronous standby that does not answer, is told of in the log.
constexpr Clock::duration kDatabaseStateInterval = std::chrono::minutes(1);

// A warning said at most once an interval (a second unless told), with how many like it were left out since
// it was last said.
class RareWarning {
 public:
  explicit RareWarning(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  void Say(const std::string& warning) {
    const Clock::time_point now = Clock::now();
    if (toldAt_ && now - *toldAt_ < interval_) {
      ++leftOut_;
      return;
    }
    toldAt_ = now;
    const int leftOut = std::exchange(leftOut_, 0);
    if (leftOut == 0) return LogWarning("{}", warning);
    LogWarning("{} ({} more like it since the last were not told)", warning, leftOut);
  }

 private:
  Clock::duration interval_;
  std::optional<Clock::time_point> toldAt_;
  int leftOut_ = 0;
};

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

class PostgresEngine;

class PostgresCursor final : public Cursor {
 public:
  PostgresCursor(PostgresEngine& engine, std::string name, const std::string& sql, int parameters)
      : engine_(engine), name_(std::move(name)), sql_(sql), isWrite_(Writes(sql)), values_(parameters) {}

  void Bind(int index, int64_t value) override { Value(index) = std::to_string(value); }
  void Bind(int index, std::string_view value) override { Value(index) = std::string(value); }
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

  // Within a transaction, before its first write: the id that tells, after a commit whose answer was lost,
  // whether it was done.
  void ReadTransactionId() {
    if (!Defers() || isIdRead_) return;
    isIdRead_ = true;
    Defer({.sql = kTransactionId, .isTransactionId = true});
  }

  void Begin() override {
    if (deferred_.empty() && PQtransactionStatus(connection_) == PQTRANS_IDLE) {
      DeferBegin();
      return;
    }
    Statement(dialect().begin);
  }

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
    // An id that was read stays the transaction's; one that was still to be read goes with the part.
    isIdRead_ = !transactionId_.empty() || std::ranges::any_of(deferred_, &Deferred::isTransactionId);
    Statement("ROLLBACK TO SAVEPOINT " + name);
  }

  // The transaction begins with its first statement that is waited for.
  void DeferBegin() {
    transactionId_.clear();
    isIdRead_ = false;
    Defer({.sql = dialect().begin});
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
    StartExchange();
    if (send() != 1) Fail(nullptr, sql);
    return LastResult(connection_, [this] { return AwaitOwn(); });
  }

  Result Run(const std::string& sql) {
    return Run([&] { return PQsendQuery(connection_, sql.c_str()); }, sql);
  }

  // How the deferred statements are sent.
  enum class Sending {
    // With the statement that is waited for.
    WithStatement,
    // Ahead of the commit, which waits for them: the last part's failure there is an earlier part's when the
    // transaction is of several.
    BeforeCommit,
    // With the commit, in one trip.
    WithCommit,
  };

  // Sends the deferred statements and then the one that `send` sends, if any, in one pipeline, and returns
  // the result of that one. The first of them that fails throws, as that one would; those after it did
  // nothing. A commit's answer is waited for once the write hook has heard that it was sent.
  Result WithDeferred(const std::function<int()>& send, std::string_view sql,
                      Sending sending = Sending::WithStatement) {
    const std::vector<Deferred> deferred = std::exchange(deferred_, {});
    const size_t partStart = std::exchange(partStart_, 0);
    const bool isOfParts = isInParts_;
    const bool isCommit = sending == Sending::WithCommit;
    if (sending != Sending::WithStatement) isInParts_ = false;
    StartExchange();
    if (PQenterPipelineMode(connection_) != 1) Fail(nullptr, sql);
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
    const std::function<bool()> await = [this] { return AwaitOwn(); };
    Result answer;
    Result failed;
    size_t failedAt = results;
    for (size_t index = 0; isSent && index < results; ++index) {
      Result result = LastResult(connection_, await);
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
      AwaitOwn();
      Result(PQgetResult(connection_));
    }
    PQexitPipelineMode(connection_);
    const bool isDeferredOne = failedAt < deferred.size();
    const std::string_view failedSql = isDeferredOne ? std::string_view(deferred[failedAt].sql) : sql;
    // Whose a failure is: the part's that waits for it, unless it was sent ahead for a part before it, or
    // with the commit of a transaction of several parts.
    const bool isOfEarlierPart =
        isDeferredOne && (failedAt < partStart || (sending != Sending::WithStatement && isOfParts));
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
    // What a script does is not looked into: within a transaction it may write.
    ReadTransactionId();
    Statement(script);
  }

  // Statements that are known not to write.
  void Statement(const std::string& script) {
    if (!deferred_.empty() && script.find(';') == std::string::npos) {
      Check(WithDeferred([&] { return SendInPipeline(script); }, script), script);
      return;
    }
    RunDeferred();
    Check(Run(script), script);
  }

  void Commit() override {
    if (partStart_ < deferred_.size()) ReleaseBeforeWrites();
    savepoint_.clear();
    isCommitSent_ = false;
    const std::string commit = "COMMIT";
    try {
      // The id of a transaction whose first write goes with the commit is had before the commit is sent,
      // since the answer that brings it could be lost with the commit's.
      if (std::ranges::any_of(deferred_, &Deferred::isTransactionId))
        WithDeferred(nullptr, commit, Sending::BeforeCommit);
      if (!deferred_.empty()) {
        Check(WithDeferred([&] { return SendInPipeline(commit); }, commit, Sending::WithCommit), commit);
        return;
      }
      isInParts_ = false;
      Hook(false);
      StartExchange();
      // A commit that was sent is done by the server whether or not its answer is read.
      if (PQsendQuery(connection_, commit.c_str()) != 1) Fail(nullptr, commit);
      isCommitSent_ = true;
      Hook(true);
      Check(LastResult(connection_, [this] { return AwaitOwn(); }), commit);
    } catch (const DatabaseError& failure) {
      if (failure.kind() != DatabaseError::Kind::Lost || !isCommitSent_) throw;
      LearnOutcome(failure);
    }
  }

  void Rollback() override {
    // What was deferred goes with the transaction; and a commit that failed has ended it already.
    deferred_.clear();
    partStart_ = 0;
    isInParts_ = false;
    savepoint_.clear();
    if (PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
    Statement("ROLLBACK");
  }

  // A commit that was sent and whose answer was lost: returns when it was done, and throws a lost connection
  // when it was not; only when the database cannot be reached, or the session cannot be ended, is it
  // unconfirmed.
  void LearnOutcome(const DatabaseError& failure) {
    // A transaction that wrote nothing has nothing to learn, and runs again.
    if (transactionId_.empty()) throw failure;
    switch (session_.LearnOutcome(transactionId_)) {
      case OwnSession::Outcome::Committed:
        LogWarning("A commit whose answer was lost was done: {}", failure.what());
        return;
      case OwnSession::Outcome::Aborted: throw failure;
      case OwnSession::Outcome::Unknown:
        throw DatabaseError(
            DatabaseError::Kind::Unconfirmed,
            fmt::format("Whether a commit was done cannot be learnt: its answer was lost ({})",
                        failure.what()));
    }
  }

  bool IsLost() const override { return session_.IsGivenUp() || PQstatus(connection_) == CONNECTION_BAD; }

  void WhileWaiting(std::function<void()> call) override { whileWaiting_ = std::move(call); }

  void EndWaitsBy(std::optional<Clock::time_point> deadline) override { endBy_ = deadline; }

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
    // its limits on what one statement may be; a database that takes no writes, such as a standby; a
    // statement that the server ended at its bound, or that was cancelled when its wait passed the server's
    // own; a lost connection, or a server that is shutting down.
    if (state == "40001" || state == "40P01") kind = DatabaseError::Kind::Conflict;
    const bool isExhausted = state.starts_with("53") && state != "53400";
    if (isExhausted) kind = DatabaseError::Kind::Exhausted;
    const bool isReadOnly = state == "25006";
    if (isReadOnly && !isOfEarlierPart) kind = DatabaseError::Kind::ReadOnly;
    const bool isEndedAtBound = state == "55P03" || state == "57014";
    if (isEndedAtBound && !isOfEarlierPart) kind = DatabaseError::Kind::TimedOut;
    const bool isLost = IsLost() || state.starts_with("08") || state.starts_with("57P");
    if (isLost) kind = DatabaseError::Kind::Lost;
    const bool isPastBound = session_.IsPastBound();
    const bool isEnded = session_.state() == OwnSession::State::Ended;
    std::string message = result ? Trimmed(PQresultErrorMessage(result)) : ErrorMessage();
    if (state == "55P03") message += fmt::format(" (lock_timeout {} ms)", ToMilliseconds(LockTimeout()));
    if (state == "57014")
      message += fmt::format(" (statement_timeout {} ms)", ToMilliseconds(StatementTimeout()));
    // As when the database was made by another role, which a start's tables need.
    if (state == "42501")
      message += fmt::format(
          ". The role {0} may not make or change the accounts' tables in the database {1}: "
          "make it the owner (ALTER DATABASE {1} OWNER TO {0}, and of schema public too "
          "where it is not), or name another database with --database",
          PQuser(connection_), PQdb(connection_));
    if (isPastBound)
      message = fmt::format(
          "it did not answer within {} ms{}{}", ToMilliseconds(wait_),
          session_.IsCutShort() ? " of the arrival of the earliest request that it held up" : "",
          isEnded                                          ? ", and its session was ended"
          : session_.state() == OwnSession::State::Unended ? ", and its session could not be ended"
                                                           : "");
    // Within a pipeline the statement that waited is the one that the server was at, which may come after
    // the first left unanswered.
    if (isPastBound && !session_.WaitedSql().empty()) sql = session_.WaitedSql();
    const std::string told = fmt::format("{} ({}){}", message, sql.substr(0, 80), session_.HeldBy());
    if (isLost && !isEnded) {
      if (isPastBound) lostReason_ = told;
      TellLost();
    } else if (isPastBound || isEndedAtBound) {
      waitWarnings_[isPastBound ? 0 : state == "55P03" ? 1 : 2].Say("A statement waited too long: " + told);
    } else if (isReadOnly) {
      readOnlyWarning_.Say(
          "The PostgreSQL database takes no writes, as a standby does, and the requests that write are "
          "answered "
          "busy: " +
          told);
    } else if (isExhausted) {
      exhaustedWarning_.Say(
          "The PostgreSQL database is short of what its transactions need, such as room on its disk, and the "
          "requests that need it are answered busy: " +
          told);
    }
    throw DatabaseError(kind, told, isPastBound);
  }

  void Hook(bool isCommitSent) {
    if (writeHook) writeHook(isCommitSent);
  }

  PGconn* connection() { return connection_; }

 private:
  void StartExchange() { session_.StartExchange(endBy_); }
  bool AwaitOwn() { return session_.Await(connection_, &whileWaiting_); }

  // The server's own bounds on a wait for a lock and on a statement, below the wait for its answer.
  Clock::duration LockTimeout() const { return wait_ / 4; }
  Clock::duration StatementTimeout() const { return wait_ / 2; }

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
  // What it warns of is a warning here too, such as a commit whose wait for a synchronous standby was ended
  // at the bound, and so done on this database alone.
  void RouteNotices() {
    PQsetNoticeReceiver(
        connection_,
        [](void* engine, const PGresult* notice) {
          const std::string message = Trimmed(PQresultErrorMessage(notice));
          const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
          if (severity && std::strcmp(severity, "WARNING") == 0)
            static_cast<PostgresEngine*>(engine)->databaseWarning_.Say("PostgreSQL: " + message);
          else
            LogInfo("PostgreSQL: {}", message);
        },
        this);
  }

  void TellLost() {
    const Clock::time_point now = Clock::now();
    if (lostToldAt_ && now - *lostToldAt_ < kLostLogInterval) return;
    lostToldAt_ = now;
    LogWarning("The PostgreSQL database cannot be reached; trying again: {}",
               lostReason_.empty() ? ErrorMessage() : lostReason_);
  }

  // A connection that has just been had: it waits for nothing without a deadline, and sends the server's
  // messages to the log. The server's notices of what it skipped, such as a table that is there already,
  // are not worth a line. Each statement is bounded on the server's side too, below the wait for it, so that
  // a statement held up, such as by another's lock, fails as that statement's rather than as a connection
  // given up; and a session whose client has gone ends its work.
  void Prime() {
    session_.Had(connection_);
    lostReason_.clear();
    PQsetnonblocking(connection_, 1);
    RouteNotices();
    std::string settings =
        fmt::format("SET client_min_messages = warning; SET lock_timeout = {}; SET statement_timeout = {}; ",
                    std::max<int64_t>(ToMilliseconds(LockTimeout()), 1),
                    std::max<int64_t>(ToMilliseconds(StatementTimeout()), 1));
    if (PQserverVersion(connection_) >= 140000)
      settings += fmt::format("SET client_connection_check_interval = {}; ", kClientCheckInterval.count());
    settings += OwnSession::kStartQuery;
    const Result started = Check(Run(settings), settings);
    session_.Began(PQntuples(started.get()) == 1 ? PQgetvalue(started.get(), 0, 0) : "");
  }

  static int64_t ToMilliseconds(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  }

  std::string connectionString_;
  Clock::duration wait_;
  PGconn* connection_ = nullptr;
  // A connection being had again after the last was lost.
  std::unique_ptr<Connecting> connecting_;
  // Why the last attempt to connect failed.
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
  // Whether the transaction's id has been asked for.
  bool isIdRead_ = false;
  // When the waits of the request under way end, before their own bound.
  std::optional<Clock::time_point> endBy_;
  // Its session on the database, in the exchange under way.
  OwnSession session_{connectionString_, wait_, LockTimeout()};
  // Of the waits that passed the server's bound, ended at the lock's and at the statement's.
  RareWarning waitWarnings_[3];
  // Of a database that takes no writes, one short of what its transactions need, and what PostgreSQL warns
  // of, such as a commit that a synchronous standby did not confirm in time.
  RareWarning readOnlyWarning_{kDatabaseStateInterval};
  RareWarning exhaustedWarning_{kDatabaseStateInterval};
  RareWarning databaseWarning_{kDatabaseStateInterval};
};

bool PostgresCursor::Step() {
  if (!result_) {
    if (isWrite_) {
      engine_.ReadTransactionId();
      engine_.Hook(false);
    }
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
  if (isWrite_) engine_.ReadTransactionId();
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
