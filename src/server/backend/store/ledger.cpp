/*
 * Collects a request's balance changes in memory, inserts them in batches, and can check the
 * booked sums against the balances. Begin sets the cause and time that later Book calls copy into
 * each row. Registering with the Database has it call Write before a commit and Drop on a
 * rollback, while outside a transaction Book writes at once.
 */
#include "server/backend/store/ledger.h"

#include <fmt/format.h>

#include <span>

#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

// Every balance, as the book names it: the currencies of the accounts' rows beside the holdings.
constexpr const char* kBalances = R"(
  SELECT id AS account, 1 AS item_type, '' AS item, crystals AS quantity FROM accounts
  UNION ALL SELECT id, 2, '', coins FROM accounts
  UNION ALL SELECT id, 11, '', dust FROM accounts
  UNION ALL SELECT id, 13, '', silver_coins FROM accounts
  UNION ALL SELECT account, item_type, item, quantity FROM holdings)";

}  // namespace

Ledger::Ledger(Database& database) : database_(database) { database_.Hold(*this); }

// The database holds a bare pointer to this ledger, so it must outlive the ledger and forget it
// here.
Ledger::~Ledger() { database_.LetGo(*this); }

void Ledger::Begin(std::string cause, int64_t at) {
  request_ = 0;
  cause_ = std::move(cause);
  at_ = at;
}

void Ledger::Book(const Row& row) {
  if (row.change == 0) return;
  // Numbered at its first row, so that a request that books nothing takes no number.
  if (request_ == 0) request_ = database_.NextRequestNumber();
  // Each row carries its own copies, so a later Begin does not alter rows still held.
  held_.push_back({row, request_, cause_, at_});
  if (!database_.IsInTransaction()) Write();
}

void Ledger::Write() {
  std::span<const Held> rest = held_;
  while (!rest.empty()) {
    const std::span<const Held> rows = rest.first(RowsInOneStatement(rest.size()));
    rest = rest.subspan(rows.size());
    Database::Statement insert = database_.Query(ManyRows(
        "INSERT INTO ledger (account, request, cause, at, item_type, item, change, balance) VALUES {}", 8,
        rows.size()));
    // Runs on across the rows, in the order of the column list: with 8 columns, the second row
    // starts at parameter 9.
    int index = 0;
    for (const Held& held : rows) {
      Bind(*insert, ++index, held.row.account);
      Bind(*insert, ++index, held.request);
      Bind(*insert, ++index, held.cause);
      Bind(*insert, ++index, held.at);
      Bind(*insert, ++index, held.row.type);
      Bind(*insert, ++index, held.row.item);
      Bind(*insert, ++index, held.row.change);
      Bind(*insert, ++index, held.row.balance);
    }
    insert->ExecLater();
  }
  // Cleared last, since rest views held_ and a throw above leaves the rows for Drop.
  held_.clear();
}

// A missing book counts as 0: a balance of 50 with booked changes of 30 and 10 is listed, an
// unbooked balance of 0 is not. The second half of the query finds nonzero sums without a balance
// row.
std::vector<std::string> AuditLedger(Database& database) {
  Database::Statement query = database.Query(fmt::format(R"(
    WITH balances AS ({0}),
         books AS (SELECT account, item_type, item, SUM(change) AS total FROM ledger
                   GROUP BY account, item_type, item)
    SELECT balances.account, balances.item_type, balances.item, balances.quantity, COALESCE(books.total, 0)
      FROM balances LEFT JOIN books USING (account, item_type, item)
      WHERE balances.quantity <> COALESCE(books.total, 0)
    UNION ALL
    SELECT books.account, books.item_type, books.item, 0, books.total
      FROM books LEFT JOIN balances USING (account, item_type, item)
      WHERE balances.account IS NULL AND books.total <> 0)",
                                                         kBalances));
  std::vector<std::string> disagreements;
  while (query->Step())
    disagreements.push_back(fmt::format("account {} holds {} of item type {} '{}', and its book says {}",
                                        query->Int(0), query->Int(3), query->Int(1), query->Text(2),
                                        query->Int64(4)));
  return disagreements;
}

}  // namespace gemward::server
