/*
 * Walks the title screen from an empty cache through the guest login, the account binding and the
 * lost connection, with a picture of each dialogue. The popups are mostly declined, so that one
 * client can go on to the next.
 */
#include "engine/assets/assets.h"
#include "game/online/platform/in_app_rating_popup.h"
#include "lab/tour.h"

namespace gemward {
namespace {

TOUR(title) {
  Client& player = tour.world().AddClient({.emptyCache = true});
  player.WaitFor("TouchToStart");
  tour.Shot(player, "touch_to_start", 1);
  player.Tap("ClearCache");
  tour.Shot(player, "clear_cache");
  player.Tap("ClearCacheQuestion/No");
  player.Tap("TouchButton");
  tour.Shot(player, "login");
  player.Tap("LoginPanel/Password");
  tour.Shot(player, "password_login");
  player.Tap("IDPasswordPopup/Close");
  player.Tap("LoginPanel/Guest");
  tour.Shot(player, "name");
  player.Tap("NameField");
  player.Type("Wanderer");
  player.Tap("NameDialog/OK");
  player.WaitFor("ConfirmDownload/Yes");
  tour.Shot(player, "download");
  // Declining the download leads back to the title, now with a guest account, for which the next
  // touch brings the reminder to bind it.
  player.Tap("ConfirmDownload/No");

  player.WaitFor("TouchToStart");
  player.Tap("TouchButton");
  tour.Shot(player, "bind_reminder");
  player.Tap("BindReminder/Yes");
  tour.Shot(player, "bind");
  player.Tap("LoginPanel/Password");
  player.Tap("PasswordSetupPopup/Yes");
  tour.Shot(player, "password_setup");
  player.Tap("PasswordSetupPopup/No");
  player.Tap("LoginPanel/Cancel");

  // Opened straight from its template, as nothing the player does here calls for it.
  Instantiate<InAppRatingPopup>(Assets::Get().FindTemplate("platform/RatingPopup"))->OpenMenu();
  tour.Shot(player, "rating");
  player.Tap("Star4");
  player.Tap("RatingPopup/No");

  // New connections are refused before the present ones are dropped; in the other order the client
  // could reconnect.
  player.connection().SetRefused(true);
  player.connection().DropAll();
  player.WaitFor("Disconnected");
  tour.Shot(player, "disconnected");

  Client& other = tour.world().AddClient();
  other.Tap("TouchButton");
  other.WaitFor("LoginPanel/Guest");
  other.connection().SetRefused(true);
  other.connection().DropAll();
  other.Tap("LoginPanel/Guest");
  other.WaitFor("ConnectionFailed/OK");
  tour.Shot(other, "connection_failed");
}

}  // namespace
}  // namespace gemward
