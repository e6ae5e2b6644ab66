// Binding the account to another login, logging out, and a login of the account elsewhere.

#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "engine/widgets/button.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/main/setting_menu.h"
#include "game/menus/rewards/missions/mission_records.h"
#include "game/menus/story/story_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/facebook_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/online/platform/platform_service_manager.h"
#include "game/online/title/social_login.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {

namespace {

constexpr char kSwitchError[] = "errorOnSwitch";

void ShowResult(const std::string& text) {
  PopupManager::instance->CreateConfirmPopup(nullptr, text, false, {}, true, true)->OpenMenu();
}

}  // namespace

// Builds the panel anew on each press, so its buttons show bindedList as it stands at that moment.
// A reply to RefreshBoundKinds that arrives while the panel is open changes the list but not these
// buttons; the next press picks it up.
void MainSceneMgr::OnBindAccountClicked() {
  if (loginPanel) loginPanel->Destroy();
  loginPanel = &Instantiate(bindPanelTemplate, dialogueCanvas);
  loginPanel->name = "BindPanel";
  // Each name is also the name of the button's node in the panel template, so a name changed here
  // must be changed there too, or Find will not reach the button.
  const std::pair<const char*, void (MainSceneMgr::*)()> choices[] = {
      {"Facebook", &MainSceneMgr::BindFacebook},
      {"Platform", &MainSceneMgr::BindPlatform},
      {"Apple", &MainSceneMgr::BindApple},
      {"Steam", &MainSceneMgr::BindSteam}};
  for (const auto& [name, bind] : choices) {
    const Ref<Button> button = loginPanel->Find(name)->Get<Button>();
    // A kind that is bound already is offered no more.
    const std::string code = name == std::string_view("Facebook")   ? "FB"
                             : name == std::string_view("Platform") ? Common::LOGIN_PLATFORM_SHORTNAME
                             : name == std::string_view("Apple")    ? "AP"
                                                                    : "ST";
    // With bindedList holding "FB" and "AP", the Facebook and Apple buttons count 1 and are
    // switched off, while Platform and Steam count 0 and can be pressed. The codes repeat those
    // given to Bind below, so the two places must agree.
    button->interactable = std::ranges::count(bindedList, code) == 0;
    button->onClick.Add(this, bind);
  }
  for (const Ref<Node>& closer : {loginPanel->Find("Shade"), loginPanel->Find("Close")}) {
    closer->Get<Button>()->onClick.Add(this, [this] {
      if (loginPanel) loginPanel->Destroy();
    });
  }
}

// The last value marks Facebook, which has result texts of its own and a narrower test for a login
// that is already taken.
void MainSceneMgr::BindFacebook() { Bind({"FB", "Facebook", "Facebook", true}); }
void MainSceneMgr::BindPlatform() {
  Bind({Common::LOGIN_PLATFORM_SHORTNAME, Common::LOGIN_PLATFORM_NAME, Common::LOGIN_PLATFORM_NAME});
}
void MainSceneMgr::BindApple() { Bind({"AP", "Apple", "Apple SignIn"}); }
void MainSceneMgr::BindSteam() { Bind({"ST", "Steam ID", "Steam ID SignIn"}); }

// Facebook and the platform service sign in here first and hand the identity to the backend; for
// Apple and Steam the backend call does both and reports a failed sign-in through its last
// callback. The loading cover raised at the start is lowered by signInFailed or by FinishBinding,
// so a new branch must end in one of them.
void MainSceneMgr::Bind(LoginKind kind) {
  PopupManager::instance->ShowLoading();
  GameSparksManager& backend = *GameSparksManager::instance;
  // The kind is captured by value, since the reply can come after this call has returned and its
  // parameter is gone.
  const GameSparksManager::AuthDone connected{
      this, [this, kind](bool success, const AuthenticationResponse& reply) {
        FinishBinding(kind, success, reply.errors, reply.authToken);
      }};
  const auto signInFailed = [this, kind] {
    PopupManager::instance->DismissLoading();
    if (loginPanel) loginPanel->Destroy();
    ShowResult(SocialLogin::FailedText(kind.isFacebook ? "Facebook" : kind.name));
  };
  // A code that none of the tests names falls through to Steam, so a new kind needs a branch ahead
  // of the last one.
  if (kind.code == "FB") {
    FacebookManager::Login(
        {this, [&backend, connected, signInFailed](bool success, const SocialIdentity& identity) {
           if (!success) return signInFailed();
           backend.LoginOrBindFacebook(identity.userId, identity.credential, true, connected);
         }});
  } else if (kind.code == Common::LOGIN_PLATFORM_SHORTNAME) {
    PlatformServiceManager::LoginGooglePlay({this,
                                             [&backend, connected](const SocialIdentity& identity) {
                                               backend.LoginOrBindGooglePlay(identity.credential,
                                                                             identity.userId, true, connected,
                                                                             identity.userName);
                                             }},
                                            {this, signInFailed});
  } else if (kind.code == "AP") {
    backend.LoginOrBindAppleSignIn(true, connected,
                                   {this, [signInFailed](const std::string&) { signInFailed(); }});
  } else {
    backend.LoginOrBindSteamSignIn(true, connected,
                                   {this, [signInFailed](const std::string&) { signInFailed(); }});
  }
}

