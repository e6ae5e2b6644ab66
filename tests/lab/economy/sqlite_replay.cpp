/*
 * Plays a binary log of SQLite calls back into fresh databases and reports what SQLite alone cost
 * per measured step. LogFile hands out the log's fields one after another, Replay switches on each
 * call's kind and repeats it, and ReplaySqliteCalls runs that on a separate thread and prints the
 * figures. Connections and statements live in two tables indexed by the numbers that the log gives
 * them, so a call finds its handle by number. Time marks among the calls decide which step's
 * account is running. Fields must be taken in exactly the order they were logged, since nothing in
 * the log separates one call from the next.
 */
#include "lab/economy/sqlite_replay.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "base/json.h"
#include "server/backend/store/sqlite_call_log.h"

namespace gemward {
namespace {

using server::SqliteCall;
using server::SqliteRead;
using server::SqliteStep;

// As the server opens its accounts.
constexpr int kBusyMilliseconds = 5000;

// Counts the calling thread alone, so both readings of an interval must come from the thread that
// replays.
double ThreadCpuSeconds() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) * 1e-9;
}

// The log, read in place and whole before the calls begin, so that reading it costs the timed calls nothing.
class LogFile {
 public:
  explicit LogFile(const Path& path) : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat status {};
    if (descriptor_ < 0 || fstat(descriptor_, &status) != 0)
      throw std::runtime_error(fmt::format("{} cannot be read", path.string()));
    size_ = static_cast<size_t>(status.st_size);
    // mmap refuses a length of zero. An empty log keeps data_ null and is at its end at once, so
    // it replays as no calls.
    if (size_ == 0) return;
    // MAP_POPULATE brings the pages in now; otherwise page faults on the log would be charged to
    // whichever step was running.
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor_, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error(fmt::format("{} cannot be mapped", path.string()));
    data_ = static_cast<const char*>(mapped);
  }
  ~LogFile() {
    if (data_) munmap(const_cast<char*>(data_), size_);
    if (descriptor_ >= 0) close(descriptor_);
  }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool AtEnd() const { return at_ == size_; }
  template <class Value>
  Value Take() {
    // Copied out with memcpy because fields are packed without alignment: after a one-byte kind at
    // offset 0, the four-byte number starts at offset 1.
    Value value;
    Need(sizeof(value));
    std::memcpy(&value, data_ + at_, sizeof(value));
    at_ += sizeof(value);
    return value;
  }
  // A four-byte length, then that many bytes with no terminator: a text of 5 bytes moves at_ on by
  // 9. The view points into the mapping, so it is good only while the LogFile lives.
  std::string_view TakeText() {
    const auto size = Take<uint32_t>();
    Need(size);
    const std::string_view text(data_ + at_, size);
    at_ += size;
    return text;
  }

 private:
  void Need(size_t bytes) const {
    // at_ never passes size_, so the subtraction cannot wrap, as adding a large length to at_
    // could. With 10 bytes in all and 8 taken, asking for 4 throws.
    if (size_ - at_ < bytes) throw std::runtime_error("The log of SQLite's calls ends within a call");
  }

  int descriptor_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t at_ = 0;
};

// The slot for a number, growing the table with null handles as needed: number 3 in an empty table
// makes four slots. A later growth of the same table invalidates the reference.
template <class Handle>
Handle& Numbered(std::vector<Handle>& handles, uint32_t number) {
  if (number >= handles.size()) handles.resize(number + 1);
  return handles[number];
}

struct Timed {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  int64_t transactions = 0;
};

struct Replayed {
  std::vector<Timed> steps;
  int64_t calls = 0;
  // Differences are only counted; the text of the first alone is kept.
  int64_t differing = 0;
  std::string firstDifference;
};

