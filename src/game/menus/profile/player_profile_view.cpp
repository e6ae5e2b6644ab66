#include "game/menus/profile/player_profile_view.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/inventory/inventory_mgr.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/profile/alias_list_popup.h"
#include "game/menus/profile/player_tier_badge.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/controls/tag_list_controller.h"
#include "game/ui/popups/input_dialogue_box.h"
#include "game/ui/sound/sound_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr float kBackFadeSeconds = .25f;
constexpr float kBackgroundFadeSeconds = .5f;
constexpr float kSlideDelaySeconds = .15f;
constexpr float kSlideSeconds = .25f;
constexpr float kRightOvershoot = 300;

Tween Slide(const Ref<Node>& target, Vec3 from, Vec3 to) {
  target->anchoredPosition = from;
  return Tween::Between(target, from, to, kSlideSeconds, [target](Vec3 at) {
           if (target) target->anchoredPosition = at;
         })
      .Delay(kSlideDelaySeconds);
}

}  // namespace

REGISTER_TYPE(PlayerProfile_View);

void PlayerProfile_View::Describe(Binder& binder) {
  FIELDS(backButton, backButtonCanvasGroup, background, leftRoot, rightRoot, profilePicImg, lvLabel, nameLabel,
         changeNameButton, aliasLabel, wonlostLabel, rankButton, aliesButton, profileImgButton, aliasPopupRoot,
         idLabel, tierBadge, mainTagMenu, challengeSubTagMenu, milestoneSubTagMenu, claimAllButton,
         challengeRoot, milestoneRoot, blocker, inputDialogueBoxTemplate);
  METHOD(OnRenameClicked);
  METHOD(OnProfileImgClicked);
  METHOD(OnAliasClicked);
}

void PlayerProfile_View::Start() { rankButton->interactable = !GameConfigData::Get().isDisabledRanking; }

void PlayerProfile_View::Setup(const std::any&) {
  mainTagMenu->Setup({{"", [this](bool on) {
                         if (on) SwitchMenu(Menu::Challenge, false);
                       }},
                      {"", [this](bool on) {
                         if (on) SwitchMenu(Menu::Milestone, false);
                       }},
                      {"", {}}},
                     /*ignoreNames=*/true);
  mainTagMenu->SwitchOn(0, /*updateLookOnly=*/true);
  challengeSubTagMenu->Setup({{"", {}}, {"", {}}, {"", {}}}, /*ignoreNames=*/true);
  challengeSubTagMenu->SwitchOn(2, /*updateLookOnly=*/true);
  milestoneSubTagMenu->Setup({{"", {}}, {"", {}}}, /*ignoreNames=*/true);
  milestoneSubTagMenu->SwitchOn(0, /*updateLookOnly=*/true);

  FillPlayerPanel();
  SwitchMenu(Menu::Challenge, /*skipAnimation=*/true);
  // Nothing is claimable until the missions and milestones are listed here.
  claimAllButton->interactable = false;

  backButton->onClick.Add(this, &PlayerProfile_View::OnBackButtonClick);
  changeNameButton->onClick.Add(this, &PlayerProfile_View::OnRenameClicked);
  aliesButton->onClick.Add(this, &PlayerProfile_View::OnAliasClicked);
  profileImgButton->onClick.Add(this, &PlayerProfile_View::OnProfileImgClicked);
  BackButtonManager::AddListenerToInstance(this);
}

void PlayerProfile_View::FillPlayerPanel() {
  if (!GameSaveManager::instance) return;
  const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  nameLabel->SetText(profile.playerName);
  lvLabel->SetText(std::to_string(profile.playerLv));
  idLabel->SetText("ID: " + profile.GetPlayerInGameIDString());
  aliasLabel->SetText(profile.GetPlayerTitle());
  wonlostLabel->SetText(std::to_string(profile.winCount));
  tierBadge->Setup(&profile);
  profilePicImg->sprite = ProfileIconSprite(profile.currentIconID);
}

void PlayerProfile_View::OnAliasClicked() {
  if (aliasListPopup) return;
  aliasListPopup = AliasListPopup::Create(*aliasPopupRoot);
  if (!aliasListPopup) return;
  aliasListPopup->Setup(WhileAlive(this, [this] {
    const std::string title = GameSaveManager::instance->playerProfile.GetPlayerTitle();
    aliasLabel->SetText(title);
    if (MainSceneMgr::instance) MainSceneMgr::instance->SetPlayerAlias(title);
  }));
  aliasListPopup->Show();
}

