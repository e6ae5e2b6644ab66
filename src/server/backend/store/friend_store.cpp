/*
 * Keeps friendships, friend requests and match invitations as rows, and derives recent opponents
 * from the match records. Nothing is cached, so each call becomes statements on the shared
 * Database. Reads run at once, while writes go through RunLater, so a failed write may surface
 * only at a later statement or the commit. A friendship is one row for an unordered pair, whereas
 * requests and invitations have a direction.
 */
#include "server/backend/store/friend_store.h"

#include <algorithm>

#include "server/backend/store/database.h"
#include "server/backend/store/match_store.h"

namespace gemward::server {
namespace {

// Taking the statement by value ends its loan when this returns, so it can be lent again. No rows
// give an empty list.
std::vector<int> Numbers(Database::Statement query) {
  std::vector<int> numbers;
  while (query->Step()) numbers.push_back(query->Int(0));
  return numbers;
}

// Columns are read by position, so a query must select inviter, invitee and sent_at in that order.
std::vector<MatchInvitation> Invitations(Database::Statement query) {
  std::vector<MatchInvitation> invitations;
  while (query->Step()) invitations.push_back({query->Int(0), query->Int(1), query->Int64(2)});
  return invitations;
}

}  // namespace

bool FriendStore::AreFriends(int one, int other) {
  // The lower id goes first, as Befriend stores it: AreFriends(7, 3) looks for the row (3, 7).
  const auto [low, high] = std::minmax(one, other);
  return database_.Query("SELECT 1 FROM friendships WHERE low_player = ? AND high_player = ?", low, high)
      ->Step();
}

std::vector<int> FriendStore::FriendsOf(int account) {
  // The CASE picks the other side of each pair: for account 7, the row (3, 7) gives 3 and (7, 9)
  // gives 9.
  return Numbers(database_.Query(
      "SELECT CASE WHEN low_player = ?1 THEN high_player ELSE low_player END FROM friendships "
      "WHERE low_player = ?1 OR high_player = ?1 ORDER BY since, low_player, high_player",
      account));
}

int FriendStore::CountFriends(int account) {
  Database::Statement query =
      database_.Query("SELECT count(*) FROM friendships WHERE low_player = ?1 OR high_player = ?1", account);
  // A count without GROUP BY yields a row even when nothing matches, so the result of Step needs
  // no check.
  query->Step();
  return query->Int(0);
}

void FriendStore::Befriend(int one, int other, int64_t now) {
  const auto [low, high] = std::minmax(one, other);
  // A pair already befriended keeps its first since, and its requests are removed all the same.
  database_.RunLater(
      "INSERT INTO friendships (low_player, high_player, since) VALUES (?, ?, ?) ON CONFLICT DO NOTHING", low,
      high, now);
  RemoveRequest(one, other);
  RemoveRequest(other, one);
}

void FriendStore::Unfriend(int one, int other) {
  const auto [low, high] = std::minmax(one, other);
  database_.RunLater("DELETE FROM friendships WHERE low_player = ? AND high_player = ?", low, high);
  database_.RunLater(
      "DELETE FROM match_invitations WHERE (inviter = ?1 AND invitee = ?2) OR (inviter = ?2 AND invitee = "
      "?1)",
      one, other);
}

bool FriendStore::HasRequest(int sender, int receiver) {
  return database_.Query("SELECT 1 FROM friend_requests WHERE sender = ? AND receiver = ?", sender, receiver)
      ->Step();
}

void FriendStore::AddRequest(int sender, int receiver, int64_t now) {
  database_.RunLater(
      "INSERT INTO friend_requests (sender, receiver, sent_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
      sender, receiver, now);
}

void FriendStore::RemoveRequest(int sender, int receiver) {
  database_.RunLater("DELETE FROM friend_requests WHERE sender = ? AND receiver = ?", sender, receiver);
}

std::vector<int> FriendStore::RequestsFrom(int sender) {
  return Numbers(database_.Query(
      "SELECT receiver FROM friend_requests WHERE sender = ? ORDER BY sent_at, receiver", sender));
}

std::vector<int> FriendStore::RequestsTo(int receiver) {
  return Numbers(database_.Query(
      "SELECT sender FROM friend_requests WHERE receiver = ? ORDER BY sent_at, sender", receiver));
}

void FriendStore::Invite(int inviter, int invitee, int64_t now) {
  // The conflict leaves one row per inviter: Invite(5, 8, 100) and then Invite(5, 9, 160) leave
  // only the one to 9, sent at 160.
  database_.RunLater(
      "INSERT INTO match_invitations (inviter, invitee, sent_at) VALUES (?, ?, ?) "
      "ON CONFLICT (inviter) DO UPDATE SET invitee = excluded.invitee, sent_at = excluded.sent_at",
      inviter, invitee, now);
}

void FriendStore::Withdraw(int inviter) {
  database_.RunLater("DELETE FROM match_invitations WHERE inviter = ?", inviter);
}

std::optional<MatchInvitation> FriendStore::InvitationOf(int inviter, int64_t since) {
  // The bound is strict: with since at 100, an invitation sent at 100 is not found.
  std::vector<MatchInvitation> found = Invitations(database_.Query(
      "SELECT inviter, invitee, sent_at FROM match_invitations WHERE inviter = ? AND sent_at > ?", inviter,
      since));
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<MatchInvitation> FriendStore::InvitationsTo(int invitee, int64_t since) {
  return Invitations(database_.Query(
      "SELECT inviter, invitee, sent_at FROM match_invitations WHERE invitee = ? AND sent_at > ? "
      "ORDER BY sent_at, inviter",
      invitee, since));
}

std::vector<int> FriendStore::RecentOpponents(int account, int count) {
  // The join keeps a match only if the enemy has a row of the same game that names this account
  // back. Grouping then orders enemies by their highest serial: 4, 9 and 4 again at serials 10, 11
  // and 12 give 4, then 9.
  return Numbers(database_.Query(
      "SELECT mine.enemy FROM matches AS mine JOIN matches AS theirs ON theirs.account = mine.enemy AND "
      "theirs.game_id = mine.game_id AND theirs.enemy = mine.account "
      "WHERE mine.account = ?1 AND mine.enemy <> ?1 AND mine.mode IN (?2, ?3, ?4) "
      "GROUP BY mine.enemy ORDER BY max(mine.serial) DESC LIMIT ?5",
      account, static_cast<int>(BattleMode::Casual), static_cast<int>(BattleMode::Ranking),
      static_cast<int>(BattleMode::FriendMatch), count));
}

}  // namespace gemward::server
