/*
 * Plays the friend events against a backend that runs inside the test: requests, friendships,
 * recent opponents and invitations to a match. A request puts the other player in the sender's
 * "request" list and the sender in the other's "pending" list, and an acceptance moves both into
 * "friends". The tests act as one player and then read the lists as the other, so that a change
 * stored for one side alone would show. Time stands still unless a test moves the shared clock, as
 * the one on lapsing invitations does.
 */
#include <gmock/gmock.h>

#include <set>

#include "net/ticket.h"
#include "server/backend/backend_bench.h"

namespace gemward::server {
namespace {

class FriendTest : public BackendTest {
 protected:
  // The fixture is built anew for each test, so these two begin as strangers to each other and to
  // ann.
  Player bob = Guest();
  Player cat = Guest();

  // Requests spell the id "inGameID", while the records in the replies spell it "ingameID"; a
  // wrong letter would look up another key.
  Json AskAbout(const Player& player, std::string_view key, const Player& other) {
    return Event(player, key, {{"inGameID", other.id}});
  }

  // Asks for one list and returns the ids in the reply's order. The list's name serves twice, as
  // the key asked for and as the reply's field. A test that expects two ids must allow for either
  // order.
  std::vector<int> Ids(const Player& player, std::string_view list) {
    std::vector<int> ids;
    const Json reply = Event(player, "FRIEND_DATA_GET", {{"keyList", JsonArray{Json(list)}}});
    for (const JsonView record : JsonView(reply)[list].Items()) ids.push_back(record["ingameID"].Int());
    return ids;
  }

  // The asker comes first: `one` sends and `other` accepts. A failed ASSERT returns from this
  // helper but not from the test that called it, which goes on with players who are not friends.
  void Befriend(const Player& one, const Player& other) {
    ASSERT_EQ(ErrorOf(AskAbout(one, "FRIEND_REQUEST_SEND", other)), "");
    ASSERT_EQ(ErrorOf(AskAbout(other, "FRIEND_REQUEST_ACCEPT", one)), "");
  }

  // Books the match on one side only, as `one` starting it; a match that both saw takes a second
  // call with the players swapped. Mode 4 passes no opponent but still sends "enemyID", so such a
  // match names the other player without having been played against them.
  void Meet(const Player& one, const Player& other, const std::string& gameId, int mode = 1) {
    const bool isAgainstComputer = mode == 4;
    EXPECT_EQ(
        ErrorOf(StartMatch(one, mode, gameId, isAgainstComputer ? nullptr : &other, {{"enemyID", other.id}})),
        "");
  }
};

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(FriendTest, ARequestAcceptedMakesFriendsBothWaysAndUnfriendingUndoesIt) {
  EXPECT_TRUE(Holds(AskAbout(ann, "FRIEND_REQUEST_SEND", bob), R"({"isFriend": false})"));
  EXPECT_THAT(Ids(ann, "request"), ElementsAre(bob.id));
  EXPECT_THAT(Ids(bob, "pending"), ElementsAre(ann.id));
  EXPECT_TRUE(Holds(Event(bob, "FRIEND_CHECK_REQUEST"), R"({"hasPending": true})"));
  // -1 stands for a list that ann is not in, so she is found in bob's "pending" and nowhere else.
  EXPECT_TRUE(Holds(AskAbout(bob, "SEARCH_PLAYER", ann),
                    R"({"statusList": {"friends": -1, "pending": 1, "request": -1,
                                                                       "fdMatch": -1}})"));

  EXPECT_TRUE(Holds(AskAbout(bob, "FRIEND_REQUEST_ACCEPT", ann), R"({"isFriend": true, "isCancel": false})"));
  EXPECT_THAT(Ids(ann, "friends"), ElementsAre(bob.id));
  EXPECT_THAT(Ids(bob, "friends"), ElementsAre(ann.id));
  EXPECT_THAT(Ids(ann, "request"), IsEmpty());
  EXPECT_TRUE(Holds(Event(bob, "FRIEND_CHECK_REQUEST"), R"({"hasPending": false})"));
  EXPECT_TRUE(
      Holds(AskAbout(ann, "FRIEND_REQUEST_SEND", bob), R"({"error": "already friends", "isFriend": true})"));

