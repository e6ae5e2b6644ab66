#include "server/backend/store/match_store.h"

#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

constexpr int kMatchesKept = 20;

std::optional<Match> FirstMatch(Database::Statement query) {
  if (!query->executeStep()) return std::nullopt;
  return Match{query->getColumn("account").getInt(), query->getColumn("game_id").getString(),
               static_cast<BattleMode>(query->getColumn("mode").getInt()), query->getColumn("enemy").getInt(),
               query->getColumn("reply").getString()};
}

}  // namespace

void MatchStore::Start(const Match& match) {
  database_.Run("REPLACE INTO matches (account, game_id, mode, enemy, reply) VALUES (?, ?, ?, ?, '')",
                match.account, match.gameId, static_cast<int>(match.mode), match.enemy);
  database_.Run(
      "DELETE FROM matches WHERE serial IN "
      "(SELECT serial FROM matches WHERE account = ? ORDER BY serial DESC LIMIT -1 OFFSET ?)",
      match.account, kMatchesKept);
  database_.Run("DELETE FROM snapshots WHERE (low_player = ?1 OR high_player = ?1) AND game_id <> ?2",
                match.account, match.gameId);
}

std::optional<Match> MatchStore::Find(int account, const std::string& gameId) {
  return FirstMatch(
      database_.Query("SELECT * FROM matches WHERE account = ? AND game_id = ?", account, gameId));
}

std::optional<Match> MatchStore::Latest(int account) {
  return FirstMatch(
      database_.Query("SELECT * FROM matches WHERE account = ? ORDER BY serial DESC LIMIT 1", account));
}

void MatchStore::Settle(const Match& match, const std::string& reportedId, const std::string& reply) {
  database_.Run("UPDATE matches SET game_id = ?, reply = ? WHERE account = ? AND game_id = ?", reportedId,
                reply, match.account, match.gameId);
}

bool MatchStore::UseReceipt(int account, const std::string& room, int64_t at, int64_t forgetBefore) {
  database_.Run("DELETE FROM used_receipts WHERE account = ? AND used_at < ?", account, forgetBefore);
  if (database_.Query("SELECT 1 FROM used_receipts WHERE account = ? AND room = ?", account, room)
          ->executeStep())
    return false;
  database_.Run("INSERT INTO used_receipts (account, room, used_at) VALUES (?, ?, ?)", account, room, at);
  return true;
}

void MatchStore::SaveSnapshot(const Match& match, const std::string& snapshot) {
  database_.Run("REPLACE INTO snapshots VALUES (min(?1, ?2), max(?1, ?2), ?3, ?4)", match.account,
                match.enemy, match.gameId, snapshot);
}

std::optional<std::string> MatchStore::FindSnapshot(const Match& match) {
  Database::Statement query = database_.Query(
      "SELECT snapshot FROM snapshots WHERE low_player = min(?1, ?2) AND high_player = max(?1, ?2) AND "
      "game_id = ?3",
      match.account, match.enemy, match.gameId);
  if (!query->executeStep()) return std::nullopt;
  return query->getColumn(0).getString();
}

}  // namespace gemward::server
