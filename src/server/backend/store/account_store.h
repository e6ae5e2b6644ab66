#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/backend/rules.h"
#include "server/backend/store/account.h"
#include "server/backend/store/ledger.h"

namespace gemward::server {

struct Holding {
  ItemType type = ItemType::None;
  // A card id, or an item id in decimal.
  std::string item;
  int quantity = 0;
};

struct StoryRecord {
  std::string storyId;
  int level = 0;
  int plays = 0;
  int wins = 0;
};

// The accounts, the ways into them and what they own. It is given secrets only as digests. Every change of a
// currency or a holding that it stores is booked in the ledger, under the request begun last.
//
// Within a request it reads each holding and each account's currencies once, and the holdings that it
// stores are written together once the request is done, with the request's rows of the ledger.
class AccountStore final : public HeldRows {
 public:
  // Stands as the provider of a guest's device.
  static constexpr const char* kDevice = "device";

  explicit AccountStore(Database& database);
  ~AccountStore() override;
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // Names the request whose changes are stored from now on.
  void BeginRequest(std::string cause, int64_t at) { ledger_.Begin(std::move(cause), at); }

  std::optional<Account> Find(int id);
  std::optional<int> FindByUserId(const std::string& userId);
  std::optional<int> FindByUserName(const std::string& userName);
  // Of the accounts that are banned, by whatever means.
  std::vector<std::string> BannedUserIds();
  // Adds the account when its id is new.
  void Save(const Account& account);

  std::optional<int> FindByIdentity(const std::string& provider, const std::string& digest);
  void AddIdentity(int account, const std::string& provider, const std::string& digest);
  // In the order in which they were bound, without the device.
  std::vector<std::string> ProvidersOf(int account);

  std::optional<int> FindByToken(const std::string& digest);
  // An account's oldest tokens lapse.
  void AddToken(int account, const std::string& digest);
  void RemoveToken(const std::string& digest);

  std::vector<Holding> HoldingsOf(int account);
  int QuantityOf(int account, ItemType type, const std::string& item);
  void SetHolding(int account, const Holding& holding);

  std::vector<StoryRecord> StoryRecordsOf(int account);
  bool HasWon(int account, const std::string& storyId, int level);
  // Adds its plays and wins to those recorded.
  void AddToStoryRecord(int account, const StoryRecord& record);

  void Write() override;
  void Drop() noexcept override;

 private:
  struct Item {
    int account = 0;
    ItemType type = ItemType::None;
    std::string item;
    auto operator<=>(const Item&) const = default;
  };
  // Crystals, coins, dust and silver coins.
  using Currencies = std::array<int, 4>;

  void BookCurrencies(const Account& account);
  void NoteStored(const Account& account);

  Database& database_;
  Ledger ledger_;
  // Every holding of the account as the database has it, in the order of the key, read once a request.
  const std::vector<Holding>& StoredHoldingsOf(int account);

  // Until the request's rows are written or dropped: the holdings read one at a time or stored, with no
  // quantity where the account has no row of that item; every stored holding of the accounts whose holdings
  // were read whole; the holdings stored and not yet written; and each account's currencies as its stored
  // row has them.
  std::map<Item, std::optional<int>> known_;
  std::map<int, std::vector<Holding>> whole_;
  std::map<Item, int> unwritten_;
  std::map<int, Currencies> storedCurrencies_;
};

}  // namespace gemward::server
