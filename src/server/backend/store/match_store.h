#pragma once

#include <optional>
#include <string>

namespace gemward::server {

class Database;

// The numbers are those of the wire and the database. Training and the story report no match.
enum class BattleMode { Casual = 1, Ranking = 2, FriendMatch = 3, Single = 4 };

// A match as one of its players announced it. Game ids are not unique across players.
struct Match {
  int account = 0;
  std::string gameId;
  BattleMode mode = BattleMode::Casual;
  // The opponent's in-game id.
  int enemy = 0;
  // What the report of its result was answered with; empty while that is due.
  std::string reply;
};

// Each player's latest matches, and the snapshots by which a dropped one is recovered.
class MatchStore {
 public:
  explicit MatchStore(Database& database) : database_(database) {}

  // Drops the player's oldest matches, and the snapshots of all the others.
  void Start(const Match& match);
  std::optional<Match> Find(int account, const std::string& gameId);
  std::optional<Match> Latest(int account);
  // Records the reply, under the id that the report gave.
  void Settle(const Match& match, const std::string& reportedId, const std::string& reply);

  // False when the account has taken the receipt of the pair's room before. Forgets those taken before the
  // moment, which have lapsed. Moments are seconds since 1970.
  bool UseRoomReceipt(int account, const std::string& room, int64_t at, int64_t forgetBefore);
  // False unless the lone player's search began after the account's last match against the computer that a
  // search paid for: a search that overlapped that one, on any connection or server, is spent with it.
  // Moments are milliseconds since 1970.
  bool UseSearch(int account, int64_t began, int64_t at);

  // A snapshot is filed under both players. Whoever claims another's game id shares one with nobody.
  void SaveSnapshot(const Match& match, std::string_view snapshot);
  std::optional<std::string> FindSnapshot(const Match& match);

 private:
  Database& database_;
};

}  // namespace gemward::server
