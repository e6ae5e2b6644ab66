// Friends, the requests that make them, and the invitations to friend matches. Every player named is another
// real account; what a player learns of another is its public record alone.

#include <fmt/format.h>

#include "net/ticket.h"
#include "server/backend/events/events.h"
#include "server/backend/events/profile.h"

namespace gemward::server {
namespace {

// Handles the way from a request to a friendship and from an invitation to a shared room. Handlers
// that act on another player mostly start with Other, check the state in the FriendStore, and
// change it only when the checks have passed; a failed check leaves through Refuse with a text for
// the player. Requests and invitations have a direction, so the order of the two ids matters in
// each call. What the other player should hear is queued in event.pushesToOthers and goes out
// after the commit. Invitations lapse by comparing times, and RoomPass signs a pass that ends at
// the same moment.
constexpr std::string_view kFriends = "friends";
constexpr std::string_view kPending = "pending";
constexpr std::string_view kRequest = "request";
constexpr std::string_view kRecentOpponents = "recentOpponent";
// Its size also limits how many keys GetLists accepts.
constexpr std::string_view kLists[] = {kFriends, kPending, kRequest, kRecentOpponents};
constexpr int kInList = 1;
constexpr int kNotInList = -1;

// The pointer is null by default in EventContext, so it must be set before any handler here runs.
FriendStore& Friends(EventContext& event) { return *event.friends; }

// The flags are put beside the error in the refusal's record, where the client reads them like
// fields of a reply. Callers go on without an else, relying on this never returning.
[[noreturn]] void Refuse(std::string_view error, std::string_view term, JsonObject flags = {}) {
  Refusal refusal(error, term);
  for (auto& [key, value] : flags) refusal.record[key] = std::move(value);
  throw refusal;
}

// The player that "inGameID" names, who is never the one asking.
Account Other(EventContext& event) {
  const int id = event.attributes.Int("inGameID", 1);
  if (id == event.account.id) Refuse("not another player", "Friend/NotYourself_text");
  // A copy of the account. Only event.account is saved after the event, so the handlers just read
  // this one.
  std::optional<Account> other = event.accounts.Find(id);
  if (!other) Refuse("no such player", "Friend/NoSuchPlayer_text");
  return std::move(*other);
}

// Keeps the order of the ids but leaves out those without an account, so the result can be shorter
// than the list.
JsonArray Records(EventContext& event, const std::vector<int>& ids) {
  JsonArray records;
  for (const int id : ids)
    if (const std::optional<Account> account = event.accounts.Find(id))
      records.push_back(PublicRecord(*account, event.isOnline(id)));
  return records;
}

// Invitations sent at or before this moment have lapsed.
int64_t LapsedBefore(const EventContext& event) { return Seconds(event.now) - event.rules.invitationSeconds; }

// Only this direction counts: an invitation from the invitee to the inviter is not found. The
// store is asked for the inviter's one invitation, so the invitee has to be compared here. With 60
// seconds allowed and the time at 1000, one sent at 940 has lapsed and one sent at 941 still
// stands.
std::optional<MatchInvitation> InvitationBetween(EventContext& event, int inviter, int invitee) {
  std::optional<MatchInvitation> invitation = Friends(event).InvitationOf(inviter, LapsedBefore(event));
  if (!invitation || invitation->invitee != invitee) return std::nullopt;
  return invitation;
}

bool HasInvitations(EventContext& event) {
  return !Friends(event).InvitationsTo(event.account.id, LapsedBefore(event)).empty();
}

// The rooms host takes this as the word that the player may sit in the pair's room, until the invitation
// lapses.
std::string RoomPass(EventContext& event, const MatchInvitation& invitation) {
  // Counted from the sending, not from now: for an invitation sent at 1000 with 60 seconds
  // allowed, a pass made at 1050 still ends at 1060.
  const net::Time lapses{std::chrono::seconds(invitation.sentAt + event.rules.invitationSeconds)};
  // The seat names the player asking and then the pair, inviter first. Both players' passes
  // therefore name the pair in the same order, whoever asks.
  return net::SignTicket(net::FriendMatchSeat(event.account.userId, invitation.inviter, invitation.invitee),
                         lapses, event.ticketKey);
}

// The player whose request has been answered sees it go from the list of requests sent, and a new friend
// come, while the friends screen is open.
void TellAnswered(EventContext& event, int sender) {
  event.pushesToOthers.emplace_back(sender, JsonObject{{"type", "FriendRequestAnswered"}});
}

// Must run before the friend is added, so a list exactly at the limit is already full: with a
// limit of 50, 49 friends pass and 50 are refused.
void CheckRoomForFriend(EventContext& event, int id) {
  if (Friends(event).CountFriends(id) >= event.rules.maxFriends)
    Refuse("friend list full", "Friend/FriendListFull_text");
}

JsonObject Search(EventContext& event) {
  const int id = event.attributes.Int("inGameID");
  // Searching for oneself is treated as finding nobody. Unlike Other, this answers with a message
  // instead of a refusal.
  const std::optional<Account> other = id == event.account.id ? std::nullopt : event.accounts.Find(id);
  if (!other) return {{"message", "Friend/NoSuchPlayer_text"}};
  FriendStore& friends = Friends(event);
  const int me = event.account.id;
  const auto status = [](bool isIn) { return isIn ? kInList : kNotInList; };
  // "pending" is a request from the found player to the one asking, "request" is the opposite, and
  // "fdMatch" is an invitation from the found player. They are sent as 1 or -1, not as true or
  // false.
  return {{"player_Info", PublicRecord(*other, event.isOnline(id))},
          {"statusList", JsonObject{{"friends", status(friends.AreFriends(me, id))},
                                    {"pending", status(friends.HasRequest(id, me))},
                                    {"request", status(friends.HasRequest(me, id))},
                                    {"fdMatch", status(InvitationBetween(event, id, me).has_value())}}}};
}

JsonObject GetLists(EventContext& event) {
  const std::vector<std::string> keys = event.attributes.Texts("keyList", std::size(kLists));
  FriendStore& friends = Friends(event);
  const int me = event.account.id;
  JsonObject reply;
  // A key given twice just fills the same entry again, while an unknown key refuses the whole
  // request.
  for (const std::string& key : keys) {
    if (key == kFriends)
      reply[key] = Records(event, friends.FriendsOf(me));
    else if (key == kPending)
      reply[key] = Records(event, friends.RequestsTo(me));
    else if (key == kRequest)
      reply[key] = Records(event, friends.RequestsFrom(me));
    else if (key == kRecentOpponents)
      reply[key] = Records(event, friends.RecentOpponents(me, event.rules.recentOpponents));
    else
      Attributes::Refuse("keyList");
  }
  reply["hadFdMatch"] = HasInvitations(event);
  reply["fdListMax"] = event.rules.maxFriends;
  return reply;
}

// A request to a player who has already asked makes both friends.
JsonObject SendRequest(EventContext& event) {
  const Account other = Other(event);
  FriendStore& friends = Friends(event);
  const int me = event.account.id;
  // Checked before the room in the list, so that a friend is reported as such even when the list
  // is full.
  if (friends.AreFriends(me, other.id))
    Refuse("already friends", "Friend/AlreadyFriend_text", {{"isFriend", true}});
  CheckRoomForFriend(event, me);
  // The other player's room is checked only in this branch, where the friendship starts at once. A
  // plain request may go to a player with a full list, since AcceptRequest checks both lists
  // again.
  if (friends.HasRequest(other.id, me)) {
    CheckRoomForFriend(event, other.id);
    friends.Befriend(me, other.id, Seconds(event.now));
    TellAnswered(event, other.id);
    return {{"isFriend", true}, {"message", "Friend/NowFriends_text"}};
  }
  // A request that has already been sent is not held to the limit. With 20 allowed and 20 sent,
  // repeating one of them passes and one to a new player is refused.
  if (!friends.HasRequest(me, other.id) &&
      std::ssize(friends.RequestsFrom(me)) >= event.rules.maxFriendRequests)
    Refuse("too many requests", "Friend/TooManyRequests_text", {{"isFriend", false}});
  friends.AddRequest(me, other.id, Seconds(event.now));
  return {{"isFriend", false}, {"message", "Friend/RequestSent_text"}};
}

// A request that is no longer there to reject or withdraw: one that was accepted meanwhile says so.
[[noreturn]] void RefuseGoneRequest(FriendStore& friends, int me, int other) {
  if (friends.AreFriends(me, other))
    Refuse("already friends", "Friend/NowFriends_text", {{"isFriend", true}});
  Refuse("no such request", "Friend/RequestWithdrawn_text", {{"isFriend", false}});
}

// "isCancel" tells the client why it failed: true when the request is gone, false when the two are
// friends already. Both lists need room, because the friendship is added to both.
JsonObject AcceptRequest(EventContext& event) {
  const Account other = Other(event);
  FriendStore& friends = Friends(event);
  const int me = event.account.id;
  if (friends.AreFriends(me, other.id))
    Refuse("already friends", "Friend/AlreadyFriend_text", {{"isFriend", true}, {"isCancel", false}});
  if (!friends.HasRequest(other.id, me))
    Refuse("no such request", "Friend/RequestWithdrawn_text", {{"isFriend", false}, {"isCancel", true}});
  CheckRoomForFriend(event, me);
  CheckRoomForFriend(event, other.id);
  friends.Befriend(me, other.id, Seconds(event.now));
  TellAnswered(event, other.id);
  return {{"isFriend", true}, {"isCancel", false}, {"message", "Friend/NowFriends_text"}};
}

JsonObject RejectRequest(EventContext& event) {
  const Account other = Other(event);
  FriendStore& friends = Friends(event);
  const int me = event.account.id;
  // The sender comes first and the receiver second, here and in RemoveRequest. CancelRequest has
  // them the other way round, because there the player asking is the sender.
  if (!friends.HasRequest(other.id, me)) RefuseGoneRequest(friends, me, other.id);
  friends.RemoveRequest(other.id, me);
  TellAnswered(event, other.id);
  return {{"isFriend", false}, {"message", "Friend/RequestRejected_text"}};
}

// Nothing is pushed to the other player, unlike after an accepted or rejected request.
JsonObject CancelRequest(EventContext& event) {
  const Account other = Other(event);
  FriendStore& friends = Friends(event);
  const int me = event.account.id;
  if (!friends.HasRequest(me, other.id)) RefuseGoneRequest(friends, me, other.id);
  friends.RemoveRequest(me, other.id);
  return {{"isFriend", false}, {"message", "Friend/RequestCancelled_text"}};
}

// Both ways, and with the pair's invitations.
JsonObject Unfriend(EventContext& event) {
  const Account other = Other(event);
  if (!Friends(event).AreFriends(event.account.id, other.id)) Refuse("not friends", "Friend/NotFriend_text");
  Friends(event).Unfriend(event.account.id, other.id);
  return {{"message", "Friend/Unfriended_text"}};
}

// Counts what waits for this player's answer: requests received and invitations that still stand.
// Requests sent do not count.
JsonObject CheckWaiting(EventContext& event) {
  return {{"hasPending", !Friends(event).RequestsTo(event.account.id).empty() || HasInvitations(event)}};
}

// The two lists must be matched by id and not by position, because Records leaves out inviters
// without an account while their times stay in the other list.
JsonObject GetInvitations(EventContext& event) {
  std::vector<int> inviters;
  JsonArray times;
  for (const MatchInvitation& invitation :
       Friends(event).InvitationsTo(event.account.id, LapsedBefore(event))) {
    inviters.push_back(invitation.inviter);
    times.push_back(JsonObject{{"id", invitation.inviter}, {"time", invitation.sentAt}});
  }
  return {{"pendingMatchList", Records(event, inviters)}, {"matchTimeList", std::move(times)}};
}

// One invitation at a time: a new one replaces the last. A friend who has invited first is joined instead.
JsonObject Invite(EventContext& event) {
  const Account other = Other(event);
  const int me = event.account.id;
  if (!Friends(event).AreFriends(me, other.id)) Refuse("not friends", "Friend/NotFriend_text");
  // Nothing is stored in this case. The pass is made from the friend's invitation, so both players
  // are seated by the same one.
  if (const std::optional<MatchInvitation> theirs = InvitationBetween(event, other.id, me))
    return {{"playerHadMatch", true}, {"roomPass", RoomPass(event, *theirs)}};

  const MatchInvitation mine{me, other.id, Seconds(event.now)};
  Friends(event).Invite(mine.inviter, mine.invitee, mine.sentAt);
  // A player who has turned notices off gets no push, but the invitation is stored all the same
  // and GetInvitations shows it.
  if (other.wantsFriendMatchNotices)
    event.pushesToOthers.emplace_back(other.id, JsonObject{{"type", "FriendMatch"}});
  return {{"playerHadMatch", false}, {"roomPass", RoomPass(event, mine)}};
}

// The invitation is not used up: accepting again before it lapses gives a pass that ends at the
// same time.
JsonObject AcceptInvitation(EventContext& event) {
  const Account other = Other(event);
  const std::optional<MatchInvitation> invitation = InvitationBetween(event, other.id, event.account.id);
  if (!invitation) Refuse("invitation lapsed", "Friend/InviteLapsed_text", {{"canJoin", false}});
  return {{"canJoin", true}, {"roomPass", RoomPass(event, *invitation)}};
}

// The inviter's id is enough, as a player has one invitation out at a time.
JsonObject WithdrawInvitation(EventContext& event) {
  Friends(event).Withdraw(event.account.id);
  return {};
}

constexpr EventEntry kEvents[] = {
    {"SEARCH_PLAYER", Search},
    {"FRIEND_DATA_GET", GetLists},
    {"FRIEND_REQUEST_SEND", SendRequest},
    {"FRIEND_REQUEST_ACCEPT", AcceptRequest},
    {"FRIEND_REQUEST_REJECT", RejectRequest},
    {"FRIEND_REQUEST_CANCEL", CancelRequest},
    {"FRIEND_UNFRIEND", Unfriend},
    {"FRIEND_CHECK_REQUEST", CheckWaiting},
    {"FRIEND_MATCH_GET", GetInvitations},
    {"FRIEND_MATCH_REQUEST", Invite},
    {"FRIEND_MATCH_ACCEPT", AcceptInvitation},
    {"FRIEND_MATCH_CANCEL", WithdrawInvitation},
};

}  // namespace

std::span<const EventEntry> FriendEvents() { return kEvents; }

}  // namespace gemward::server
