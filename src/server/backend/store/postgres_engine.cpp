// The engine that several servers share: a PostgreSQL database, through libpq. Values go to the server
// apart from the statements' text, and come back as text.

#include <fmt/format.h>
#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "base/log.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using Clock = std::chrono::steady_clock;

// How often a database that cannot be reached is told of in the log.
constexpr Clock::duration kLostLogInterval = std::chrono::seconds(10);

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
  explicit PostgresEngine(const std::string& connection) {
    RefusePassword(connection);
    connection_ = PQconnectdb(connection.c_str());
    if (PQstatus(connection_) != CONNECTION_OK)
      throw std::runtime_error(fmt::format("The PostgreSQL database cannot be reached: {}", ErrorMessage()));
    RouteNotices();
    Check(Result(PQexec(connection_, kSessionSettings)), kSessionSettings);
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
  };

  // Outside a transaction nothing may follow, so it is run at once.
  bool Defers() const { return !deferred_.empty() || PQtransactionStatus(connection_) == PQTRANS_INTRANS; }
  void Defer(Deferred statement) { deferred_.push_back(std::move(statement)); }

  void BeginWithSavepoint(const std::string& name) override {
    Defer({.sql = dialect().begin});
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

  // The result of a statement, sent with the deferred ones when there are any, and otherwise alone.
  Result WithPending(const std::function<int()>& send, const std::function<Result()>& run,
                     std::string_view sql) {
    return deferred_.empty() ? run() : WithDeferred(send, sql);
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
    bool isSent = true;
    for (const Deferred& statement : deferred) {
      if (!isSent) break;
      if (statement.isWrite) Hook(false);
      if (statement.name.empty()) {
        isSent = PQsendQueryParams(connection_, statement.sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                                   0) == 1;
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
    if (isSent && isCommit) Hook(true);
    Result answer;
    Result failed;
    size_t failedAt = results;
    for (size_t index = 0; isSent && index < results; ++index) {
      Result result = ResultsOfOne();
      const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (!failed && status != PGRES_PIPELINE_ABORTED) {
          failed = std::move(result);
          failedAt = index;
        }
        if (IsLost()) break;
      } else if (send && index == deferred.size()) {
        answer = std::move(result);
      }
    }
    // The pipeline's end.
    if (isSent && !IsLost()) Result(PQgetResult(connection_));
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
    Check(Result(PQprepare(connection_, name.c_str(), WithNumberedParameters(sql).c_str(), 0, nullptr)), sql);
    const Result described = Check(Result(PQdescribePrepared(connection_, name.c_str())), sql);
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
    const bool isCommit = script == "COMMIT";
    if (isCommit) {
      if (partStart_ < deferred_.size()) ReleaseBeforeWrites();
      savepoint_.clear();
    }
    if (!deferred_.empty() && script.find(';') == std::string::npos) {
      Check(WithDeferred(
                [&] {
                  return PQsendQueryParams(connection_, script.c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                                           0);
                },
                script, isCommit),
            script);
      return;
    }
    RunDeferred();
    if (!isCommit) {
      Check(Result(PQexec(connection_, script.c_str())), script);
      return;
    }
    isInParts_ = false;
    Hook(false);
    // A commit that was sent is done by the server whether or not its answer is read.
    if (PQsendQuery(connection_, script.c_str()) != 1) Fail(nullptr, script);
    Hook(true);
    Result last;
    while (PGresult* result = PQgetResult(connection_)) last.reset(result);
    Check(std::move(last), script);
  }

  bool IsLost() const override { return PQstatus(connection_) == CONNECTION_BAD; }

  bool Reconnect() override {
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK) {
      TellLost();
      return false;
    }
    RouteNotices();
    Check(Result(PQexec(connection_, kSessionSettings)), kSessionSettings);
    prepared_ = 0;
    // They went with the lost connection's transaction.
    deferred_.clear();
    partStart_ = 0;
    isInParts_ = false;
    savepoint_.clear();
    return true;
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
    const std::string message = result ? PQresultErrorMessage(result) : ErrorMessage();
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
    LogWarning("The PostgreSQL database cannot be reached; trying again: {}", ErrorMessage());
  }

  PGconn* connection_ = nullptr;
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
    result_ = engine_.Check(
        engine_.WithPending(
            [&] {
              return PQsendQueryPrepared(engine_.connection(), name_.c_str(), std::ssize(values),
                                         values.data(), nullptr, nullptr, 0);
            },
            [&] {
              return Result(PQexecPrepared(engine_.connection(), name_.c_str(), std::ssize(values),
                                           values.data(), nullptr, nullptr, 0));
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
  PostgresListener(const std::string& connection, std::string listen) : listen_(std::move(listen)) {
    connection_ = PQconnectdb(connection.c_str());
    if (PQstatus(connection_) != CONNECTION_OK || !StartListening())
      throw std::runtime_error(
          fmt::format("The PostgreSQL database cannot be listened to: {}", PQerrorMessage(connection_)));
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
    const Result result(PQexec(connection_, listen_.c_str()));
    return result && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
  }

  bool Reconnect() {
    const Clock::time_point now = Clock::now();
    if (now < nextTry_) return false;
    nextTry_ = now + kListenRetryInterval;
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK || !StartListening()) return false;
    LogInfo("The PostgreSQL database is heard again");
    return true;
  }

  std::string listen_;
  PGconn* connection_ = nullptr;
  Clock::time_point nextTry_;
};

}  // namespace

std::unique_ptr<Engine> OpenPostgres(const std::string& connection) {
  return std::make_unique<PostgresEngine>(connection);
}

std::unique_ptr<Listener> ListenOnPostgres(const std::string& connection, const std::string& listen) {
  return std::make_unique<PostgresListener>(connection, listen);
}

void SetPostgresWriteHook(void (*hook)(bool isCommitSent)) { writeHook = hook; }

}  // namespace gemward::server
