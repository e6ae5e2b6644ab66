#include <SQLiteCpp/Database.h>
#include <gmock/gmock.h>

#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/menus/friends/friends_view.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/room_launcher.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

int IdOf(Client& client) {
  client.Use();
  return GameSaveManager::instance->playerProfile.playerInGameID;
}

void OpenFriends(Client& client) {
  client.Tap("FriendsButton");
  client.WaitFor("Friends_View/Content/Tabs");
  client.world().Run(1);
}

// Answers Yes to the question that an action asks.
void Confirm(Client& client) {
  client.Tap(client.WaitFor("@Menu/Yes_Text"));
  client.world().Run(.5);
}

// Reads the answer that the server gave, which puts the player's card away.
void Acknowledge(Client& client, const std::string& term) {
  client.WaitFor("@" + term);
  client.Tap("@Menu/OK_Text");
  client.world().Run(.5);
}

void FindById(Client& client, int id) {
  client.Tap("Content/Search");
  client.Tap(client.WaitFor("SearchFriendPopup/IdField"));
  client.Type(std::to_string(id));
  client.Tap("SearchFriendPopup/SearchGroup/Search");
  client.WaitFor("PlayerDetailPopup/Left");
  client.world().Run(.5);
}

// From the player's friends view: finds the other by id, asks them from their card, and leaves the search.
void AskFromTheCard(Client& client, int id, std::string_view name) {
  FindById(client, id);
  EXPECT_EQ(client.TextOf("PlayerDetailPopup/Name"), name);
  client.Tap("PlayerDetailPopup/Left");
  Confirm(client);
  Acknowledge(client, "Friend/RequestSent_text");
  client.WaitUntilGone("PlayerDetailPopup/Left");
  client.world().Run(.3);
  client.Back();
  client.WaitUntilGone("SearchFriendPopup/IdField");
}

class FriendsTest : public testing::Test {
 protected:
  World world{{.lastingAccounts = true}};
  Client& ann = world.AddClient({.launch = false});
  Client& bram = world.AddClient({.launch = false});

  void SetUp() override {
    EnterMainMenu(ann, "Ann");
    EnterMainMenu(bram, "Bram");
  }

  // Ann finds Bram by his id and asks him; he accepts on his tab of requests received.
  void BecomeFriends() {
    OpenFriends(ann);
    AskFromTheCard(ann, IdOf(bram), "Bram");
    ann.world().Run(1);

    OpenFriends(bram);
    bram.Tap("Tabs/PendingTab");
    bram.Tap(bram.WaitFor("Pending/Viewport/Content/friend_cell/Confirm"));
    Confirm(bram);
    Acknowledge(bram, "Friend/NowFriends_text");
    EXPECT_FALSE(bram.Shows("Tabs/PendingTab/Notice"));
    EXPECT_TRUE(bram.Shows("Pending/Empty"));
    bram.Tap("Tabs/FriendsTab");
    bram.WaitFor("Friends/Viewport/Content/friend_cell");
    EXPECT_EQ(bram.TextOf("Friends/Viewport/Content/friend_cell/Name"), "Ann");
  }
};

TEST_F(FriendsTest, FriendsMadeByIdMeetInTheirOwnMatchAndNobodyElseGetsIn) {
  BecomeFriends();

  // Ann invites from her list, loaded again as she comes back to it, and Bram accepts from his invitations;
  // both choose a deck and press Battle.
  ann.Tap("Tabs/RequestsTab");
  ann.world().Run(.5);
  ann.Tap("Tabs/FriendsTab");
  ann.world().Run(1);
  EXPECT_FALSE(bram.Shows("Tabs/InvitationsTab/Notice"));
  ann.Tap(ann.WaitFor("Friends/Viewport/Content/friend_cell/Confirm"));
  ann.WaitFor("SelectDeckPanel/Battle");
  // The server's word of the invitation marks the tab of Bram's open view.
  bram.WaitFor("Tabs/InvitationsTab/Notice");
  bram.Tap("Tabs/InvitationsTab");
  bram.Tap(bram.WaitFor("Invitations/Viewport/Content/friend_cell/Confirm"));
  bram.WaitFor("SelectDeckPanel/Battle");
  for (Client* client : {&ann, &bram}) {
    client->world().Run(1);
    client->Tap("SelectDeckPanel/Deck1");
    client->Tap("SelectDeckPanel/Battle");
    // Until the other comes, the overlay says whom it waits for: the one friend, not any opponent.
    if (client == &ann) {
      ann.WaitFor("@MainScene/WaitingForFriend_Text");
      EXPECT_FALSE(ann.Shows("@MainScene/Searching_Text"));
    }
  }
  for (Client* client : {&ann, &bram}) client->WaitForScene(kGameScene);
  std::string room;
  for (Client* client : {&ann, &bram}) {
    client->Use();
    EXPECT_EQ(GameRoomManager::instance->roomGameMode, GameRoomManager::GameMode::FriendMatch);
    room = Services::Get().rooms().room()->name;
  }

  // A third player who knows both ids searches for their room, and is refused it.
  Client& eve = world.AddClient({.launch = false});
  EnterMainMenu(eve, "Eve");
  const int annId = IdOf(ann);
  const int bramId = IdOf(bram);
  eve.Use();
  world.RunUntil([] { return RoomLauncher::instance->isConnectedToMaster; }, "Eve's rooms");
  RoomLauncher::instance->JoinRandomRoom(BattleMode::FriendMatch, annId, bramId, 0, true);
  world.Run(2);
  eve.Use();
  EXPECT_FALSE(Services::Get().rooms().isInRoom());
  ann.Use();
  EXPECT_EQ(Services::Get().rooms().room()->playerCount(), 2);

  // The match is played to its result, and the server holds it once for each of them.
  world.RunUntil([] { return GameSceneMgr::instance && GameSceneMgr::instance->IsIdle(); }, "the match");
  GameSceneMgr::instance->ApplyConceal(true);
  for (Client* client : {&ann, &bram})
    world.RunUntil(
        [client] {
          client->Use();
          return GameSceneMgr::instance->finalResult.has_value();
        },
        "the result");
  world.Run(5);
  SQLite::Database database((world.folder() / "server" / "accounts.db").string(), SQLite::OPEN_READONLY);
  for (Client* client : {&ann, &bram}) {
    SQLite::Statement query(database,
                            "SELECT count(*), count(NULLIF(reply, '')), min(mode), min(game_id) FROM matches "
                            "WHERE account = ?");
    query.bind(1, IdOf(*client));
    ASSERT_TRUE(query.executeStep());
    EXPECT_EQ(query.getColumn(0).getInt(), 1);
    EXPECT_EQ(query.getColumn(1).getInt(), 1);
    EXPECT_EQ(query.getColumn(2).getInt(), 3);
    EXPECT_EQ(query.getColumn(3).getString(), room);
  }
}

