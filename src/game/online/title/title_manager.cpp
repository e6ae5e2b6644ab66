/*
 * Drives the title screen as a chain of backend requests, each started by the reply to the one
 * before: gate, entry, player record, name if needed, then the data requests side by side. One run
 * through the chain is a pass, numbered by pass_; replies carry the number they were asked under
 * and are dropped when it has changed. The bits of ready_ collect what has arrived, and
 * CheckIsAllDataReady leaves the scene once they are all set. A failure ends in
 * ShowConnectionFailed, and closing that dialog starts a fresh pass and allows a new tap.
 */
#include "game/online/title/title_manager.h"

#include "game/online/title/social_login.h"

#include "base/log.h"
#include "base/version.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/motion/animator.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/online/platform/flurry_manager.h"
#include "game/online/title/title_login_panel.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/input_dialogue_box.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/sound/sound_manager.h"
#include "game/ui/sound/ui_sound.h"
#include "services/services.h"

namespace gemward {
namespace {

// Holds the day on which the bind reminder last came up, so that it comes at most once a day.
constexpr char kBindReminderDay[] = "LastPopBindAc";
// The text is only compared for equality, so the order of its parts does not matter. Changing it
// makes a stored day differ, and the reminder can come once more.
constexpr char kDayFormat[] = "%m%d%Y";

// A token of "0" counts as signed out, just like an empty one.
bool IsSignedInToken(const std::string& token) { return !token.empty() && token != "0"; }

}  // namespace

REGISTER_TYPE(TitleManager);

void TitleManager::Describe(Binder& binder) {
  FIELDS(buttonsCanvasGroup, connectionFailedDialogue, updateAppDialogue, commonBlockPopup, confirmPopup,
         commonYesNoPopup, bindAcPopup, nameDialogTemplate, passwordSetupTemplate, enterIDPWTemplate,
         loginPanelTemplate, touchToStartImg, touchBtn, versionCode, playerIdText, disconnectPopup,
         disconnectText);
  OPTIONAL_FIELDS(bgm, bgCanvasAnimator, timeOutSecond, newsPage, appealPage);
  METHOD(StartButtonOnClick);
  METHOD(OnCloseConnectionPopupClicked);
  METHOD(OnUpdateAppOKClicked);
  METHOD(OnBindAcClicked);
  METHOD(GoToNextScene);
  METHOD(OnAnnouncementClicked);
  METHOD(OnClearCacheBtnClicked);
  METHOD(QuitApplication);
}

void TitleManager::Awake() {
  versionCode->SetText(Translate("Title/Version_text", Version()));
  connectionFailedDialogue->confirmButtonClicked.Add(this, &TitleManager::OnCloseConnectionPopupClicked);
  updateAppDialogue->confirmButtonClicked.Add(this, &TitleManager::OnUpdateAppOKClicked);
}

void TitleManager::Start() {
  // An id of -1 means that none is stored yet, and the label is left as it is.
  if (GameSaveManager::instance->GetMyGameID() != -1) {
    playerIdText->SetText(
        Translate("Title/PlayerId_text", GameSaveManager::instance->GetMyPlayerInGameIDString()));
  }
  if (bgm) SoundManager::instance->PlayBGM(bgm);
  // The backend may have connected before this scene began listening, so its state is also asked
  // for here. Otherwise the countdown starts, unless an earlier OnGameSparkAvailable(false)
  // already has one running.
  if (GameSparksManager::instance->GetAvaliable()) {
    OnGameSparkAvailable(true);
  } else if (timeOut_.IsDone()) {
    timeOut_ = StartRoutine(TimeOutCounter());
  }
  if (bgCanvasAnimator) bgCanvasAnimator->SetTrigger("Fade");
}

void TitleManager::OnEnable() {
  Services::Get().onBackendAvailable.Add(this, &TitleManager::OnGameSparkAvailable);
  Services::Get().onBackendUntrusted.Add(this, &TitleManager::OnServerUntrusted);
}

// Mirrors OnEnable, so a disabled title gets no backend events and enabling it again does not add
// the listeners twice.
void TitleManager::OnDisable() {
  Services::Get().onBackendAvailable.RemoveOwner(this);
  Services::Get().onBackendUntrusted.RemoveOwner(this);
}

// The game goes on trying, and connects once the player has trusted the certificate. The notice comes once;
// after it the banner says what is wrong and what to do, rather than that the game is connecting.
void TitleManager::OnServerUntrusted() {
  // Only the text changes here; TimeOutCounter is what brings the banner up.
  disconnectText->SetText(Translate("Title/DisconnectedUntrusted_text"));
  if (std::exchange(isUntrustedTold_, true)) return;
  ShowNotice(Translate("Title/Untrusted_text"), {}, Translate("Title/UntrustedTitle_text"));
}

// Stopping the old countdown first keeps at most one running. When the connection is lost, the tap
// controls go at once, but the banner waits for the countdown, so a short break does not flash it.
void TitleManager::OnGameSparkAvailable(bool isAvailable) {
  timeOut_.Stop();
  if (isAvailable) {
    disconnectPopup->SetActive(false);
  } else {
    timeOut_ = StartRoutine(TimeOutCounter());
  }
  touchToStartImg->SetActive(isAvailable);
  touchBtn->SetActive(isAvailable);
}

// OnGameSparkAvailable stops this routine when the backend connects. With a timeOutSecond of 5, a
// connection after 3 seconds means that the banner never shows.
Routine TitleManager::TimeOutCounter() {
  co_await Seconds(static_cast<float>(timeOutSecond));
  disconnectPopup->SetActive(true);
}

void TitleManager::StartButtonOnClick() {
  // Lets one tap through per pass, so a double tap cannot start two chains.
  // OnCloseConnectionPopupClicked allows the next one.
  if (!std::exchange(allowToTap_, false)) return;
  PlayUiSound("confirm");
  if (GameSparksManager::instance->GetAvaliable()) {
    ValidatePlayer();
  } else {
    ShowConnectionFailed();
  }
}

// A session that still has both a token and a user id skips the login panel; if either is missing,
// the player must sign in.
void TitleManager::ValidatePlayer() {
  const GameSparksManager& backend = *GameSparksManager::instance;
  if (IsSignedInToken(backend.authToken()) && !backend.userId().empty()) {
    GameSaveManager::instance->playerProfile.playerid = backend.userId();
    return CheckCanEnterGame();
  }
  // Stays set for the life of this object and keeps CheckIsAllDataReady from showing the bind
  // reminder to someone who has just been through the login panel.
  isNewAc_ = true;
  ShowLoginPanel();
}

// Created on demand, because TitleLoginPanel::Close destroys the node and a later login or binding
// then needs a new panel.
TitleLoginPanel& TitleManager::LoginPanel() {
  if (!loginPanel_) loginPanel_ = Instantiate<TitleLoginPanel>(loginPanelTemplate, buttonsCanvasGroup);
  return *loginPanel_;
}

void TitleManager::OnAccountSignedIn(bool success, const AuthenticationResponse& response) {
  // Checked before the general failure, as it gets its own text. The login panel stays open and
  // the pass goes on, so another way of signing in can be tried.
  if (!success && SocialLogin::IsRefusedAsUnavailable(response))
    return ShowNotice(Translate("Menu/SignInUnavailable_text"), {});
  if (!success) return ShowConnectionFailed();
  if (loginPanel_) loginPanel_->Close();
  GameSaveManager::instance->playerProfile.playerid = response.userId;
  CheckCanEnterGame();
}

void TitleManager::CheckCanEnterGame() {
  // Development builds skip the version, block and maintenance gate altogether.
  if (IsDevelopBuild()) return EnterGame();
  GameSparksManager::instance->GetEnterGameProperty(ThisPass(&TitleManager::GetEnterGamePropertyFinished));
}

void TitleManager::GetEnterGamePropertyFinished(bool success, JsonView data) {
  constexpr std::string_view kKeys[] = {"minVer", "isBlock", "maxBlockVersion", "isMaintain", "detailText"};
  // Every key must be present, even those that a given reply would not need: a reply without
  // detailText fails although isBlock is false.
  const bool isComplete = std::ranges::all_of(kKeys, [&data](std::string_view key) { return data.Has(key); });
  if (!success || !isComplete) {
    if (success) LogWarning("[TitleManager] The gate lacks a value");
    return ShowConnectionFailed();
  }
  // This is the desktop build: no record of a phone's platform applies to it.
  const int version = ConfigDataManager::instance->gameConfigData->currentGameVersion;
  // The minimum comes first, so an outdated build is told to update even while a block is on. With
  // minVer 130, version 120 gets the update dialog and 130 passes.
  if (version < data["minVer"].Int()) return updateAppDialogue->OpenMenu();
  // A block reaches versions up to and including maxBlockVersion. At 125, version 125 is blocked
  // while 126 enters, which lets a newer build in during a block.
  if (data["isBlock"].Bool() && version <= data["maxBlockVersion"].Int()) {
    const std::string detail = data["detailText"].String();
    commonBlockPopup->SetContent(
        data["isMaintain"].Bool() ? Translate("Menu/UnderMain_text") + "\n\n" + detail : detail);
    return commonBlockPopup->OpenMenu();
  }
  EnterGame();
}

void TitleManager::EnterGame() {
  const GameSparksManager& backend = *GameSparksManager::instance;
  GameSparksManager::instance->OnPlayerEnterGame(backend.authToken(), backend.deviceId(),
                                                 ThisPass(&TitleManager::OnPlayerEnterGameFinished));
}

void TitleManager::OnPlayerEnterGameFinished(bool success, JsonView) {
  if (!success) return ShowConnectionFailed();
  GameSparksManager::instance->GetPlayerInfo(ThisPass(&TitleManager::OnGetPlayerInfoFinished));
}

void TitleManager::OnGetPlayerInfoFinished(bool success, JsonView data) {
  if (!success) return ShowConnectionFailed();
  GameSaveManager& save = *GameSaveManager::instance;
  // Clears the save before the new record goes in, so nothing of a previously loaded account is
  // mixed with this one.
  save.ResetGameSave();
  if (!save.playerProfile.SetPlayerInfoByGSData(data, true)) {
    LogWarning("[TitleManager] The player record lacks a value");
    return ShowConnectionFailed();
  }
  save.SaveMyGameID(save.playerProfile.playerInGameID);
  playerIdText->SetText(Translate("Title/PlayerId_text", save.GetMyPlayerInGameIDString()));
  ready_.set(static_cast<size_t>(Ready::PlayerInfo));
  // A record without the key leaves the flag as it was.
  isBindedAc_ = data["IsBindedAc"].Bool(isBindedAc_);

  // Returns before any data is requested, so ready_ cannot fill up and the scene is not left. The
  // OK opens the appeal page and takes the tap controls away.
  if (data["isBanned"].Bool()) {
    return ShowNotice(Translate("Menu/AccountError_text"), [this] {
      Services::Get().web.OpenInBrowser(appealPage);
      touchToStartImg->SetActive(false);
      touchBtn->SetActive(false);
    });
  }
  if (!data.Has("isBanned") && data["player_displayname"].String().empty()) {
    FlurryManager::LogEventToBoth(FlurryManager::KEY_REG, {{"platform", "Guest"}});
    // Marks the name as pending: CheckIsAllDataReady does not leave while it is set, and
    // OnChangeUserNameFinished ignores answers once it is cleared.
    isChangingName_ = true;
    nameInputBox_ = Instantiate<InputDialogueBox>(nameDialogTemplate, buttonsCanvasGroup);
    nameInputBox_->onConfirmClicked = [this](const std::string& name) { OnNameInputConfirmed(name); };
    return nameInputBox_->Show(false);
  }
  GetDataFromGameSparks();
}

// The box stays open until the answer comes, so the player can confirm more than once and several
// requests may be under way.
void TitleManager::OnNameInputConfirmed(const std::string& name) {
  GameSparksManager::instance->ChangeDisplayName(name, ThisPass(&TitleManager::OnChangeUserNameFinished));
}

void TitleManager::OnChangeUserNameFinished(bool success, const std::string& newName) {
  // A second confirmation may have been answered already.
  if (!isChangingName_) return;
  if (!success) return ShowConnectionFailed();
  GameSaveManager::instance->SaveMyPlayerName(newName);
  // Must be cleared before the data is requested, or CheckIsAllDataReady would hold back even with
  // all the flags set.
  isChangingName_ = false;
  if (nameInputBox_) nameInputBox_->Close();
  GetDataFromGameSparks();
}

// Sends the requests without waiting in between, so the replies may come in any order. The loading
// display stays up until the scene is left, the reminder opens or a reply fails.
void TitleManager::GetDataFromGameSparks() {
  PopupManager::instance->ShowLoading();
  GameSparksManager& backend = *GameSparksManager::instance;
  using Request = void (GameSparksManager::*)(GameSparksManager::DataDone);
  // Ties each request to the flag it sets and the method that stores its reply. A new entry needs
  // its own value in Ready, because CheckIsAllDataReady waits for every bit.
  const struct {
    Request request;
    Ready flag;
    Store store;
  } kRequests[] = {
      {&GameSparksManager::GetPlayerDeckList, Ready::PlayerDeck, &TitleManager::StorePlayerDecks},
      {&GameSparksManager::GetSampleDecks, Ready::SampleDeck, &TitleManager::StoreSampleDecks},
      {&GameSparksManager::GetRankData, Ready::RankData, &TitleManager::StoreRankData},
      {&GameSparksManager::GetEXPData, Ready::EXPData, &TitleManager::StoreEXPData},
      {&GameSparksManager::GetBattleConfigData, Ready::BattleConfigData, &TitleManager::StoreBattleConfig},
      {&GameSparksManager::CheckCanMatching, Ready::CheckCanMatching, &TitleManager::StoreMatchingWindow},
      {&GameSparksManager::GetNotificationSetting, Ready::NotificationSetting,
       &TitleManager::StoreNotificationSetting},
      {&GameSparksManager::GetAliasDict, Ready::AliasData, &TitleManager::StoreAliasData},
  };
  // `flag` and `store` are copied into the callback, since the table is local and gone once this
  // method returns.
  for (const auto& [request, flag, store] : kRequests) {
    (backend.*request)({this, [this, flag, store, pass = pass_](bool success, JsonView data) {
                          if (pass == pass_) OnDataReply(flag, store, success, data);
                        }});
  }
  const Language language = Localization::Get().language();
  // The backend already has this language, so no request is needed and the flag is set directly.
  // The check is left to the data replies.
  if (GameSaveManager::instance->playerProfile.langCode == LanguageCode(language)) {
    ready_.set(static_cast<size_t>(Ready::Language));
    return;
  }
  // A language that was not stored is no reason to stop.
  backend.SetLanguage(language, {this, [this, pass = pass_](bool) {
                                   if (pass != pass_) return;
                                   ready_.set(static_cast<size_t>(Ready::Language));
                                   CheckIsAllDataReady();
                                 }});
}

void TitleManager::OnDataReply(Ready flag, Store store, bool success, JsonView data) {
  // The store method runs only on a successful reply, and its false counts as a failure too. The
  // flag then stays unset, so other replies of the same pass can still arrive without completing
  // the set.
  if (!success || !(this->*store)(data)) {
    if (success) LogWarning("[TitleManager] A reply lacks a value");
    // The loading display must go first, or it would stay up along with the failure dialog.
    PopupManager::instance->DismissLoading();
    return ShowConnectionFailed();
  }
  ready_.set(static_cast<size_t>(flag));
  CheckIsAllDataReady();
}

void TitleManager::CheckIsAllDataReady() {
  // Runs after each data reply and after the language answer; only the call that finds the last
  // bit set gets past here.
  if (!ready_.all() || isChangingName_) return;
  // Both the score and the rank table have arrived.
  GameSaveManager::instance->playerProfile.UpdatePlayerRank();
  const std::string today = Clock::Get().LocalDate(kDayFormat);
  // The reminder is skipped for a bound account, after a login in this session, in development
  // builds and when it has already come up today.
  if (isBindedAc_ || isNewAc_ || IsDevelopBuild() || Preferences::Get().GetString(kBindReminderDay) == today)
    return GoToNextScene();
  PopupManager::instance->DismissLoading();
  // Stored before the popup opens, so the reminder counts as shown even if the player quits
  // without answering.
  Preferences::Get().SetString(kBindReminderDay, today);
  bindAcPopup->SetYesButtonAction([this] {
    bindAcPopup->CloseMenu();
    OnBindAcClicked();
  });
  bindAcPopup->SetNoButtonAction([this] {
    bindAcPopup->CloseMenu();
    GoToNextScene();
  });
  bindAcPopup->OpenMenu();
  // Ends the pass while the reminder is open: the flags are cleared, late replies are dropped, and
  // a tap can start again.
  OnCloseConnectionPopupClicked();
}

// Starts a new pass. Raising pass_ cuts off replies still under way, and clearing ready_ makes the
// next pass collect everything anew, so neither step can be left out.
void TitleManager::OnCloseConnectionPopupClicked() {
  ++pass_;
  isChangingName_ = false;
  ready_.reset();
  allowToTap_ = true;
  connectionFailedDialogue->CloseMenu();
}

// The pass itself goes on until the dialog is confirmed; only then does
// OnCloseConnectionPopupClicked raise pass_ and allow a tap.
void TitleManager::ShowConnectionFailed() {
  // A name that could not be stored is asked for again in the next pass.
  if (nameInputBox_) nameInputBox_->Close();
  connectionFailedDialogue->SetToTop();
  connectionFailedDialogue->OpenMenu();
}

void TitleManager::OnUpdateAppOKClicked() { ConfigDataManager::instance->GoToStorePage(); }

void TitleManager::GoToNextScene() {
  // Needed here as well, because the bind reminder and its notices are reached with the loading
  // display already dismissed.
  PopupManager::instance->ShowLoading();
  SceneLoader::instance->LoadScene(kDownloadScene,
                                   {.loadingMode = LoadingMode::Short, .resetLoadedResource = false});
}

// The dialog is shared with the cache notice, which sets it up differently, so each property is
// set again on every call. Close button and back are off, which leaves OK as the way out, so
// `onOk` is not skipped.
void TitleManager::ShowNotice(const std::string& text, Action onOk, const std::string& header) {
  confirmPopup->titlePart->SetActive(!header.empty());
  confirmPopup->SetHeader(header);
  confirmPopup->closeButton->SetActive(false);
  confirmPopup->canBeClosedByBack = false;
  confirmPopup->SetContent(text);
  confirmPopup->SetOKButtonAction([this, onOk] {
    // Closes before running `onOk`, so that an action which opens a new notice on this same dialog
    // does not have it closed straight away.
    confirmPopup->CloseMenu();
    if (onOk) onOk();
  });
  confirmPopup->SetToTop();
  confirmPopup->OpenMenu();
}

void TitleManager::ShowBindResult(const std::string& text) {
  ShowNotice(text, [this] { GoToNextScene(); });
}

void TitleManager::OnClearCacheBtnClicked() {
  commonYesNoPopup->SetHeader({});
  commonYesNoPopup->SetContent(Translate("Menu/ClearCacheDesc_Text"));
  // The cache is cleared only after a yes; the result then appears on the shared one-button
  // dialog.
  commonYesNoPopup->SetYesButtonAction([this] {
    commonYesNoPopup->CloseMenu();
    const bool cleared = AssetBundleManager::ClearCache();
    confirmPopup->titlePart->SetActive(false);
    // Unlike ShowNotice, nothing depends on the OK here, so the close button and back are allowed.
    confirmPopup->closeButton->SetActive(true);
    confirmPopup->canBeClosedByBack = true;
    confirmPopup->SetContent(Translate(cleared ? "Menu/ClearCacheSucess_Text" : "Menu/ClearCacheFail_Text"));
    // Replaces the action of an earlier notice, which would otherwise run again on this OK and
    // could, for example, leave the scene.
    confirmPopup->SetOKButtonAction([this] { confirmPopup->CloseMenu(); });
    confirmPopup->SetToTop();
    confirmPopup->OpenMenu();
  });
  commonYesNoPopup->OpenMenu();
}

void TitleManager::OnAnnouncementClicked() {
  PopupManager::instance->OpenWebView(newsPage, buttonsCanvasGroup, Translate("Menu/Announment_Text"));
}

void TitleManager::QuitApplication() { App::Get().Quit(); }

}  // namespace gemward
