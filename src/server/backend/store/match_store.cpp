/*
 * Keeps players' matches, their snapshots and the marks of what has been used once in database
 * tables, holding no state but the database reference. Start writes the row that Find and Latest
 * read and Settle later updates; snapshots go by the game id of the match they are given. Writes
 * whose outcome is not looked at go through RunLater, while the two Use methods run theirs at
 * once, since the count of changed rows is their answer.
 */
#include "server/backend/store/match_store.h"

#include <fmt/format.h>

#include <algorithm>

#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

constexpr int kMatchesKept = 20;
// In the order in which FirstMatch reads them.
constexpr const char* kMatchColumns = "account, game_id, mode, enemy, reply";

std::optional<Match> FirstMatch(Database::Statement query) {
  if (!query->Step()) return std::nullopt;
  return Match{query->Int(0), query->Text(1), static_cast<BattleMode>(query->Int(2)), query->Int(3),
               query->Text(4)};
}

}  // namespace

void MatchStore::Start(const Match& match) {
  // A match started again under its id becomes the latest.
  database_.RunLater("DELETE FROM matches WHERE account = ? AND game_id = ?", match.account, match.gameId);
  // The serial is left to the database, and the reply starts empty whatever the given match holds.
  database_.RunLater("INSERT INTO matches (account, game_id, mode, enemy, reply) VALUES (?, ?, ?, ?, '')",
                     match.account, match.gameId, static_cast<int>(match.mode), match.enemy);
  // Runs after the insert so that the new row counts among those kept: a 21st match pushes out the
  // one with the lowest serial.
  database_.RunLater(
      "DELETE FROM matches WHERE account = ?1 AND serial NOT IN "
      "(SELECT serial FROM matches WHERE account = ?1 ORDER BY serial DESC LIMIT ?2)",
      match.account, kMatchesKept);
  database_.RunLater("DELETE FROM snapshots WHERE (low_player = ?1 OR high_player = ?1) AND game_id <> ?2",
                     match.account, match.gameId);
}

std::optional<Match> MatchStore::Find(int account, const std::string& gameId) {
  static const std::string kSql =
      fmt::format("SELECT {} FROM matches WHERE account = ? AND game_id = ?", kMatchColumns);
  return FirstMatch(database_.Query(kSql, account, gameId));
}

// A settled match counts too, since nothing here filters on the reply.
std::optional<Match> MatchStore::Latest(int account) {
  static const std::string kSql =
      fmt::format("SELECT {} FROM matches WHERE account = ? ORDER BY serial DESC LIMIT 1", kMatchColumns);
  return FirstMatch(database_.Query(kSql, account));
}

// The row keeps its serial, so it stays as recent as it was. With no row under the old id, nothing
// is changed or told.
void MatchStore::Settle(const Match& match, const std::string& reportedId, const std::string& reply) {
  database_.RunLater("UPDATE matches SET game_id = ?, reply = ? WHERE account = ? AND game_id = ?",
                     reportedId, reply, match.account, match.gameId);
}

bool MatchStore::UseRoomReceipt(int account, const std::string& room, int64_t at, int64_t forgetBefore) {
  // Goes before the insert, so that a lapsed receipt of the same room does not block it. With
  // forgetBefore 1000, one used at 999 goes and one used at 1000 stays.
  database_.RunLater("DELETE FROM used_receipts WHERE account = ? AND used_at < ?", account, forgetBefore);
  // Taken by one request only, also when two servers are asked at once.
  return database_
             .Query(
                 "INSERT INTO used_receipts (account, room, used_at) VALUES (?, ?, ?) "
                 "ON CONFLICT (account, room) DO NOTHING",
                 account, room, at)
             ->Exec() == 1;
}

bool MatchStore::UseSearch(int account, int64_t began, int64_t at) {
  // A first match inserts its row. After that began_at holds the last match's moment: with 9000
  // stored, a search begun at 8000 or 9000 changes no row and gives false, while one begun at 9001
  // stores its own moment.
  return database_
             .Query(
                 "INSERT INTO computer_matches (account, began_at) VALUES (?, ?) "
                 "ON CONFLICT (account) DO UPDATE SET began_at = excluded.began_at "
                 "WHERE computer_matches.began_at < ?",
                 account, at, began)
             ->Exec() == 1;
}

void MatchStore::SaveSnapshot(const Match& match, std::string_view snapshot) {
  // Sorted so that both sides reach the same row: account 9 against 4 and account 4 against 9 both
  // give 4, 9.
  const auto [low, high] = std::minmax(match.account, match.enemy);
  database_.RunLater(
      "INSERT INTO snapshots (low_player, high_player, game_id, snapshot) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (low_player, high_player, game_id) DO UPDATE SET snapshot = excluded.snapshot",
      low, high, match.gameId, snapshot);
}

std::optional<std::string> MatchStore::FindSnapshot(const Match& match) {
  const auto [low, high] = std::minmax(match.account, match.enemy);
  Database::Statement query = database_.Query(
      "SELECT snapshot FROM snapshots WHERE low_player = ? AND high_player = ? AND game_id = ?", low, high,
      match.gameId);
  // No row gives nullopt, which differs from a stored snapshot that is empty.
  if (!query->Step()) return std::nullopt;
  return query->Text(0);
}

}  // namespace gemward::server