// The calls in order; those of the transactions that began within a step are timed as that step's.
Replayed Replay(const Path& path, const std::vector<ServedStep>& steps) {
  LogFile log(path);
  const TemporaryFolder folder;
  std::vector<sqlite3*> connections;
  std::vector<sqlite3_stmt*> statements;
  Replayed replayed;
  replayed.steps.resize(steps.size());
  // The step being timed, and when it began; steps.size() while none is.
  size_t step = steps.size();
  // The first step neither begun nor passed over. It only moves forward, so the steps must come in
  // order of time.
  size_t nextStep = 0;
  double cpuFrom = 0;
  std::chrono::steady_clock::time_point wallFrom;
  const auto stopTiming = [&] {
    if (step == steps.size()) return;
    replayed.steps[step].cpuSeconds += ThreadCpuSeconds() - cpuFrom;
    replayed.steps[step].wallSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
    step = steps.size();
  };
  const auto differ = [&](std::string what) {
    if (replayed.differing++ == 0) replayed.firstDifference = std::move(what);
  };
  int64_t sink = 0;

  while (!log.AtEnd()) {
    ++replayed.calls;
    const auto call = static_cast<SqliteCall>(log.Take<uint8_t>());
    // A mark carries a time and no handle number, so it is dealt with before the number is taken.
    if (call == SqliteCall::Mark) {
      const std::chrono::steady_clock::time_point at{std::chrono::nanoseconds(log.Take<int64_t>())};
      // A step covers from up to but not including to. With steps 10 to 20 and 30 to 40, a mark at
      // 12 starts the first, one at 20 stops it and starts nothing, and one at 35 starts the
      // second. Timing changes only at marks, so a transaction that runs past the end of its step
      // still counts wholly towards it.
      if (step != steps.size() && at >= steps[step].to) stopTiming();
      while (nextStep < steps.size() && at >= steps[nextStep].to) ++nextStep;
      if (step == steps.size() && nextStep < steps.size() && at >= steps[nextStep].from) {
        step = nextStep++;
        cpuFrom = ThreadCpuSeconds();
        wallFrom = std::chrono::steady_clock::now();
      }
      if (step != steps.size()) ++replayed.steps[step].transactions;
      continue;
    }
    const auto number = log.Take<uint32_t>();
    switch (call) {
      case SqliteCall::Open: {
        sqlite3*& connection = Numbered(connections, number);
        // Each connection number has a database file of its own.
        const std::string file = (folder.path() / fmt::format("replay-{}.db", number)).string();
        if (sqlite3_open_v2(file.c_str(), &connection,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
          throw std::runtime_error(fmt::format("{} cannot be opened", file));
        sqlite3_busy_timeout(connection, kBusyMilliseconds);
        break;
      }
      case SqliteCall::Execute: {
        // sqlite3_exec needs a terminated string, which the log's text is not.
        const std::string script(log.TakeText());
        char* error = nullptr;
        if (sqlite3_exec(Numbered(connections, number), script.c_str(), nullptr, nullptr, &error) !=
            SQLITE_OK)
          differ(fmt::format("{}: {}", script.substr(0, 80), error ? error : ""));
        sqlite3_free(error);
        break;
      }
      case SqliteCall::Prepare: {
        const auto statement = log.Take<uint32_t>();
        const std::string_view sql = log.TakeText();
        sqlite3*& connection = Numbered(connections, number);
        if (sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()),
                               &Numbered(statements, statement), nullptr) != SQLITE_OK)
          throw std::runtime_error(
              fmt::format("{} cannot be prepared: {}", sql.substr(0, 80), sqlite3_errmsg(connection)));
        break;
      }
      case SqliteCall::BindInt: {
        const auto index = static_cast<int>(log.Take<uint32_t>());
        sqlite3_bind_int64(statements.at(number), index, log.Take<int64_t>());
        break;
      }
      case SqliteCall::BindText: {
        const auto index = static_cast<int>(log.Take<uint32_t>());
        const std::string_view text = log.TakeText();
        // Copied, as the server's own values are.
        sqlite3_bind_text(statements.at(number), index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        break;
      }
      case SqliteCall::Step: {
        const auto expected = log.Take<SqliteStep>();
        sqlite3_stmt* statement = statements.at(number);
        const int outcome = sqlite3_step(statement);
        const SqliteStep came = outcome == SQLITE_ROW    ? SqliteStep::Row
                                : outcome == SQLITE_DONE ? SqliteStep::Done
                                                         : SqliteStep::Failed;
        if (came == SqliteStep::Done) sink += sqlite3_changes(sqlite3_db_handle(statement));
        // A failure that the log also records as a failure is no difference.
        if (came != expected)
          differ(fmt::format("{}: {} in place of {}", std::string_view(sqlite3_sql(statement)).substr(0, 80),
                             static_cast<int>(came), static_cast<int>(expected)));
        break;
      }
      case SqliteCall::Read: {
        const auto column = static_cast<int>(log.Take<uint32_t>());
        const auto read = log.Take<SqliteRead>();
        sqlite3_stmt* statement = statements.at(number);
        // Values read are not compared with anything; they only feed the sum.
        if (read == SqliteRead::IsNull) sink += sqlite3_column_type(statement, column);
        if (read == SqliteRead::Int) sink += sqlite3_column_int64(statement, column);
        if (read == SqliteRead::Text) {
          sink += sqlite3_column_text(statement, column) != nullptr;
          sink += sqlite3_column_bytes(statement, column);
        }
        break;
      }
      case SqliteCall::Reset:
        sqlite3_reset(statements.at(number));
        // sqlite3_reset keeps the bound values, so they are cleared separately, lest the next run
        // see old ones.
        sqlite3_clear_bindings(statements.at(number));
        break;
      // The slot becomes null, which makes the finalizing of all statements at the end harmless
      // for this one.
      case SqliteCall::Finalize: sqlite3_finalize(std::exchange(statements.at(number), nullptr)); break;
      default: throw std::runtime_error(fmt::format("A call of an unknown kind, {}", static_cast<int>(call)));
    }
  }
  // The last step may have no mark after it to stop it, and the clean-up below must stay out of
  // its time.
  stopTiming();
  // Statements go first, as sqlite3_close refuses a connection that still has some.
  for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
  for (sqlite3* connection : connections) sqlite3_close(connection);
  // So that the reads are done, whatever the compiler makes of them.
  if (sink == -1) fmt::print("\n");
  return replayed;
}

}  // namespace

