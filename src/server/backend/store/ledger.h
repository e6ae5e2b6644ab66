#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/backend/rules.h"
#include "server/backend/store/database.h"

namespace gemward::server {

// The account's book: a row for every change of a currency or a holding, with the request that made it and
// why. The AccountStore writes it whenever it stores a balance, so that no event can change one unbooked,
// and within the request's own transaction, so that a request and its rows are whole or absent together.
// A request's rows are held until it is done, and then go in as few statements as may be.
class Ledger final : public HeldRows {
 public:
  // Currencies are booked under their item type and an empty item.
  struct Row {
    int account = 0;
    ItemType type = ItemType::None;
    std::string item;
    int change = 0;
    // What the account holds after the change.
    int balance = 0;
  };

  explicit Ledger(Database& database);
  ~Ledger() override;
  Ledger(const Ledger&) = delete;
  Ledger& operator=(const Ledger&) = delete;

  // Starts the book of a request: its rows share a number that no other request has had, on this server or
  // another, or before a restart. `cause` says why, such as the event's key.
  void Begin(std::string cause, int64_t at);
  void Book(const Row& row);

  void Write() override;
  void Drop() noexcept override { held_.clear(); }

 private:
  struct Held {
    Row row;
    int64_t request = 0;
    std::string cause;
    int64_t at = 0;
  };

  Database& database_;
  // Zero until the request books its first row.
  int64_t request_ = 0;
  std::string cause_;
  int64_t at_ = 0;
  std::vector<Held> held_;
};

// One line for each balance that the book does not add up to, and for each book that no longer has its
// account's balance beside it: empty when the two agree.
std::vector<std::string> AuditLedger(Database& database);

}  // namespace gemward::server
