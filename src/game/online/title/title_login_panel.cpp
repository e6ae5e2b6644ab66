/*
 * Shows the sign-in choices as a box that unfolds, takes one click and folds away again. Setup
 * must come before Show: it fits the texts, buttons and layers to the mode and wires the caller's
 * choices, while the panel itself knows nothing of how a sign-in is done. Close destroys the node,
 * so a closed panel is not shown again and its owner creates a new one. The flag isOpened_ makes
 * repeated calls of Show or Close harmless.
 */
#include "game/online/title/title_login_panel.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/motion/tween.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/online/platform/steam_manager.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

constexpr float kOpenSeconds = 0.3f;
constexpr float kCloseSeconds = 0.2f;
// Only the height goes to zero, so the box folds flat and keeps its width.
const Vec3 kFolded{1, 0, 1};

bool Contains(const std::vector<std::string>& codes, std::string_view code) {
  return std::ranges::find(codes, code) != codes.end();
}

}  // namespace

REGISTER_TYPE(TitleLoginPanel);

void TitleLoginPanel::Describe(Binder& binder) {
  FIELDS(box, boxCanvas, titleText, facebookButton, platformButton, appleSignInButton, steamSignInButton,
         passwordButton, guestButton, platformLabel, passwordLabel, fbDisableLayer, platformDisableLayer,
         appleSignInDisableLayer, steamSignInDisableLayer, passwordSetLayer, blocker, platformBtnSprite,
         googleGameSprite, cancelBtn);
  METHOD(Close);
  METHOD(OnBackButtonClick);
}

void TitleLoginPanel::Wire(const Ref<Button>& button, Choice choice) {
  // Listeners of an earlier call must go, or a second setup would sign in twice on one click.
  button->onClick.RemoveOwner(this);
  if (choice) button->onClick.Add(this, std::move(choice));
}

void TitleLoginPanel::Setup(LoginPanelMode mode, Choices choices,
                            const std::vector<std::string>& bindedList) {
  // Kept for OnBackButtonClick, which behaves differently in the two modes.
  panelMode_ = mode;
  const bool binding = mode == LoginPanelMode::Bind;
  titleText->SetTerm(binding ? "Menu/ChooseAccount_text" : "Title/ChooseLogin_text");
  passwordLabel->SetTerm(binding ? "Menu/Password_Setup_Text" : "Menu/Password_Login_Text");

  facebookButton->node().SetActive(true);
  Wire(facebookButton, std::move(choices.onFacebookLogin));
  platformButton->node().SetActive(true);
  Wire(platformButton, std::move(choices.onPlatformLogin));
  platformLabel->SetText(Common::LOGIN_PLATFORM_NAME);
  platformBtnSprite->sprite = googleGameSprite;
  // No sign-in of that provider is offered.
  appleSignInButton->node().SetActive(false);
  steamSignInButton->node().SetActive(SteamManager::IsSteamPlatform());
  // Off Steam the button gets an empty choice as well as being hidden, so no listener of an
  // earlier setup is left on it.
  Wire(steamSignInButton, SteamManager::IsSteamPlatform() ? std::move(choices.onSteamSignInLogin) : Choice());

  // A button counts as bound when the list holds at least one of its codes. In Bind mode with
  // {"GC"}, the platform button is disabled and its layer shown, while the Facebook button stays
  // usable.
  const struct {
    Ref<Button> button;
    Ref<Node> layer;
    std::vector<std::string_view> codes;
  } kBound[] = {{facebookButton, fbDisableLayer, {"FB"}},
                {platformButton, platformDisableLayer, {"GY", "GC"}},
                {appleSignInButton, appleSignInDisableLayer, {"AP"}},
                {steamSignInButton, steamSignInDisableLayer, {"ST"}}};
  for (const auto& [button, layer, codes] : kBound) {
    const bool isBound = binding && std::ranges::any_of(codes, [&](std::string_view code) {
                           return Contains(bindedList, code);
                         });
    // Set in both directions, so a later Setup also frees a button that an earlier one had
    // disabled. In Login mode the list has no effect.
    button->interactable = !isBound;
    layer->SetActive(isBound);
  }
  // Only the layer marks a password that is set; the button itself can still be pressed.
  passwordSetLayer->SetActive(binding && Contains(bindedList, "PW"));

  guestButton->node().SetActive(!binding);
  cancelBtn->SetActive(binding);
  Wire(guestButton, binding ? Choice() : std::move(choices.onGuestLogin));
  Wire(passwordButton, std::move(choices.onPasswordLogin));
}

void TitleLoginPanel::Show() {
  if (std::exchange(isOpened_, true)) return;
  BackButtonManager::AddListenerToInstance(this);
  blocker->SetActive(false);
  node().SetActive(true);
  box->KillTweens();
  // Input is let in only once the box is fully open, so a click during the unfolding chooses
  // nothing.
  box->ScaleTo(1, kOpenSeconds).OnComplete(this, [this] { boxCanvas->SetTakesInput(true); });
}

// Input is cut off before the fold starts, so no choice can be made on a panel that is going away.
void TitleLoginPanel::Close() {
  if (!std::exchange(isOpened_, false)) return;
  PlayUiSound("back");
  boxCanvas->SetTakesInput(false);
  box->KillTweens();
  // The back button listener stays until the fold ends. A press in between calls Close again,
  // which returns at once because isOpened_ is already false.
  box->ScaleTo(kFolded, kCloseSeconds).OnComplete(this, [this] {
    BackButtonManager::RemoveListenerToInstance(this);
    node().Destroy();  // NOLINT(clang-analyzer-core.CallAndMessage): a component always has its node
  });
}

// In Login mode the back button does nothing, since the player has to sign in to go on.
void TitleLoginPanel::OnBackButtonClick() {
  if (panelMode_ == LoginPanelMode::Bind) Close();
}

}  // namespace gemward
