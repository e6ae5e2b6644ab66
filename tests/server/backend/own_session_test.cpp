// A wait that ends at a request's deadline, before PostgreSQL's own bounds, cancels the server's statement
// from a connection of its own: the cancel reaches the server's own session whatever that session's settings
// of dates and zones, and the session is kept.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>

#include "databases/test_database.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct DateSettings {
  const char* name;
  // As the connection's options give them, or a database's or a role's defaults would.
  const char* options;
};

// A start time written with a zone's abbreviation reads back as another zone: India's IST as Israel's, and
// China's CST as the United States' Central.
const DateSettings kDateSettings[] = {
    {"PostgreSQL's defaults", ""},
    {"days first, in India", "-c DateStyle=SQL,DMY -c TimeZone=Asia/Kolkata"},
    {"days first, in China", "-c DateStyle=SQL,DMY -c TimeZone=Asia/Shanghai"},
};

TEST(OwnSessionTest, AWaitEndedAtItsDeadlineCancelsTheServersOwnStatementUnderAnyDateSettings) {
  for (const DateSettings& settings : kDateSettings) {
    SCOPED_TRACE(settings.name);
    std::string connection = PostgresTestDatabaseFor({});
    if (*settings.options) connection += fmt::format(" options='{}'", settings.options);
    Database database({}, connection, 2s);
    const auto pid = [&] {
      Database::Statement query = database.Query("SELECT pg_backend_pid()");
      EXPECT_TRUE(query->Step());
      return query->Int64(0);
    };
    const int64_t before = pid();
    // Well before the statement's own bound, half of the wait.
    const Clock::time_point started = Clock::now();
    database.EndRequestBy(started + 200ms);
    std::optional<DatabaseError::Kind> failed;
    try {
      database.Query("SELECT pg_sleep(0.9)")->Step();
    } catch (const DatabaseError& failure) {
      failed = failure.kind();
    }
    const Clock::duration took = Clock::now() - started;
    database.EndRequestBy(std::nullopt);
    // Cancelled, so that it did nothing, rather than taken for lost once the cancel missed.
    EXPECT_EQ(failed, DatabaseError::Kind::TimedOut);
    EXPECT_LT(took, 600ms) << std::chrono::duration<double>(took).count() << " s";
    EXPECT_EQ(pid(), before);
  }
}

}  // namespace
}  // namespace gemward::server
