#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "base/files.h"

namespace gemward::server {

// Every call that the server makes into SQLite, with its values, kept in a file so that the same work can be
// run again on SQLite alone (gemward-lab's replay): what SQLite costs is then told apart from what the server
// around it costs. Each record is a byte of its kind and then its fields, in the machine's own byte order;
// a text is its length (4 bytes) and its bytes.
enum class SqliteCall : uint8_t {
  // connection (4 bytes): a connection to a file of its own, opened as the server opens its accounts.
  Open = 'O',
  // connection, script: statements without values, one after another.
  Execute = 'E',
  // connection, statement (4 bytes), text.
  Prepare = 'P',
  // statement, index (4 bytes), value (8 bytes).
  BindInt = 'I',
  // statement, index, text.
  BindText = 'T',
  // statement, what came of it (1 byte: SqliteStep).
  Step = 'S',
  // statement, column (4 bytes), what was read of it (1 byte: SqliteRead).
  Read = 'C',
  // statement.
  Reset = 'R',
  Finalize = 'F',
  // The steady clock in nanoseconds (8 bytes), as a transaction begins: where the lab's measured seconds
  // fall among the calls.
  Mark = 'M',
};

enum class SqliteStep : uint8_t { Done = 0, Row = 1, Failed = 2 };
enum class SqliteRead : uint8_t { IsNull = 0, Int = 1, Text = 2 };

// The log of this process, written by whichever thread uses a connection; null unless LogSqliteCallsTo has
// been called.
class SqliteCallLog {
 public:
  static SqliteCallLog* Get();

  explicit SqliteCallLog(const Path& file);
  // Writes what is left.
  ~SqliteCallLog();
  SqliteCallLog(const SqliteCallLog&) = delete;
  SqliteCallLog& operator=(const SqliteCallLog&) = delete;

  // Numbers for a connection and for a statement, from 1.
  uint32_t NextConnection();
  uint32_t NextStatement();

  void Open(uint32_t connection);
  void Execute(uint32_t connection, std::string_view script);
  void Prepare(uint32_t connection, uint32_t statement, std::string_view sql);
  void Bind(uint32_t statement, int index, int64_t value);
  void Bind(uint32_t statement, int index, std::string_view value);
  void Step(uint32_t statement, SqliteStep outcome);
  void Read(uint32_t statement, int column, SqliteRead read);
  void Reset(uint32_t statement);
  void Finalize(uint32_t statement);
  void Mark();
  // Writes what is buffered.
  void Flush();

 private:
  template <class Value>
  void Put(const Value& value) {
    buffer_.append(reinterpret_cast<const char*>(&value), sizeof(value));
  }
  void PutText(std::string_view text);
  void Record(SqliteCall call, uint32_t id);
  // Under the mutex: writes the buffer once it is full, and WriteBuffer whatever it holds.
  void Written();
  void WriteBuffer();

  std::mutex mutex_;
  int file_ = -1;
  std::string buffer_;
  uint32_t connections_ = 0;
  uint32_t statements_ = 0;
};

// From now on, each connection that the process opens to SQLite logs its calls into the file, which is made
// anew. Throws when it cannot be made.
void LogSqliteCallsTo(const Path& file);

}  // namespace gemward::server