  // An invitation is left open on purpose: unfriending has to take it away too, which bob's empty
  // list shows below. It is bob who ends the friendship, though ann asked for it.
  ASSERT_EQ(ErrorOf(AskAbout(ann, "FRIEND_MATCH_REQUEST", bob)), "");
  EXPECT_EQ(ErrorOf(AskAbout(bob, "FRIEND_UNFRIEND", ann)), "");
  EXPECT_THAT(Ids(ann, "friends"), IsEmpty());
  EXPECT_THAT(Ids(bob, "friends"), IsEmpty());
  EXPECT_TRUE(Holds(Event(bob, "FRIEND_MATCH_GET"), R"({"pendingMatchList": []})"));
  EXPECT_EQ(ErrorOf(AskAbout(bob, "FRIEND_UNFRIEND", ann)), "not friends");
}

// The second request finds the first one waiting the other way and acts as its acceptance. Both
// waiting entries must go with it, or the friends would still see a request to answer.
TEST_F(FriendTest, RequestsThatCrossMakeFriendsAtOnce) {
  AskAbout(ann, "FRIEND_REQUEST_SEND", bob);
  EXPECT_TRUE(Holds(AskAbout(bob, "FRIEND_REQUEST_SEND", ann), R"({"isFriend": true})"));
  EXPECT_THAT(Ids(ann, "friends"), ElementsAre(bob.id));
  EXPECT_THAT(Ids(ann, "request"), IsEmpty());
  EXPECT_THAT(Ids(bob, "pending"), IsEmpty());
}

// Each asks for something that the rules refuse, and nothing changes.
TEST_F(FriendTest, OnlyAPendingRequestFromThatPlayerCanBeAnsweredAndOnlyOnesOwnWithdrawn) {
  // The single open request while the table below runs, from ann to bob. The rows try to answer or
  // withdraw it from the wrong side or as a stranger.
  AskAbout(ann, "FRIEND_REQUEST_SEND", bob);
  const int nobody = cat.id + 1000;
  struct Case {
    const Player* asker;
    std::string_view key;
    int other;
    std::string_view error;
  };
  // The direction of a request counts. Ann cannot accept her own request to bob, since an
  // acceptance by her looks for one from bob; bob cannot cancel it, since he did not send it; and
  // cat is on neither side of it.
  for (const Case& ask : std::initializer_list<Case>{
           {&ann, "FRIEND_REQUEST_SEND", ann.id, "not another player"},
           {&ann, "FRIEND_REQUEST_SEND", nobody, "no such player"},
           {&ann, "FRIEND_REQUEST_ACCEPT", bob.id, "no such request"},
           {&cat, "FRIEND_REQUEST_ACCEPT", ann.id, "no such request"},
           {&cat, "FRIEND_REQUEST_REJECT", ann.id, "no such request"},
           {&bob, "FRIEND_REQUEST_CANCEL", ann.id, "no such request"},
           {&cat, "FRIEND_REQUEST_CANCEL", bob.id, "no such request"},
           {&ann, "FRIEND_UNFRIEND", bob.id, "not friends"},
           {&ann, "FRIEND_MATCH_REQUEST", bob.id, "not friends"},
           {&ann, "FRIEND_MATCH_ACCEPT", ann.id, "not another player"},
       })
    EXPECT_EQ(ErrorOf(Event(*ask.asker, ask.key, {{"inGameID", ask.other}})), ask.error) << ask.key;
  // After the ten refusals the request still stands on both sides.
  EXPECT_THAT(Ids(ann, "request"), ElementsAre(bob.id));
  EXPECT_THAT(Ids(bob, "pending"), ElementsAre(ann.id));
  EXPECT_THAT(Ids(ann, "friends"), IsEmpty());

  // A request withdrawn before it is accepted says so, and befriends nobody.
  EXPECT_EQ(ErrorOf(AskAbout(ann, "FRIEND_REQUEST_CANCEL", bob)), "");
  // A withdrawn request is remembered well enough to be told apart from one that never was: the
  // reply has "isCancel", where a rejected request, further down, gives "no such request".
  EXPECT_TRUE(Holds(AskAbout(bob, "FRIEND_REQUEST_ACCEPT", ann), R"({"isCancel": true, "isFriend": false})"));
  EXPECT_THAT(Ids(bob, "friends"), IsEmpty());

  AskAbout(cat, "FRIEND_REQUEST_SEND", bob);
  EXPECT_EQ(ErrorOf(AskAbout(bob, "FRIEND_REQUEST_REJECT", cat)), "");
  EXPECT_THAT(Ids(cat, "request"), IsEmpty());
  EXPECT_EQ(ErrorOf(AskAbout(bob, "FRIEND_REQUEST_ACCEPT", cat)), "no such request");
}

// A request answered on the other side before it was withdrawn or rejected here says what became of it.
TEST_F(FriendTest, ARequestAcceptedBeforeItIsWithdrawnSaysThatThePlayersAreFriends) {
  Befriend(ann, bob);
  EXPECT_TRUE(
      Holds(AskAbout(ann, "FRIEND_REQUEST_CANCEL", bob),
            R"({"error": "already friends", "isFriend": true, "message": "Friend/NowFriends_text"})"));
  // Bob's own request crosses cat's and makes them friends, so his rejection comes too late to
  // refuse anything and must not undo the friendship.
  AskAbout(cat, "FRIEND_REQUEST_SEND", bob);
  AskAbout(bob, "FRIEND_REQUEST_SEND", cat);
  EXPECT_TRUE(
      Holds(AskAbout(bob, "FRIEND_REQUEST_REJECT", cat),
            R"({"error": "already friends", "isFriend": true, "message": "Friend/NowFriends_text"})"));
  EXPECT_THAT(Ids(ann, "friends"), ElementsAre(bob.id));
  EXPECT_THAT(Ids(cat, "friends"), ElementsAre(bob.id));
}

// The small settings allow two friends, so bob and cat fill ann's list. She can then neither ask
// dan nor accept him, although dan's own list is empty.
TEST_F(FriendTest, ListsStayWithinTheirLimits) {
  const Player dan = Guest();
  Befriend(ann, bob);
  Befriend(ann, cat);
  EXPECT_EQ(ErrorOf(AskAbout(ann, "FRIEND_REQUEST_SEND", dan)), "friend list full");
  AskAbout(dan, "FRIEND_REQUEST_SEND", ann);
  EXPECT_EQ(ErrorOf(AskAbout(ann, "FRIEND_REQUEST_ACCEPT", dan)), "friend list full");
  EXPECT_THAT(Ids(ann, "friends"), testing::UnorderedElementsAre(bob.id, cat.id));

  const Player eve = Guest();
  const Player fay = Guest();
  AskAbout(dan, "FRIEND_REQUEST_SEND", eve);
  // Dan's requests to ann and to eve are both unanswered by now, so this would be his third at
  // once.
  EXPECT_EQ(ErrorOf(AskAbout(dan, "FRIEND_REQUEST_SEND", fay)), "too many requests");
  EXPECT_TRUE(Holds(Event(ann, "FRIEND_DATA_GET", {{"keyList", JsonArray()}}), R"({"fdListMax": 2})"));
}

// One bad entry refuses the whole request, even beside a good one. The second case holds valid
// names only, but five of them where there are four lists; the third holds a number in place of a
// name.
TEST_F(FriendTest, OnlyTheFourListsCanBeAskedFor) {
  for (const JsonArray& keys :
       {JsonArray{"friends", "decks"}, JsonArray{"friends", "friends", "friends", "friends", "friends"},
        JsonArray{1}})
    EXPECT_EQ(ErrorOf(Event(ann, "FRIEND_DATA_GET", {{"keyList", keys}})), "bad request") << ToText(keys);
}

TEST_F(FriendTest, AnotherPlayersRecordCarriesPublicFieldsAlone) {
  Befriend(ann, bob);
  const Json reply = Event(ann, "FRIEND_DATA_GET", {{"keyList", JsonArray{"friends"}}});
  const JsonView record = JsonView(reply)["friends"].At(0);
  // The record's keys are compared as a whole set, so a field added to the record fails here until
  // someone decides that other players may see it.
  std::set<std::string> keys;
  for (const auto& [key, value] : record.Entries()) keys.emplace(key);
  EXPECT_EQ(keys, (std::set<std::string>{"ingameID", "player_displayname", "exp", "rankScore", "winCount",
                                         "icon", "homeSpine", "cardBackId", "aliasID1", "aliasID2",
                                         "aliasID3", "isOnline", "lastSeen", "logoutTime"}));
  EXPECT_TRUE(record["isOnline"].Bool());
  // Searching for oneself is answered exactly like searching for an id that nobody has, with a
  // message and no "error" field.
  for (const int nobody : {ann.id, 999999})
    EXPECT_EQ(Event(ann, "SEARCH_PLAYER", {{"inGameID", nobody}}),
              (JsonObject{{"message", "Friend/NoSuchPlayer_text"}}));
}

TEST_F(FriendTest, RecentOpponentsAreThoseThatBothRecordsName) {
  Meet(ann, bob, "room-1");
  Meet(bob, ann, "room-1");
  // Ann and cat do name each other, but under different game ids. Pairing the records by players
  // alone would wrongly count them as opponents.
  Meet(ann, cat, "room-2");      // cat never saw ann there
  Meet(cat, ann, "room-3");      // nor this one
  Meet(ann, bob, "offline", 4);  // not an online match
  Meet(bob, ann, "offline", 4);
  EXPECT_THAT(Ids(ann, "recentOpponent"), ElementsAre(bob.id));
  EXPECT_THAT(Ids(bob, "recentOpponent"), ElementsAre(ann.id));
  EXPECT_THAT(Ids(cat, "recentOpponent"), IsEmpty());
}

TEST_F(FriendTest, AnInvitationGoesToAFriendOnceAndLapses) {
  Befriend(ann, bob);
  Befriend(ann, cat);
  const Json invite = AskAbout(ann, "FRIEND_MATCH_REQUEST", bob);
  EXPECT_TRUE(Holds(invite, R"({"playerHadMatch": false})"));
  EXPECT_EQ(pushes[bob.connection].size(), 1u);
  // The pass is a signed ticket for a seat: the holder's user id, then the inviter's id and the
  // invited player's.
  EXPECT_EQ(net::VerifyTicket(JsonView(invite)["roomPass"].String(), now, settings.ticketKey),
            net::FriendMatchSeat(ann.userId, ann.id, bob.id));
  // The friend request was accepted long before, so it is the invitation that counts as pending
  // here.
  EXPECT_TRUE(Holds(Event(bob, "FRIEND_CHECK_REQUEST"), R"({"hasPending": true})"));

  // A friend who has been invited joins the inviter's match, as the joiner.
  EXPECT_TRUE(Holds(AskAbout(bob, "FRIEND_MATCH_REQUEST", ann), R"({"playerHadMatch": true})"));
  const Json accept = AskAbout(bob, "FRIEND_MATCH_ACCEPT", ann);
  EXPECT_TRUE(Holds(accept, R"({"canJoin": true})"));
  // Bob holds this seat, but ann's id still comes first. With the same order in both passes, the
  // two players are led to the same match.
  EXPECT_EQ(net::VerifyTicket(JsonView(accept)["roomPass"].String(), now, settings.ticketKey),
            net::FriendMatchSeat(bob.userId, ann.id, bob.id));

  // One at a time: the next invitation takes the first one's place.
  AskAbout(ann, "FRIEND_MATCH_REQUEST", cat);
  EXPECT_TRUE(Holds(Event(bob, "FRIEND_MATCH_GET"), R"({"pendingMatchList": [], "matchTimeList": []})"));
  EXPECT_TRUE(Holds(AskAbout(bob, "FRIEND_MATCH_ACCEPT", ann), R"({"canJoin": false})"));
  const Json waiting = Event(cat, "FRIEND_MATCH_GET");
  EXPECT_EQ(JsonView(waiting)["matchTimeList"].At(0)["id"].Int(), ann.id);
  EXPECT_EQ(JsonView(waiting)["pendingMatchList"].At(0)["ingameID"].Int(), ann.id);

  // Just over a minute outlives the invitation. Accepting it then gives an error, and it no longer
  // counts as pending for cat.
  now += std::chrono::seconds(61);
  EXPECT_TRUE(Holds(AskAbout(cat, "FRIEND_MATCH_ACCEPT", ann),
                    R"({"error": "invitation lapsed", "canJoin": false})"));
  EXPECT_TRUE(Holds(Event(cat, "FRIEND_CHECK_REQUEST"), R"({"hasPending": false})"));

  AskAbout(ann, "FRIEND_MATCH_REQUEST", cat);
  // The cancellation names no player, as ann has one invitation open at most.
  Event(ann, "FRIEND_MATCH_CANCEL");
  EXPECT_TRUE(Holds(AskAbout(cat, "FRIEND_MATCH_ACCEPT", ann), R"({"canJoin": false})"));
}

}  // namespace
}  // namespace gemward::server
