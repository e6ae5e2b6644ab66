/*
 * Collects binary records of SQLite calls in one buffer and writes them to a file in large pieces.
 * Each public recording method takes the mutex, appends one whole record and then lets Written
 * decide whether the buffer is due, so records of different threads never mix. The numbers from
 * NextConnection and NextStatement tie later records to the connection or statement that they
 * concern.
 */
#include "server/backend/store/sqlite_call_log.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "base/log.h"

namespace gemward::server {
namespace {

// Written out at this size, so that the log costs a system call for many thousands of calls.
constexpr size_t kBufferBytes = 1 << 20;

std::unique_ptr<SqliteCallLog>& TheLog() {
  static std::unique_ptr<SqliteCallLog> log;
  return log;
}

}  // namespace

SqliteCallLog* SqliteCallLog::Get() { return TheLog().get(); }

// Call this before connections are opened: engines and cursors take the pointer from Get once,
// when they are built, and keep it. A second call destroys the earlier log.
void LogSqliteCallsTo(const Path& file) { TheLog() = std::make_unique<SqliteCallLog>(file); }

// An earlier file's contents are discarded, a file made here is open to its owner only, and child
// programs do not inherit the descriptor.
SqliteCallLog::SqliteCallLog(const Path& file)
    : file_(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
  if (file_ < 0)
    throw std::runtime_error(fmt::format("{} cannot be made: {}", file.string(), std::strerror(errno)));
  // The size is checked only after a whole record is in, so the spare 4096 bytes let the last one
  // overshoot without moving the buffer. A longer text still makes it grow.
  buffer_.reserve(kBufferBytes + 4096);
}

SqliteCallLog::~SqliteCallLog() {
  Flush();
  close(file_);
}

uint32_t SqliteCallLog::NextConnection() {
  const std::lock_guard lock(mutex_);
  // Counting up before returning leaves 0 free, which the engine uses for a connection that is not
  // logged.
  return ++connections_;
}

uint32_t SqliteCallLog::NextStatement() {
  const std::lock_guard lock(mutex_);
  return ++statements_;
}

void SqliteCallLog::Open(uint32_t connection) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::Open, connection);
  Written();
}

void SqliteCallLog::Execute(uint32_t connection, std::string_view script) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::Execute, connection);
  PutText(script);
  Written();
}

void SqliteCallLog::Prepare(uint32_t connection, uint32_t statement, std::string_view sql) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::Prepare, connection);
  Put(statement);
  PutText(sql);
  Written();
}

void SqliteCallLog::Bind(uint32_t statement, int index, int64_t value) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::BindInt, statement);
  Put(static_cast<uint32_t>(index));
  Put(value);
  Written();
}

void SqliteCallLog::Bind(uint32_t statement, int index, std::string_view value) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::BindText, statement);
  Put(static_cast<uint32_t>(index));
  PutText(value);
  Written();
}

void SqliteCallLog::Step(uint32_t statement, SqliteStep outcome) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::Step, statement);
  Put(outcome);
  Written();
}

void SqliteCallLog::Read(uint32_t statement, int column, SqliteRead read) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::Read, statement);
  Put(static_cast<uint32_t>(column));
  Put(read);
  Written();
}

void SqliteCallLog::Reset(uint32_t statement) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::Reset, statement);
  Written();
}

void SqliteCallLog::Finalize(uint32_t statement) {
  const std::lock_guard lock(mutex_);
  Record(SqliteCall::Finalize, statement);
  Written();
}

void SqliteCallLog::Mark() {
  const std::lock_guard lock(mutex_);
  // A mark belongs to no connection or statement, so its kind is written without the id that
  // Record would add.
  buffer_.push_back(static_cast<char>(SqliteCall::Mark));
  Put(static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count()));
  Written();
}

void SqliteCallLog::Flush() {
  // The lock is taken here and not in WriteBuffer, which Written calls with the mutex already
  // held; a std::mutex cannot be locked twice by one thread.
  const std::lock_guard lock(mutex_);
  WriteBuffer();
}

void SqliteCallLog::WriteBuffer() {
  // A write may take only part of what it is given, so the loop goes on from where the last one
  // stopped.
  for (size_t at = 0; at < buffer_.size();) {
    const ssize_t wrote = write(file_, buffer_.data() + at, buffer_.size() - at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      LogError("The log of SQLite's calls cannot be written: {}", std::strerror(errno));
      break;
    }
    at += static_cast<size_t>(wrote);
  }
  // This also happens after a failed write: what was left is dropped, so that the buffer does not
  // grow without end and the caller carries on.
  buffer_.clear();
}

void SqliteCallLog::PutText(std::string_view text) {
  Put(static_cast<uint32_t>(text.size()));
  buffer_.append(text);
}

void SqliteCallLog::Record(SqliteCall call, uint32_t id) {
  // With this 5-byte head, a bound integer takes 17 bytes: 1 for the kind, 4 for the statement, 4
  // for the index and 8 for the value.
  buffer_.push_back(static_cast<char>(call));
  Put(id);
}

void SqliteCallLog::Written() {
  if (buffer_.size() >= kBufferBytes) WriteBuffer();
}

}  // namespace gemward::server
