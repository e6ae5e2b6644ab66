/*
 * Decides whether the client must return to the title and carries that return out.
 * CheckNeedToBackTitle waits for the bundle check, then for the backend's configuration, and
 * compares the latter with what SetBattleConfig stored. Its verdict reaches the player through a
 * popup whose button leaves the room and loads the title. The same popup serves a failed check for
 * multiple logins, and backTitlePopup_ keeps a second one from opening over it. The yes/no popup
 * and the store link stand apart from this flow.
 */
#include "engine/assets/localization.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {

namespace {

using BackTitleReason = ConfigDataManager::BackTitleReason;

// A multiple login gets two lines, the cause and then the general sentence. An update has a text
// of its own, and None gets the general sentence alone.
std::string Explanation(BackTitleReason reason) {
  if (reason == BackTitleReason::Update) return Translate("Menu/HaveUpdate_text");
  const std::string backToTitle = Translate("Menu/BackTitle_text");
  return reason == BackTitleReason::MultiLogin ? Translate("Menu/MultiLogin_text") + "\n" + backToTitle
                                               : backToTitle;
}

}  // namespace

Routine ConfigDataManager::CheckNeedToBackTitle(std::function<void(bool, BackTitleReason)> callback) {
  bool hasNewContent = false;
  co_await AssetBundleManager::instance->CheckHasNewContentToDownload(
      [&](bool hasNew, bool) { hasNewContent = hasNew; });

  // Shared, since the reply may come after this routine has been stopped.
  const auto reply = std::make_shared<std::optional<Json>>();
  // A failure stores an empty Json instead of leaving the optional unset. The wait below therefore
  // ends either way, and the missing version then marks the failure.
  GameSparksManager::instance->GetServerConfigData(
      {}, {this, [reply](bool success, JsonView data) { *reply = success ? data.json() : Json(); }});
  co_await Until([reply] { return reply->has_value(); });

  const JsonView config = **reply;
  const std::optional<int> serverVersion = config["snapshotVersion"].AsInt();
  // None makes the popup show the general text, since nothing is known here about an update.
  if (!serverVersion) co_return callback(true, BackTitleReason::None);
  // Only a higher version on the server counts, but any difference in the suffix does. With 5
  // stored, a 6 asks for a return, while a 4 does so only if the suffixes differ.
  const bool hasChanged =
      snapshotVersion < *serverVersion || assetBundleSuffix != config["assetBundleSuffix"].String();
  // The reason is Update even when no return is needed, so a callback must look at the flag first.
  callback(hasNewContent || hasChanged, BackTitleReason::Update);
}

void ConfigDataManager::CheckAndShowBackTitle(Action onNotNeeded) {
  // The verdict comes through a routine, so work that depends on it belongs in onNotNeeded, which
  // is not called when the popup opens.
  StartRoutine(CheckNeedToBackTitle([this, onNotNeeded](bool isNeeded, BackTitleReason reason) {
    if (isNeeded) return ShowBackTitlePopup(reason);
    if (onNotNeeded) onNotNeeded();
  }));
}

void ConfigDataManager::CheckHaveMultipleLogin(std::function<void(bool)> callback) {
  GameSparksManager::instance->CheckMultiLogin({this, [this, callback](bool success, JsonView data) {
                                                  if (!success)
                                                    return ShowBackTitlePopup(BackTitleReason::None);
                                                  callback(data["isMultipleLogin"].Bool());
                                                }});
}

void ConfigDataManager::ShowBackTitlePopup(BackTitleReason reason) {
  // A second call leaves the open popup as it is, with the reason it was first given.
  if (backTitlePopup_) return;
  *BackButtonManager::isBlocked = true;
  Common::ReleaseInput();
  // A scene change that is under way must not take the only way on with it.
  backTitlePopup_ = Instantiate(confirmUpdatePopup_, node());
  ConfirmPopupMenu& popup = *backTitlePopup_->GetInChildren<ConfirmPopupMenu>();
  popup.SetContent(Explanation(reason));
  popup.confirmButtonClicked.Add(this, [this] {
    backTitlePopup_->Destroy();
    Services::Get().rooms().Disconnect();
    SceneLoader::instance->ReturnToTitle();
    *BackButtonManager::isBlocked = false;
  });
  popup.OpenMenu();
}

Ref<YesNoPopupMenu> ConfigDataManager::ShowOverlayYesNoPopup(const std::string& message, Action onYes,
                                                             Action onNo) {
  Ref<YesNoPopupMenu> popup = Instantiate(yesNoPopup_).GetInChildren<YesNoPopupMenu>();
  // Builds a handler that closes the popup before it runs the action; an empty action just closes.
  // The captures are copies because the handler outlives this call.
  const auto closeThen = [popup](Action action) {
    return [popup, action] {
      popup->CloseMenu();
      if (action) action();
    };
  };
  popup->yesButtonText->SetTerm("MainScene/RequestBotBattle_Yes");
  popup->noButtonText->SetTerm("MainScene/RequestBotBattle_No");
  popup->SetContent(message);
  popup->yesButtonClicked.Add(popup, closeThen(onYes));
  popup->noButtonClicked.Add(popup, closeThen(onNo));
  // Closing the popup counts as a "no", so onNo runs for both buttons.
  popup->closeButtonClicked.Add(popup, closeThen(onNo));
  popup->OpenMenu();
  return popup;
}

void ConfigDataManager::GoToStorePage() const {
  if (!storePage_.empty()) Services::Get().web.OpenInBrowser(storePage_);
}

}  // namespace gemward