void PlayerProfile_View::SwitchMenu(Menu menu, bool skipAnimation) {
  if (menu == currentMenu) return;
  const bool isChallenge = menu == Menu::Challenge;
  if (skipAnimation) {
    challengeSubTagMenu->node().SetActive(isChallenge);
    milestoneSubTagMenu->node().SetActive(!isChallenge);
  } else {
    Ref<TagListController> leaving = isChallenge ? milestoneSubTagMenu : challengeSubTagMenu;
    Ref<TagListController> coming = isChallenge ? challengeSubTagMenu : milestoneSubTagMenu;
    leaving->Hide(WhileAlive(this, [leaving, coming] {
      leaving->node().SetActive(false);
      coming->node().SetActive(true);
      coming->Show();
    }));
  }
  currentMenu = menu;
  _MainTagSwitch(menu);
  if (isChallenge) {
    challengeSubTagMenu->SwitchOn(2);
  } else {
    milestoneSubTagMenu->SwitchOn(0);
  }
}

void PlayerProfile_View::_MainTagSwitch(Menu toMenu) {
  challengeRoot->SetActive(toMenu == Menu::Challenge);
  milestoneRoot->SetActive(toMenu == Menu::Milestone);
}

void PlayerProfile_View::Show(Action onComplete) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->OpenFriendListAnim();
  backButtonCanvasGroup->alpha = 0;
  backButtonCanvasGroup->FadeTo(1, kBackFadeSeconds);
  background->alpha = 0;
  background->FadeTo(1, kBackgroundFadeSeconds);
  const float width = node().size().x;
  leftHome_ = leftRoot->anchoredPosition;
  rightHome_ = rightRoot->anchoredPosition;
  Slide(leftRoot, leftHome_ - Vec3(width, 0, 0), leftHome_);
  Slide(rightRoot, rightHome_ + Vec3(width + kRightOvershoot, 0, 0), rightHome_)
      .OnComplete(this, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
      });
  blocker->SetActive(false);
}

void PlayerProfile_View::Dismiss(Action onComplete, ViewIdentifier) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->CloseFriendListAnim();
  BackButtonManager::RemoveListenerToInstance(this);
  backButtonCanvasGroup->FadeTo(0, kBackFadeSeconds);
  background->FadeTo(0, kBackgroundFadeSeconds).OnComplete(this, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
  const float width = node().size().x;
  Slide(leftRoot, leftRoot->anchoredPosition, leftHome_ - Vec3(width, 0, 0));
  Slide(rightRoot, rightRoot->anchoredPosition, rightHome_ + Vec3(width + kRightOvershoot, 0, 0));
  blocker->SetActive(true);
}

void PlayerProfile_View::OnBackButtonClick() {
  if (aliasListPopup) {
    aliasListPopup->FadeOut(true);
    aliasListPopup = nullptr;
    return;
  }
  if (nameInputBox) return;
  Kill();
  if (MainSceneMgr::instance) MainSceneMgr::instance->OnBackButtonClick();
}

void PlayerProfile_View::Kill() { ViewController::ClosePopupView(viewIdentifier); }

void PlayerProfile_View::OnRenameClicked() {
  if (nameInputBox) return;
  nameInputBox = Instantiate(inputDialogueBoxTemplate, node()).Get<InputDialogueBox>();
  nameInputBox->onConfirmClicked = [this](const std::string& name) {
    GameSparksManager::instance->ChangeDisplayName(name, {this, &PlayerProfile_View::OnChangeUserNameFinished});
  };
  nameInputBox->Show(/*closableByBack=*/true);
}

void PlayerProfile_View::OnChangeUserNameFinished(bool result, const std::string& newName) {
  if (!result) {
    LogDebug("OnChangeUserNameFinished Failed");
    return;
  }
  if (nameInputBox) nameInputBox->Close();
  nameInputBox = nullptr;
  GameSaveManager::instance->SaveMyPlayerName(newName);
  nameLabel->SetText(newName);
  if (MainSceneMgr::instance) MainSceneMgr::instance->GetPlayerNameText()->SetText(newName);
}

void PlayerProfile_View::OnProfileImgClicked() {
  SoundManager::instance->PlaySFX("shopBtn");
  SceneLoader::instance->LoadScene(kInventoryScene, {.loadingMode = LoadingMode::Charging, .canBack = true});
}

}  // namespace gemward