bool ReplaySqliteCalls(const Path& log, const std::vector<ServedStep>& steps, std::optional<int> processor) {
  Replayed replayed;
  // On a thread of its own, which can be kept to the server's processor.
  std::thread replaying([&] {
    if (processor) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(*processor, &set);
      // Process 0 means the calling thread, so the thread that asked for the replay keeps its own
      // processors.
      sched_setaffinity(0, sizeof(set), &set);
    }
    replayed = Replay(log, steps);
  });
  // The result is read only after the join, so it needs no lock.
  replaying.join();
  for (size_t index = 0; index < steps.size(); ++index) {
    const ServedStep& served = steps[index];
    const Timed& timed = replayed.steps[index];
    const double requests = static_cast<double>(served.requests);
    // The lower bounds keep a step without requests or measured time from dividing by zero. For
    // 100000 requests, 4 server seconds and 1 second here give 40 and 10 microseconds per request,
    // 25000 and 100000 requests per second, and a share of 0.25.
    fmt::print(R"({{"replay_step":{},"requests":{},"transactions":{},"server_cpu_seconds":{:.3f},)"
               R"("sqlite_alone_cpu_seconds":{:.3f},"sqlite_alone_wall_seconds":{:.3f},)"
               R"("server_us_per_request":{:.1f},"sqlite_alone_us_per_request":{:.1f},)"
               R"("requests_per_server_core_second":{:.0f},"sqlite_alone_requests_per_core_second":{:.0f},)"
               R"("share_of_sqlite_alone_speed":{:.2f}}})"
               "\n",
               index, served.requests, timed.transactions, served.serverCpuSeconds, timed.cpuSeconds,
               timed.wallSeconds, 1e6 * served.serverCpuSeconds / std::max(requests, 1.0),
               1e6 * timed.cpuSeconds / std::max(requests, 1.0),
               requests / std::max(served.serverCpuSeconds, 1e-6),
               requests / std::max(timed.cpuSeconds, 1e-6),
               timed.cpuSeconds / std::max(served.serverCpuSeconds, 1e-6));
  }
  // The difference goes through Json because it quotes SQL, whose quotation marks and line breaks
  // must be escaped.
  fmt::print(R"({{"replayed_calls":{},"replay_differing":{},"first_difference":{}}})"
             "\n",
             replayed.calls, replayed.differing, ToText(Json(replayed.firstDifference)));
  std::fflush(stdout);
  return replayed.differing == 0;
}

}  // namespace gemward
