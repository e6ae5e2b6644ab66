#include "server/backend/store/reward_store.h"

#include "server/backend/store/database.h"

namespace gemward::server {

bool RewardStore::Claim(int account, ClaimKind kind, int64_t period, int id, int64_t day) {
  Database::Statement insert = database_.Query(
      "INSERT OR IGNORE INTO reward_claims (account, kind, period, id, day) VALUES (?, ?, ?, ?, ?)", account,
      static_cast<int>(kind), period, id, day);
  return insert->exec() == 1;
}

bool RewardStore::IsClaimed(int account, ClaimKind kind, int64_t period, int id) {
  return database_
      .Query("SELECT 1 FROM reward_claims WHERE account = ? AND kind = ? AND period = ? AND id = ?", account,
             static_cast<int>(kind), period, id)
      ->executeStep();
}

std::vector<int> RewardStore::ClaimedIds(int account, ClaimKind kind, int64_t period) {
  std::vector<int> ids;
  for (const auto& [id, day] : Claims(account, kind, period)) ids.push_back(id);
  return ids;
}

std::vector<std::pair<int, int64_t>> RewardStore::Claims(int account, ClaimKind kind, int64_t period) {
  Database::Statement query = database_.Query(
      "SELECT id, day FROM reward_claims WHERE account = ? AND kind = ? AND period = ? ORDER BY id", account,
      static_cast<int>(kind), period);
  std::vector<std::pair<int, int64_t>> claims;
  while (query->executeStep())
    claims.emplace_back(query->getColumn(0).getInt(), query->getColumn(1).getInt64());
  return claims;
}

int RewardStore::ClaimCount(int account, ClaimKind kind, int64_t period) {
  Database::Statement query =
      database_.Query("SELECT count(*) FROM reward_claims WHERE account = ? AND kind = ? AND period = ?",
                      account, static_cast<int>(kind), period);
  query->executeStep();
  return query->getColumn(0).getInt();
}

void RewardStore::Forget(int account, ClaimKind kind, int64_t period) {
  database_.Run("DELETE FROM reward_claims WHERE account = ? AND kind = ? AND period = ?", account,
                static_cast<int>(kind), period);
}

void RewardStore::ForgetAll(int account, ClaimKind kind) {
  database_.Run("DELETE FROM reward_claims WHERE account = ? AND kind = ?", account, static_cast<int>(kind));
}

bool RewardStore::AddLoginDay(int account, int64_t day) {
  Database::Statement insert =
      database_.Query("INSERT OR IGNORE INTO login_days (account, day) VALUES (?, ?)", account, day);
  return insert->exec() == 1;
}

std::vector<int64_t> RewardStore::LoginDays(int account, int64_t first, int64_t last) {
  Database::Statement query =
      database_.Query("SELECT day FROM login_days WHERE account = ? AND day BETWEEN ? AND ? ORDER BY day",
                      account, first, last);
  std::vector<int64_t> days;
  while (query->executeStep()) days.push_back(query->getColumn(0).getInt64());
  return days;
}

int RewardStore::LoginDayCount(int account) {
  Database::Statement query = database_.Query("SELECT count(*) FROM login_days WHERE account = ?", account);
  query->executeStep();
  return query->getColumn(0).getInt();
}

void RewardStore::Count(int account, int64_t day, net::MissionType type, const std::string& subject,
                        int amount) {
  database_.Run(
      "INSERT INTO mission_counts (account, day, type, subject, count) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT DO UPDATE SET count = count + excluded.count",
      account, day, static_cast<int>(type), subject, amount);
}

int RewardStore::CountOf(int account, int64_t first, int64_t last, net::MissionType type,
                         const std::string& subject) {
  Database::Statement query = database_.Query(
      "SELECT coalesce(sum(count), 0) FROM mission_counts WHERE account = ? AND day BETWEEN ? AND ? AND type "
      "= ? "
      "AND (subject = ? OR ? = '')",
      account, first, last, static_cast<int>(type), subject, subject);
  query->executeStep();
  return query->getColumn(0).getInt();
}

int RewardStore::TrackExp(int account, int season) {
  Database::Statement query =
      database_.Query("SELECT exp FROM season_tracks WHERE account = ? AND season = ?", account, season);
  return query->executeStep() ? query->getColumn(0).getInt() : 0;
}

void RewardStore::SetTrackExp(int account, int season, int exp) {
  database_.Run("REPLACE INTO season_tracks (account, season, exp) VALUES (?, ?, ?)", account, season, exp);
}

}  // namespace gemward::server
