// Signing in from the title, and binding a guest's account to a lasting login.

#include "engine/assets/localization.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/online/title/enter_idpw_popup.h"
#include "game/online/title/password_setup_popup.h"
#include "game/online/title/social_login.h"
#include "game/online/title/title_login_panel.h"
#include "game/online/title/title_manager.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {
namespace {

constexpr char kSteamName[] = "Steam ID";

// The panel may already be gone when a sign-in answers, so a missing one is passed over.
void HideBlocker(const Ref<TitleLoginPanel>& panel) {
  if (panel) panel->blocker->SetActive(false);
}

}  // namespace

// The provider and guest choices put up the blocker before they start, so no second sign-in can be
// clicked meanwhile. It comes down in signedIn when a reply arrives, or in signInFailed when the
// provider itself gives up. The password choice uses its own popup and leaves the blocker alone.
void TitleManager::ShowLoginPanel() {
  GameSparksManager& backend = *GameSparksManager::instance;
  // Each sign-in answers the pass in which it was asked for.
  const auto signedIn = [this](int pass) {
    // The blocker comes down even for a reply of an earlier pass, or the panel would stay locked;
    // only the sign-in is dropped. With 3 captured and pass_ now at 4, the buttons work again but
    // OnAccountSignedIn is not called.
    return GameSparksManager::AuthDone(this, [this, pass](bool success, const AuthenticationResponse& reply) {
      HideBlocker(loginPanel_);
      if (pass == pass_) OnAccountSignedIn(success, reply);
    });
  };
  // The panel stays open behind the notice, so the player can pick another way in.
  const auto signInFailed = [this](std::string text) {
    HideBlocker(loginPanel_);
    ShowNotice(text, {});
  };
  TitleLoginPanel::Choices choices{
      .onFacebookLogin =
          [this, signedIn, signInFailed] {
            loginPanel_->blocker->SetActive(true);
            // False asks for a login; OnBindAcClicked passes true to bind instead. pass_ is read
            // on the click, not when the panel is set up, so a panel that stays open into a later
            // pass still gets valid answers.
            SocialLogin::LoginOrBindFacebook(false, signedIn(pass_),
                                             {this, [signInFailed](const std::string&) {
                                                signInFailed(SocialLogin::FailedText("Facebook"));
                                              }});
          },
      .onPlatformLogin =
          [this, signedIn, signInFailed] {
            loginPanel_->blocker->SetActive(true);
            SocialLogin::LoginOrBindPlatform(
                false, signedIn(pass_), {this, [signInFailed] {
                                           signInFailed(SocialLogin::FailedText(Common::LOGIN_PLATFORM_NAME));
                                         }});
          },
      .onSteamSignInLogin =
          [this, &backend, signedIn, signInFailed] {
            loginPanel_->blocker->SetActive(true);
            backend.LoginOrBindSteamSignIn(false, signedIn(pass_),
                                           {this, [signInFailed](const std::string&) {
                                              signInFailed(SocialLogin::FailedText(kSteamName));
                                            }});
          },
      .onPasswordLogin =
          [this] {
            // One popup is kept and reopened, so repeated clicks do not stack new ones.
            if (idPasswordPopup_) return idPasswordPopup_->Get<EnterIDPWPopup>()->OpenMenu();
            const auto popup = Instantiate<EnterIDPWPopup>(enterIDPWTemplate, buttonsCanvasGroup);
            idPasswordPopup_ = popup->node();
            popup->SetLoginCallback({this, [this](bool success, const AuthenticationResponse& reply) {
                                       if (!success)
                                         return ShowNotice(Translate("Menu/PWLogin_Failed_text"), {});
                                       // The sign-in goes on only after the player's OK, when the
                                       // `reply` reference may no longer be valid, so the lambda
                                       // holds a copy.
                                       ShowNotice(Translate("Menu/PWLogin_Success_text"), [this, reply] {
                                         // The member is emptied as the node is destroyed, so a
                                         // later click builds a new popup instead of reopening the
                                         // old one.
                                         if (idPasswordPopup_)
                                           std::exchange(idPasswordPopup_, nullptr)->Destroy();
                                         OnAccountSignedIn(true, reply);
                                       });
                                     }});
            popup->OpenMenu();
          },
      .onGuestLogin =
          [this, &backend, signedIn] {
            loginPanel_->blocker->SetActive(true);
            // There is no provider callback here: a failure also arrives through signedIn, which
            // hands it to OnAccountSignedIn.
            backend.CreateUnregisterPlayer(signedIn(pass_));
          },
  };
  LoginPanel().Setup(TitleLoginPanel::LoginPanelMode::Login, std::move(choices));
  LoginPanel().Show();
}

