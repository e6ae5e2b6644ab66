/*
 * Takes pictures of the download, with its question, progress and error, and of the loading screen
 * in its several states. Both walks start from a client added without a launch, for which the
 * loader is instantiated and the download scene loaded by hand.
 */
#include "engine/assets/assets.h"
#include "engine/assets/localization.h"
#include "engine/scene/scenes.h"
#include "game/data/scenes/loading_scene_mgr.h"
#include "game/data/scenes/scene_loader.h"
#include "lab/tour.h"

namespace gemward {
namespace {

constexpr size_t kSlowBytesPerStep = 2000;

Client& StartWithoutTitle(Tour& tour, bool emptyCache) {
  Client& player = tour.world().AddClient({.emptyCache = emptyCache, .launch = false});
  Instantiate(Assets::Get().FindTemplate("managers/loader"));
  Scenes::Get().Load(kDownloadScene);
  return player;
}

TOUR(download) {
  Client& player = StartWithoutTitle(tour, true);
  player.WaitFor("ConfirmDownload");
  tour.Shot(player, "confirm");
  // Set before the download is confirmed, so that it is slow from its first byte and the progress
  // can be pictured.
  player.connection().SetDownloadBytesPerStep(kSlowBytesPerStep);
  player.Tap("ConfirmDownload/Yes");
  tour.Shot(player, "progress", 2);
  player.connection().SetStalled(true);
  player.WaitFor("DownloadError");
  tour.Shot(player, "error");
}

TOUR(loading) {
  Client& player = StartWithoutTitle(tour, false);
  player.WaitFor("LoadingScreen");
  tour.Shot(player, "charging", 1.1);
  // The loader gives up first, because the steps below set the loading screen's states by hand.
  SceneLoader::instance->GiveUp();
  LoadingSceneMgr& screen = *LoadingSceneMgr::instance;
  screen.ShowLoadingScreen(false);
  screen.SetLoadingText(Translate("LoadingScene/LoadingBattle_Text"));
  screen.StartRoutine(screen.LoadLoadingScreenImage());
  tour.Shot(player, "battle");
  screen.SetLoadFailPopup(false);
  tour.Shot(player, "failed");
  player.Tap("LoadFailPopup/OK");
  tour.Shot(player, "back_to_title");
}

}  // namespace
}  // namespace gemward
