#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace gemward::server {

class Database;

// An invitation to a friend match. Moments are in seconds since 1970.
struct MatchInvitation {
  int inviter = 0;
  int invitee = 0;
  int64_t sentAt = 0;
};

// Who is whose friend, the requests on their way, and the invitations to friend matches. Players are named
// by their in-game ids; the store keeps no rule but that of its keys, which the friend events decide by.
class FriendStore {
 public:
  explicit FriendStore(Database& database) : database_(database) {}

  bool AreFriends(int one, int other);
  // The oldest friendship first.
  std::vector<int> FriendsOf(int account);
  int CountFriends(int account);
  // Takes the requests between the two, either way, with it.
  void Befriend(int one, int other, int64_t now);
  // Takes the pair's invitations, either way, with it.
  void Unfriend(int one, int other);

  bool HasRequest(int sender, int receiver);
  void AddRequest(int sender, int receiver, int64_t now);
  void RemoveRequest(int sender, int receiver);
  // The oldest first.
  std::vector<int> RequestsFrom(int sender);
  std::vector<int> RequestsTo(int receiver);

  // Replaces the inviter's earlier one.
  void Invite(int inviter, int invitee, int64_t now);
  void Withdraw(int inviter);
  // Sent after `since`.
  std::optional<MatchInvitation> InvitationOf(int inviter, int64_t since);
  std::vector<MatchInvitation> InvitationsTo(int invitee, int64_t since);

  // The latest first: players met in online matches that both players' own records name, each once.
  std::vector<int> RecentOpponents(int account, int count);

 private:
  Database& database_;
};

}  // namespace gemward::server