// The own id opens the own card, which its close button puts away, and asks the server nothing; an unknown id
// is answered so; a request that its sender has withdrawn cannot be accepted, and its row goes.
TEST_F(FriendsTest, TheOwnIdAStrangersIdAndAWithdrawnRequestAreHandledAsTheServerSays) {
  OpenFriends(ann);
  ann.Tap("Content/Search");
  const auto search = [&](int id) {
    ann.Tap(ann.WaitFor("SearchFriendPopup/IdField"));
    ann.Type(std::to_string(id));
    ann.Tap("SearchFriendPopup/SearchGroup/Search");
    ann.world().Run(1);
  };
  search(987654321);
  ann.WaitFor("@Friend/NoSuchPlayer_text");
  ann.Tap("@Menu/OK_Text");
  ann.world().Run(.5);
  ann.Tap("SearchFriendPopup/IdField");
  ann.Type(std::string(9, '\b'));
  search(IdOf(ann));
  EXPECT_EQ(ann.TextOf("PlayerDetailPopup/Name"), "Ann");
  EXPECT_FALSE(ann.Shows("PlayerDetailPopup/Left"));
  EXPECT_FALSE(ann.Shows("PlayerDetailPopup/Right"));
  // Its close button puts the card away, back to the search.
  ann.Tap("PlayerDetailPopup/Card/Close");
  ann.WaitUntilGone("PlayerDetailPopup/Name");
  EXPECT_TRUE(ann.Shows("SearchFriendPopup/IdField"));

  const int bramId = IdOf(bram);
  ann.Use();
  std::optional<bool> sent;
  GameSparksManager::instance->SendFriendRequest(
      bramId, {GameSparksManager::instance.get(), [&](bool success, JsonView) { sent = success; }});
  world.RunUntil([&] { return sent.has_value(); }, "the request");
  EXPECT_TRUE(*sent);
  OpenFriends(bram);
  bram.Tap("Tabs/PendingTab");
  bram.WaitFor("Pending/Viewport/Content/friend_cell/Confirm");
  ann.Use();
  GameSparksManager::instance->CancelFriendRequest(bramId, {});
  world.Run(1);
  bram.Tap("Pending/Viewport/Content/friend_cell/Confirm");
  Confirm(bram);
  bram.WaitFor("@Friend/RequestWithdrawn_text");
  bram.Tap("@Menu/OK_Text");
  bram.WaitUntilGone("Pending/Viewport/Content/friend_cell");
}

// A request withdrawn while the other player accepts it is told as the friendship that it became, not as a
// request that has gone.
TEST_F(FriendsTest, ARequestWithdrawnAsItIsAcceptedSaysThatThePlayersAreFriends) {
  OpenFriends(ann);
  AskFromTheCard(ann, IdOf(bram), "Bram");
  ann.Tap("Tabs/RequestsTab");
  ann.Tap(ann.WaitFor("Requests/Viewport/Content/friend_cell/Delete"));

  // Asked whether to withdraw it, Ann has not answered when Bram accepts.
  const int annId = IdOf(ann);
  bram.Use();
  std::optional<bool> accepted;
  GameSparksManager::instance->AcceptFriendRequest(
      annId, {GameSparksManager::instance.get(), [&](bool success, JsonView data) {
                accepted = success;
                if (!success) ADD_FAILURE() << ToText(data.json());
              }});
  world.RunUntil([&] { return accepted.has_value(); }, "the answer");
  EXPECT_TRUE(*accepted);
  Confirm(ann);
  Acknowledge(ann, "Friend/NowFriends_text");
  ann.Tap("Tabs/FriendsTab");
  ann.WaitFor("Friends/Viewport/Content/friend_cell");
  EXPECT_EQ(ann.TextOf("Friends/Viewport/Content/friend_cell/Name"), "Bram");
}

