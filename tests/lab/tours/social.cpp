/*
 * Takes pictures of the profile, friends and inventory screens as signed-in players meet them.
 * Each tour adds clients to its own world without launching them, brings them to the main menu,
 * and then goes on by taps on node paths, waiting for a node before it relies on it. The friends
 * tour moves between two clients that share a backend, so its order matters: a request has to be
 * sent before it can be accepted, and accepted before an invitation can follow.
 */
#include "game/data/profile/game_save_manager.h"
#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

// The profile is reached through a static instance, so the client is put in use first; with two
// clients about, the id could otherwise be the wrong player's.
int IdOf(Client& client) {
  client.Use();
  return GameSaveManager::instance->playerProfile.playerInGameID;
}

void Yes(Client& client) {
  client.Tap(client.WaitFor("@Menu/Yes_Text"));
  client.world().Run(.5);
}

TOUR(profile) {
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  player.Tap("ProfileButton");
  player.WaitFor("PlayerProfile_View/Right/Tabs");
  tour.Shot(player, "view", 1.5);
  player.Tap("Right/Tabs/MilestoneTab");
  tour.Shot(player, "milestones", 1);
  player.Tap("Left/Title");
  player.WaitFor("AliasListPopup/Confirm");
  tour.Shot(player, "title_editor", 1);
  player.Back();
  player.WaitUntilGone("AliasListPopup/Confirm");
  player.Tap("Left/Rename");
  tour.Shot(player, "rename", 1);
}

// Two players: one asks, the other has a request, and then they are friends with an invitation waiting.
TOUR(friends) {
  // This player signs in first because the search below types in the id from their profile.
  Client& other = tour.world().AddClient({.launch = false});
  EnterMainMenu(other, "Bram");
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  player.Tap("FriendsButton");
  player.WaitFor("Friends_View/Content/Tabs");
  tour.Shot(player, "empty", 1.5);
  player.Tap("Content/Search");
  player.Tap(player.WaitFor("SearchFriendPopup/IdField"));
  player.Type(std::to_string(IdOf(other)));
  tour.Shot(player, "search", 1);
  player.Tap("SearchFriendPopup/SearchGroup/Search");
  player.WaitFor("PlayerDetailPopup/Left");
  tour.Shot(player, "stranger", 1);
  player.Tap("PlayerDetailPopup/Left");
  player.WaitFor("@Menu/Yes_Text");
  tour.Shot(player, "ask", 1);
  Yes(player);
  player.WaitFor("@Friend/RequestSent_text");
  tour.Shot(player, "asked", 1);
  player.Tap("@Menu/OK_Text");
  player.WaitUntilGone("PlayerDetailPopup/Left");
  player.world().Run(.3);
  player.Back();
  player.WaitUntilGone("SearchFriendPopup/IdField");
  player.Tap("Tabs/RequestsTab");
  tour.Shot(player, "requests", 1.5);
  // Leaves the friends view, which is opened again at the end, after the other player has
  // accepted.
  player.Back();

  other.Tap("FriendsButton");
  other.Tap("Tabs/PendingTab");
  other.WaitFor("Pending/Viewport/Content/friend_cell");
  tour.Shot(other, "received", 1.5);
  other.Tap("Pending/Viewport/Content/friend_cell/Confirm");
  Yes(other);
  other.WaitFor("@Friend/NowFriends_text");
  tour.Shot(other, "accepted", 1);
  other.Tap("@Menu/OK_Text");
  other.world().Run(.5);
  other.Tap("Tabs/FriendsTab");
  other.WaitFor("Friends/Viewport/Content/friend_cell");
  tour.Shot(other, "list", 1.5);
  other.Tap("Friends/Viewport/Content/friend_cell/Detail");
  tour.Shot(other, "friend", 1);
  // On a friend's details the left button leads to the deck panel, where on a stranger's it asked
  // for friendship. Nothing in the panel is tapped before the first player looks for the
  // invitation.
  other.Tap("PlayerDetailPopup/Left");
  other.WaitFor("SelectDeckPanel/Battle");
  tour.Shot(other, "deck_panel", 1.5);

  player.Tap("FriendsButton");
  player.Tap("Tabs/InvitationsTab");
  player.WaitFor("Invitations/Viewport/Content/friend_cell");
  tour.Shot(player, "invitations", 1.5);
  player.Tap("Tabs/OpponentsTab");
  tour.Shot(player, "opponents", 1);
}

TOUR(inventory) {
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  player.Tap("InventoryButton");
  player.WaitForScene("InventoryScene");
  player.WaitFor("Tabs/Items");
  tour.Shot(player, "items", 1.5);
  // The name serves as both the tab's node and the picture's name. Items is left out, as its
  // picture is taken above.
  for (const char* tab : {"Cosmetics", "CardBacks", "Emotes", "Voices", "Icons", "Characters"}) {
    player.Tap(std::string("Tabs/") + tab);
    tour.Shot(player, tab, 1.5);
  }
}

}  // namespace
}  // namespace gemward
