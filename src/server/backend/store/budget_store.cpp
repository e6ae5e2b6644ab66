#include "server/backend/store/budget_store.h"

#include <algorithm>

#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

int64_t Milliseconds(net::Duration duration) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

// Each attempt moves the moment at which the budget is whole again on by a share of the period; an attempt
// that would put it more than a period ahead is refused.
bool BudgetStore::Take(const Budget& budget, const std::string& subject, net::Time now) {
  // A budget of no attempts allows none.
  if (budget.attempts <= 0) return false;
  const int64_t at = Milliseconds(now.time_since_epoch());
  const int64_t share = std::max<int64_t>(1, Milliseconds(budget.period) / budget.attempts);
  int64_t fullAt = at;
  {
    Database::Statement query =
        database_.Query("SELECT full_at FROM budgets WHERE budget = ? AND subject = ?", budget.name, subject);
    if (query->Step()) fullAt = std::max(fullAt, query->Int64(0));
  }
  fullAt += share;
  if (fullAt - at > Milliseconds(budget.period)) return false;
  database_.Run(
      "INSERT INTO budgets (budget, subject, full_at) VALUES (?, ?, ?) "
      "ON CONFLICT (budget, subject) DO UPDATE SET full_at = excluded.full_at",
      budget.name, subject, fullAt);
  return true;
}

void BudgetStore::Prune(net::Time now) {
  database_.Run("DELETE FROM budgets WHERE full_at <= ?", Milliseconds(now.time_since_epoch()));
}

}  // namespace gemward::server