// Each answer is told, and the card and the lists follow it without a reload: Ann's request shows on her
// Sent tab at once, and when Bram asks her back they are friends, with no request left on either of his
// tabs.
TEST_F(FriendsTest, EachAnswerIsToldAndTheCardAndTheListsFollowIt) {
  OpenFriends(ann);
  ann.Tap("Tabs/RequestsTab");
  ann.world().Run(1);
  const int bramId = IdOf(bram);
  FindById(ann, bramId);
  ann.Tap("PlayerDetailPopup/Left");
  Confirm(ann);
  ann.WaitFor("@Friend/RequestSent_text");
  EXPECT_EQ(ann.TextOf("PlayerDetailPopup/Left"), "Withdraw");
  EXPECT_EQ(ann.TextOf("Requests/Viewport/Content/friend_cell/Name"), "Bram");
  Acknowledge(ann, "Friend/RequestSent_text");
  ann.WaitUntilGone("PlayerDetailPopup/Left");
  ann.Back();
  ann.WaitUntilGone("SearchFriendPopup/IdField");

  OpenFriends(bram);
  EXPECT_TRUE(bram.Shows("Tabs/PendingTab/Notice"));
  FindById(bram, IdOf(ann));
  EXPECT_EQ(bram.TextOf("PlayerDetailPopup/Left"), "Accept");
  bram.Tap("PlayerDetailPopup/Left");
  Confirm(bram);
  bram.WaitFor("@Friend/NowFriends_text");
  EXPECT_EQ(bram.TextOf("PlayerDetailPopup/Left"), "Invite");
  EXPECT_FALSE(bram.Shows("Tabs/PendingTab/Notice"));
  Acknowledge(bram, "Friend/NowFriends_text");
  bram.WaitUntilGone("PlayerDetailPopup/Left");
  bram.Back();
  bram.WaitUntilGone("SearchFriendPopup/IdField");
  bram.Tap("Tabs/PendingTab");
  bram.WaitFor("Pending/Empty");
  EXPECT_FALSE(bram.Shows("Pending/Viewport/Content/friend_cell"));

  // Ann's lists, loaded again as she goes to them, have him as a friend and no longer as asked.
  ann.Tap("Tabs/FriendsTab");
  ann.WaitFor("Friends/Viewport/Content/friend_cell");
  ann.Tap("Tabs/RequestsTab");
  ann.WaitUntilGone("Requests/Viewport/Content/friend_cell");
}

// A player with a pointer alone leaves the search as the back key does: by its close button, or by a tap
// beside its box.
TEST_F(FriendsTest, TheSearchClosesByItsButtonAndByATapBesideIt) {
  OpenFriends(ann);
  for (const char* way : {"SearchFriendPopup/Box/Close", "SearchFriendPopup/Shade"}) {
    ann.Tap("Content/Search");
    ann.WaitFor("SearchFriendPopup/IdField");
    ann.world().Run(.5);
    ann.Tap(way);
    ann.WaitUntilGone("SearchFriendPopup/IdField");
    ann.world().Run(.5);
    EXPECT_TRUE(ann.Shows("Friends_View/Content/Tabs")) << way;
  }
}

// The tab of requests sent follows the answer while it stays open: the accepted request goes from it, and
// the new friend is on the friend list, with no tap of the sender's.
TEST_F(FriendsTest, AnAcceptedRequestLeavesTheOpenTabOfRequestsSent) {
  OpenFriends(ann);
  ann.Tap("Tabs/RequestsTab");
  ann.world().Run(1);
  AskFromTheCard(ann, IdOf(bram), "Bram");
  ann.WaitFor("Requests/Viewport/Content/friend_cell");

  OpenFriends(bram);
  bram.Tap("Tabs/PendingTab");
  bram.Tap(bram.WaitFor("Pending/Viewport/Content/friend_cell/Confirm"));
  Confirm(bram);
  Acknowledge(bram, "Friend/NowFriends_text");

  world.Run(2);
  EXPECT_FALSE(ann.Shows("Requests/Viewport/Content/friend_cell"));
  EXPECT_TRUE(ann.Shows("Requests/Empty"));
  ann.Tap("Tabs/FriendsTab");
  ann.WaitFor("Friends/Viewport/Content/friend_cell");
  EXPECT_EQ(ann.TextOf("Friends/Viewport/Content/friend_cell/Name"), "Bram");
}

}  // namespace
}  // namespace gemward
