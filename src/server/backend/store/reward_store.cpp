/*
 * Keeps what the rewards rest on in four tables: claims, login days, mission counts and season
 * experience. Claims and login days are inserted so that a duplicate is ignored, and the number of
 * rows changed tells the caller whether the row is new. Counts are added to in place, while a
 * track's experience is overwritten. Each query is narrowed to one account, and a read that finds
 * nothing gives zero, false or an empty list.
 */
#include "server/backend/store/reward_store.h"

#include "server/backend/store/database.h"

namespace gemward::server {

bool RewardStore::Claim(int account, ClaimKind kind, int64_t period, int id, int64_t day) {
  Database::Statement insert = database_.Query(
      "INSERT INTO reward_claims (account, kind, period, id, day) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO "
      "NOTHING",
      account, static_cast<int>(kind), period, id, day);
  // One changed row means that this call made the claim; none means that an earlier row stood in
  // the way, and that row keeps its own day. Testing and writing are one statement, so no separate
  // IsClaimed is needed first.
  return insert->Exec() == 1;
}

bool RewardStore::IsClaimed(int account, ClaimKind kind, int64_t period, int id) {
  return database_
      .Query("SELECT 1 FROM reward_claims WHERE account = ? AND kind = ? AND period = ? AND id = ?", account,
             static_cast<int>(kind), period, id)
      ->Step();
}

std::vector<int> RewardStore::ClaimedIds(int account, ClaimKind kind, int64_t period) {
  std::vector<int> ids;
  // Going through Claims gives the ids in ascending order; the days are dropped.
  for (const auto& [id, day] : Claims(account, kind, period)) ids.push_back(id);
  return ids;
}

std::vector<std::pair<int, int64_t>> RewardStore::Claims(int account, ClaimKind kind, int64_t period) {
  Database::Statement query = database_.Query(
      "SELECT id, day FROM reward_claims WHERE account = ? AND kind = ? AND period = ? ORDER BY id", account,
      static_cast<int>(kind), period);
  std::vector<std::pair<int, int64_t>> claims;
  while (query->Step()) claims.emplace_back(query->Int(0), query->Int64(1));
  return claims;
}

int RewardStore::ClaimCount(int account, ClaimKind kind, int64_t period) {
  Database::Statement query =
      database_.Query("SELECT count(*) FROM reward_claims WHERE account = ? AND kind = ? AND period = ?",
                      account, static_cast<int>(kind), period);
  // A bare count(*) gives one row even when nothing matches, so the result of Step need not be
  // looked at.
  query->Step();
  return query->Int(0);
}

void RewardStore::Forget(int account, ClaimKind kind, int64_t period) {
  database_.RunLater("DELETE FROM reward_claims WHERE account = ? AND kind = ? AND period = ?", account,
                     static_cast<int>(kind), period);
}

void RewardStore::ForgetAll(int account, ClaimKind kind) {
  // Without the period in the condition, the claims of this kind go for all periods, where Forget
  // clears a single one.
  database_.RunLater("DELETE FROM reward_claims WHERE account = ? AND kind = ?", account,
                     static_cast<int>(kind));
}

bool RewardStore::AddLoginDay(int account, int64_t day) {
  Database::Statement insert = database_.Query(
      "INSERT INTO login_days (account, day) VALUES (?, ?) ON CONFLICT DO NOTHING", account, day);
  return insert->Exec() == 1;
}

std::vector<int64_t> RewardStore::LoginDays(int account, int64_t first, int64_t last) {
  Database::Statement query =
      database_.Query("SELECT day FROM login_days WHERE account = ? AND day BETWEEN ? AND ? ORDER BY day",
                      account, first, last);
  std::vector<int64_t> days;
  while (query->Step()) days.push_back(query->Int64(0));
  return days;
}

int RewardStore::LoginDayCount(int account) {
  Database::Statement query = database_.Query("SELECT count(*) FROM login_days WHERE account = ?", account);
  query->Step();
  return query->Int(0);
}

void RewardStore::Count(int account, int64_t day, net::MissionType type, const std::string& subject,
                        int amount) {
  // The amount is added to the stored count: with 3 stored, an amount of 2 leaves 5. Only the row
  // of the given day is touched, so a caller that also wants the total of all time counts once
  // more under day 0.
  database_.RunLater(
      "INSERT INTO mission_counts (account, day, type, subject, count) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (account, day, type, subject) DO UPDATE SET count = mission_counts.count + excluded.count",
      account, day, static_cast<int>(type), subject, amount);
}

int RewardStore::CountOf(int account, int64_t first, int64_t last, net::MissionType type,
                         const std::string& subject) {
  // A sum over no rows is NULL in SQL, which coalesce turns into 0. The subject is bound twice,
  // once to be compared and once for the test that lets every subject through. Both bounds are
  // inclusive, so the total of all time is read with 0 as first and last.
  Database::Statement query = database_.Query(
      "SELECT coalesce(sum(count), 0) FROM mission_counts WHERE account = ? AND day BETWEEN ? AND ? AND type "
      "= ? "
      "AND (subject = ? OR ? = '')",
      account, first, last, static_cast<int>(type), subject, subject);
  query->Step();
  return query->Int(0);
}

int RewardStore::TrackExp(int account, int season) {
  Database::Statement query =
      database_.Query("SELECT exp FROM season_tracks WHERE account = ? AND season = ?", account, season);
  return query->Step() ? query->Int(0) : 0;
}

void RewardStore::SetTrackExp(int account, int season, int exp) {
  // The experience given is the new total, not a gain: it replaces what is stored, unlike the
  // amount in Count.
  database_.RunLater(
      "INSERT INTO season_tracks (account, season, exp) VALUES (?, ?, ?) "
      "ON CONFLICT (account, season) DO UPDATE SET exp = excluded.exp",
      account, season, exp);
}

}  // namespace gemward::server