// Sorts the outcome in a fixed order: sign-in unavailable, then login already taken or plain
// failure, then success. The first must be tested before the others, as it too arrives with
// connected false and would otherwise read as a plain failure.
void MainSceneMgr::FinishBinding(const LoginKind& kind, bool connected, JsonView errors,
                                 const std::string& token) {
  PopupManager::instance->DismissLoading();
  if (loginPanel) loginPanel->Destroy();
  if (!connected && JsonView(errors)["error"].String() == "not available")
    return ShowResult(Translate("Menu/SignInUnavailable_text"));
  if (!connected) {
    // For Facebook the value under the key must be "ACCOUNT_SWITCH"; for the other kinds the key's
    // presence is enough. An error with another value there is thus a plain failure for Facebook
    // but a taken login for Apple.
    const bool isTaken =
        kind.isFacebook ? errors[kSwitchError].String() == "ACCOUNT_SWITCH" : errors.Has(kSwitchError);
    if (kind.isFacebook) {
      ShowResult(Translate(isTaken ? "Menu/BindFB_already_text" : "Menu/BindFB_Failed_text"));
    } else {
      ShowResult(Translate(isTaken ? "Menu/Bind_already_text" : "Menu/Bind_Failed_text", kind.name));
    }
    return;
  }
  // The reply's success is not consulted: the connection itself has succeeded.
  GameSparksManager::instance->OnExternalAuthSuccess(
      token, kind.code,
      {this, [this, kind](bool, JsonView) {
         // The list is asked for again instead of adding the code here, so that bindedList and the
         // settings button both follow what the backend holds.
         RefreshBoundKinds();
         ShowResult(kind.isFacebook ? Translate("Menu/BindFB_Suc_text")
                                    : Translate("Menu/Bind_Suc_text", kind.name));
         FlurryManager::LogEventToBoth(FlurryManager::KEY_REG, {{"platform", kind.analyticsName}});
       }});
}

void MainSceneMgr::RefreshBoundKinds() {
  GameSparksManager::instance->GetBindedState({this, [this](bool, const std::vector<std::string>& kinds) {
                                                 bindedList = kinds;
                                                 if (settingMenu)
                                                   settingMenu->SetupPlatformBindingButton(bindedList);
                                               }});
}

void MainSceneMgr::Logout() {
  const Ref<ConfirmPopupMenu> popup = PopupManager::instance->CreateConfirmPopup(
      dialogueCanvas, Translate("MainScene/Fb_logout_warn_text"), false, {}, true, true);
  // Nothing is cleared until the player confirms; closing the popup otherwise leaves the account
  // as it was.
  popup->SetOKButtonAction([popup] {
    popup->CloseMenu();
    GameSparksManager::instance->Reset();
    // This wipes every stored preference, not just those of the login: powerSaving, PlayerName and
    // PlayAsP2, which Start reads, go as well.
    Preferences::Get().DeleteAll();
    GameSaveManager::instance->ResetGameSave();
    StoryManager::instance->Reset();
    // The missions and milestones of the account that leaves, which the next one must not see.
    RuntimeData::Dump();
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
  });
  popup->OpenMenu();
}

void MainSceneMgr::OnMultiLoginDetected() {
  // A player who must leave is found by no opponent.
  CancelRunningSearch();
  // A match that has been found goes on, and the player is not sent back to the title for the
  // other login.
  if (isMatched()) return;
  ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::MultiLogin);
}

}  // namespace gemward
