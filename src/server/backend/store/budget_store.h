#pragma once

#include <cstdint>
#include <string>

#include "net/time.h"

namespace gemward::server {

class Database;

// So many attempts at once for each subject of a budget, such as an address or a user name, which come back
// over the period. Kept in the database, so that every server that shares it spends from one budget.
class BudgetStore {
 public:
  struct Budget {
    // Names it in the database.
    const char* name;
    int attempts;
    net::Duration period;
  };

  explicit BudgetStore(Database& database) : database_(database) {}

  // Within a transaction: counts an attempt, and says whether it may go ahead. One that may not is not
  // counted.
  bool Take(const Budget& budget, const std::string& subject, net::Time now);
  // Forgets the subjects that have all their attempts back.
  void Prune(net::Time now);

 private:
  Database& database_;
};

}  // namespace gemward::server