// Whatever the outcome, the panel closes and a notice follows whose OK leads to the next scene, so
// a failed binding does not keep the player out of the game.
void TitleManager::OnBindAcClicked() {
  GameSparksManager& backend = *GameSparksManager::instance;
  // The login is kept, and the binding is told to the backend, whatever came of it.
  const auto bound = [this](std::string code, std::string success, std::string already, std::string failed,
                            std::string platform, bool alreadyNeedsValue) {
    return GameSparksManager::AuthDone(this, [=, this](bool ok, const AuthenticationResponse& reply) {
      PopupManager::instance->DismissLoading();
      if (loginPanel_) loginPanel_->Close();
      if (ok) {
        return GameSparksManager::instance->OnExternalAuthSuccess(
            reply.authToken, code,
            {this, [=, this](bool, JsonView) {
               ShowBindResult(success);
               FlurryManager::LogEventToBoth(FlurryManager::KEY_REG, {{"platform", platform}});
             }});
      }
      const JsonView error = JsonView(reply.errors)["errorOnSwitch"];
      // Facebook counts as taken only on the exact value; for the others any errorOnSwitch that
      // tests true is enough. A value of "OTHER" thus gives the failed text for "FB" but the
      // already text for "ST".
      const bool isTaken = alreadyNeedsValue ? error.String() == "ACCOUNT_SWITCH" : static_cast<bool>(error);
      // Tested ahead of the two texts below, so a refusal as unavailable wins even when isTaken is
      // true.
      if (SocialLogin::IsRefusedAsUnavailable(reply))
        return ShowBindResult(Translate("Menu/SignInUnavailable_text"));
      ShowBindResult(isTaken ? already : failed);
    });
  };
  const auto signInFailed = [this](std::string text) {
    PopupManager::instance->DismissLoading();
    if (loginPanel_) loginPanel_->Close();
    ShowBindResult(text);
  };
  const std::string platformName = Common::LOGIN_PLATFORM_NAME;
  TitleLoginPanel::Choices choices{
      .onFacebookLogin =
          [=] {
            PopupManager::instance->ShowLoading();
            SocialLogin::LoginOrBindFacebook(
                true,
                bound("FB", Translate("Menu/BindFB_Suc_text"), Translate("Menu/BindFB_already_text"),
                      Translate("Menu/BindFB_Failed_text"), "Facebook", true),
                {this, [=](const std::string&) { signInFailed(SocialLogin::FailedText("Facebook")); }});
          },
      .onPlatformLogin =
          [=] {
            PopupManager::instance->ShowLoading();
            SocialLogin::LoginOrBindPlatform(
                true,
                bound(Common::LOGIN_PLATFORM_SHORTNAME, Translate("Menu/Bind_Suc_text", platformName),
                      Translate("Menu/Bind_already_text", platformName),
                      Translate("Menu/Bind_Failed_text", platformName), platformName, false),
                {this, [=] { signInFailed(SocialLogin::FailedText(platformName)); }});
          },
      .onSteamSignInLogin =
          [=, &backend] {
            PopupManager::instance->ShowLoading();
            backend.LoginOrBindSteamSignIn(
                true,
                bound("ST", Translate("Menu/Bind_Suc_text", kSteamName),
                      Translate("Menu/Bind_already_text", kSteamName),
                      Translate("Menu/Bind_Failed_text", kSteamName), kSteamName, false),
                {this, [=](const std::string&) { signInFailed(SocialLogin::FailedText(kSteamName)); }});
          },
      .onPasswordLogin =
          [this] {
            const auto popup = Instantiate<PasswordSetupPopup>(passwordSetupTemplate, buttonsCanvasGroup);
            // This path does not go through `bound`, so it shows its own notice and closes the
            // panel itself. Success and failure both move on to the next scene.
            popup->SetOnResult([this](bool success) {
              const std::string body =
                  success ? Translate("Menu/PasswordSucess_text",
                                      GameSaveManager::instance->playerProfile.GetPlayerInGameIDString())
                          : Translate("Menu/PasswordFail_text");
              ShowNotice(
                  body,
                  [this] {
                    if (loginPanel_) loginPanel_->Close();
                    GoToNextScene();
                  },
                  Translate("Menu/AccountPassword_text"));
            });
            popup->OpenMenu();
          },
  };
  // No bindedList is given, so no provider is marked as bound. The guest choice stays empty
  // because Bind mode hides that button.
  LoginPanel().Setup(TitleLoginPanel::LoginPanelMode::Bind, std::move(choices));
  LoginPanel().Show();
}

}  // namespace gemward
