/*
 * Runs the screen with the player's own profile. Setup wires the tag rows, fills the panel from
 * GameSaveManager's profile, gives both tabs their callbacks before their data and only then opens
 * the challenge menu. From there SwitchMenu decides which tag row and tab body are shown, while
 * the tabs' lists of claimable ids drive the notice icons and the claim-all button. Show records
 * the resting places of the two halves before it slides them in, and Dismiss relies on those, so
 * Show has to come first. The rename box and the title editor open on top, and the back button
 * deals with them before it closes the view.
 */
#include "game/menus/profile/player_profile_view.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/inventory/inventory_mgr.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/profile/alias_list_popup.h"
#include "game/menus/profile/player_tier_badge.h"
#include "game/menus/rewards/missions/challenge_tab.h"
#include "game/menus/rewards/missions/milestone_tab.h"
#include "game/menus/rewards/season/exp_reward_bar.h"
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
// Added to the view's width for the right half's travel: with a width of 1920 it starts 2220 to
// the right of its place.
constexpr float kRightOvershoot = 300;
constexpr char kMenuBundle[] = "main_scene_asset";

// Puts the target at `from` at once, not when the tween begins, so that it doesn't show at its
// resting place during the delay. The motion ends .4 s after the call: .15 of delay and .25 of
// sliding.
Tween Slide(const Ref<Node>& target, Vec3 from, Vec3 to) {
  target->anchoredPosition = from;
  return Tween::Between(target, from, to, kSlideSeconds,
                        [target](Vec3 at) {
                          // The node may be gone by a later step, so the Ref is tested before each
                          // write.
                          if (target) target->anchoredPosition = at;
                        })
      .Delay(kSlideDelaySeconds);
}

}  // namespace

REGISTER_TYPE(PlayerProfile_View);

void PlayerProfile_View::Describe(Binder& binder) {
  FIELDS(backButton, backButtonCanvasGroup, background, menuBoxImage, leftRoot, rightRoot, profilePicImg,
         lvLabel, nameLabel, changeNameButton, aliasLabel, wonlostLabel, rankButton, aliesButton,
         profileImgButton, aliasPopupRoot, idLabel, tierBadge, mainTagMenu, challengeSubTagMenu,
         milestoneSubTagMenu, claimAllButton, challengeRoot, milestoneRoot, challengeTab, milestoneTab,
         noticeIcon_Milestone_T, noticeIcon_Challenge_T, noticeIcon_Milestone_PlayerLV_T,
         noticeIcon_Milestone_Ranking_T, noticeIcon_Achievement_T, noticeIcon_DailyMission_T,
         expRewardContentPopupTemplate, blocker, inputDialogueBoxTemplate);
  METHOD(OnRenameClicked);
  METHOD(OnProfileImgClicked);
  METHOD(OnAliasClicked);
}

void PlayerProfile_View::Start() { rankButton->interactable = !GameConfigData::Get().isDisabledRanking; }

// Opened without the cache's containers, it shows empty lists.
void PlayerProfile_View::Setup(const std::any& parameter) {
  // The pointer form of any_cast gives null instead of throwing when the parameter is empty or of
  // another type; a default Paramenter then takes its place.
  const auto* given = std::any_cast<ProfileMissions::Paramenter>(&parameter);
  const ProfileMissions::Paramenter missions = given ? *given : ProfileMissions::Paramenter();
  // A tag's position in its list is the index that SwitchOn takes, so reordering tags means
  // changing the numbers here and in SwitchMenu. The handlers react just to `on`, so a tag going
  // off switches nothing. The third tag has an empty handler.
  mainTagMenu->Setup({{"",
                       [this](bool on) {
                         if (on) SwitchMenu(Menu::Challenge, false);
                       }},
                      {"",
                       [this](bool on) {
                         if (on) SwitchMenu(Menu::Milestone, false);
                       }},
                      {"", {}}},
                     /*ignoreNames=*/true);
  // Asks for the look alone, because the tabs have no data yet; the SwitchMenu call further down
  // does the real opening.
  mainTagMenu->SwitchOn(0, /*updateLookOnly=*/true);
  using Challenge = ChallengeTab::ChallengeType;
  const auto challenge = [this](Challenge type) {
    return TagListController::TagContent{"", [this, type](bool on) {
                                           if (on) challengeTab->SwitchChallengeSubTag(type);
                                         }};
  };
  challengeSubTagMenu->Setup({challenge(Challenge::Completed), challenge(Challenge::Achievement),
                              challenge(Challenge::DailyMission)},
                             /*ignoreNames=*/true);
  // Index 2 is DailyMission, the last of the three above. SwitchMenu picks the same one.
  challengeSubTagMenu->SwitchOn(2, /*updateLookOnly=*/true);
  const auto milestone = [this](MilestoneTab::MilestoneType type) {
    return TagListController::TagContent{"", [this, type](bool on) {
                                           if (on) milestoneTab->SwtichMilestone(type);
                                         }};
  };
  milestoneSubTagMenu->Setup(
      {milestone(MilestoneTab::MilestoneType::PlayerLevel), milestone(MilestoneTab::MilestoneType::Ranking)},
      /*ignoreNames=*/true);
  milestoneSubTagMenu->SwitchOn(0, /*updateLookOnly=*/true);

  FillPlayerPanel();
  const auto onRewards = [this](const std::vector<RewardData>& rewards) { ShowRewardDetailPopup(rewards); };
  const auto onNotices = [this] {
    RefreshNoticeIcon();
    RefreshClaimAllButton();
  };
  // The callbacks are assigned before the tabs' Setup, so that a notice raised during it would
  // already be heard.
  challengeTab->showRewardDetailPopup = onRewards;
  challengeTab->onNoticesChanged = onNotices;
  milestoneTab->showRewardDetailPopup = onRewards;
  // A change in the milestones first brings the challenge tab's owned coins up to date, then
  // refreshes the same icons and button.
  milestoneTab->onNoticesChanged = [this, onNotices] {
    challengeTab->SyncOwnedCoins();
    onNotices();
  };
  milestoneTab->Setup(missions);
  challengeTab->Setup(missions);
  // currentMenu is still None on a fresh view, so this passes SwitchMenu's early return.
  SwitchMenu(Menu::Challenge, /*skipAnimation=*/true);
  RefreshNoticeIcon();
  RefreshClaimAllButton();

  claimAllButton->onClick.Add(this, &PlayerProfile_View::OnClaimAllButtonClick);
  backButton->onClick.Add(this, &PlayerProfile_View::OnBackButtonClick);
  changeNameButton->onClick.Add(this, &PlayerProfile_View::OnRenameClicked);
  aliesButton->onClick.Add(this, &PlayerProfile_View::OnAliasClicked);
  profileImgButton->onClick.Add(this, &PlayerProfile_View::OnProfileImgClicked);
  // Paired with the removal in Dismiss.
  BackButtonManager::AddListenerToInstance(this);
  StartRoutine(LoadMenuBox());
}

// The box keeps the picture of its template until, and unless, the menu's own has loaded.
Routine PlayerProfile_View::LoadMenuBox() {
  const auto picture = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>("UI_menuBG", kMenuBundle);
  co_await picture;
  if (picture.asset()) menuBoxImage->sprite = picture.asset();
}

// A parent icon is lit when at least one of its children is. Runtime missions have no icon of
// their own: a single claimable one lights the daily mission icon and, through it, the challenge
// icon.
void PlayerProfile_View::RefreshNoticeIcon() {
  const bool playerLevel = !milestoneTab->canClaimPlayerLV_IDList.empty();
  const bool ranking = !milestoneTab->canClaimRanking_IDList.empty();
  const bool achievement = !challengeTab->canClaimAchievement_IDList.empty();
  const bool missions = !challengeTab->canClaimDailyMission_IDList.empty() ||
                        !challengeTab->canClaimRuntimeMission_IDList.empty();
  noticeIcon_Milestone_T->SetActive(playerLevel || ranking);
  noticeIcon_Challenge_T->SetActive(achievement || missions);
  noticeIcon_Milestone_PlayerLV_T->SetActive(playerLevel);
  noticeIcon_Milestone_Ranking_T->SetActive(ranking);
  noticeIcon_Achievement_T->SetActive(achievement);
  noticeIcon_DailyMission_T->SetActive(missions);
  // Here the main scene's icon is only ever cleared, and just when nothing is left in the five
  // lists. One remaining achievement id leaves it as it was.
  if (!playerLevel && !ranking && !achievement && !missions && MainSceneMgr::instance)
    MainSceneMgr::instance->SwitchNewIcon(false);
}

// Works from the open menu, its sub tab and the claimable lists as they are now, so it has to run
// after a change to one of them.
void PlayerProfile_View::RefreshClaimAllButton() {
  using Challenge = ChallengeTab::ChallengeType;
  bool claimable = false;
  if (currentMenu == Menu::Challenge) {
    switch (challengeTab->currentChallengeMenu) {
      case Challenge::DailyMission:
        claimable = !challengeTab->canClaimDailyMission_IDList.empty() ||
                    !challengeTab->canClaimRuntimeMission_IDList.empty();
        break;
      case Challenge::Achievement: claimable = !challengeTab->canClaimAchievement_IDList.empty(); break;
      // Other sub tabs, such as Completed, offer nothing to claim and leave the button off.
      default: break;
    }
  } else if (currentMenu == Menu::Milestone) {
    claimable = milestoneTab->currentMilestone == MilestoneTab::MilestoneType::Ranking
                    ? !milestoneTab->canClaimRanking_IDList.empty()
                    : !milestoneTab->canClaimPlayerLV_IDList.empty();
  }
  claimAllButton->interactable = claimable;
}

// One claim for everything that the open tab can claim.
void PlayerProfile_View::OnClaimAllButtonClick() {
  using Challenge = ChallengeTab::ChallengeType;
  using Milestone = MilestoneTab::MilestoneType;
  ChallengeTab& challenges = *challengeTab;
  MilestoneTab& milestones = *milestoneTab;
  const auto claimed = [&challenges](Challenge type, std::vector<RewardData> rewards) {
    challenges.OnClaimedChallenge(type, rewards);
  };
  if (currentMenu == Menu::Challenge && challenges.currentChallengeMenu == Challenge::DailyMission) {
    // Daily and runtime missions share one sub tab but are claimed under different types. Ids in
    // both lists go out as one combined request; daily {1, 2} with an empty runtime list goes out
    // as a plain DailyMission claim, and two empty lists send nothing.
    const std::vector<int> daily = challenges.canClaimDailyMission_IDList;
    const std::vector<int> runtime = challenges.canClaimRuntimeMission_IDList;
    if (!daily.empty() && !runtime.empty()) {
      challenges.API_ClaimRuntimeAndDailyMission(
          daily, runtime,
          [&challenges](std::vector<RewardData> dailyRewards, std::vector<RewardData> others) {
            challenges.OnClaimedRuntimeAndDailyMission(dailyRewards, others);
          });
    } else if (!daily.empty()) {
      challenges.API_ClaimChallenge(Challenge::DailyMission, daily, claimed);
    } else if (!runtime.empty()) {
      challenges.API_ClaimChallenge(Challenge::RuntimeMission, runtime, claimed);
    }
  } else if (currentMenu == Menu::Challenge && challenges.currentChallengeMenu == Challenge::Achievement) {
    // No check for an empty list here: RefreshClaimAllButton keeps the button from being pressed
    // while there are no ids.
    challenges.API_ClaimChallenge(Challenge::Achievement, challenges.canClaimAchievement_IDList, claimed);
  } else if (currentMenu == Menu::Milestone) {
    // The same split as in RefreshClaimAllButton: what isn't Ranking counts as player level. The
    // two must agree, or the button would be enabled for one list and claim the other.
    const bool isRanking = milestones.currentMilestone == Milestone::Ranking;
    milestones.API_ClaimMilestone(
        milestones.currentMilestone,
        isRanking ? milestones.canClaimRanking_IDList : milestones.canClaimPlayerLV_IDList,
        [&milestones](Milestone type, std::vector<RewardData> rewards) {
          milestones.OnClaimed(type, rewards);
        });
  }
}

void PlayerProfile_View::ShowRewardDetailPopup(const std::vector<RewardData>& rewards) {
  const Ref<ExpRewardContentPopup> popup =
      Instantiate(expRewardContentPopupTemplate, node()).Get<ExpRewardContentPopup>();
  if (!popup) return;
  popup->SetContent(rewards);
  popup->OpenMenu();
}

void PlayerProfile_View::FillPlayerPanel() {
  // Without a save manager the labels and the icon keep what the template holds.
  if (!GameSaveManager::instance) return;
  const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  nameLabel->SetText(profile.playerName);
  lvLabel->SetText(std::to_string(profile.playerLv));
  idLabel->SetText("ID: " + profile.GetPlayerInGameIDString());
  aliasLabel->SetText(profile.GetPlayerTitle());
  // Shows the wins alone, despite the label's name.
  wonlostLabel->SetText(std::to_string(profile.winCount));
  tierBadge->Setup(&profile);
  profilePicImg->sprite = ProfileIconSprite(profile.currentIconID);
}

void PlayerProfile_View::OnAliasClicked() {
  // A set Ref means that the editor is open, so a second tap doesn't stack another one.
  if (aliasListPopup) return;
  aliasListPopup = AliasListPopup::Create(*aliasPopupRoot);
  if (!aliasListPopup) return;
  // The callback may come after the view is gone, hence WhileAlive. It reads the title from the
  // profile when it runs instead of capturing it now, so that the label and the main scene show
  // the title as it is by then.
  aliasListPopup->Setup(WhileAlive(this, [this] {
    const std::string title = GameSaveManager::instance->playerProfile.GetPlayerTitle();
    aliasLabel->SetText(title);
    if (MainSceneMgr::instance) MainSceneMgr::instance->SetPlayerAlias(title);
  }));
  aliasListPopup->Show();
}

// The order of steps matters: currentMenu is set before the sub tag is switched on, so that a
// handler run by it sees the new menu, and the claim-all button is refreshed last, once the sub
// tab is chosen.
void PlayerProfile_View::SwitchMenu(Menu menu, bool skipAnimation) {
  // Choosing the open menu again does nothing, so its sub tab isn't reset.
  if (menu == currentMenu) return;
  const bool isChallenge = menu == Menu::Challenge;
  if (skipAnimation) {
    challengeSubTagMenu->node().SetActive(isChallenge);
    milestoneSubTagMenu->node().SetActive(!isChallenge);
  } else {
    Ref<TagListController> leaving = isChallenge ? milestoneSubTagMenu : challengeSubTagMenu;
    Ref<TagListController> coming = isChallenge ? challengeSubTagMenu : milestoneSubTagMenu;
    // The tag rows change places only after the leaving one has hidden, while the bodies switch at
    // once below. Both Refs are captured by value because the locals are gone by the time this
    // runs.
    leaving->Hide(WhileAlive(this, [leaving, coming] {
      leaving->node().SetActive(false);
      coming->node().SetActive(true);
      coming->Show();
    }));
  }
  currentMenu = menu;
  MainTagSwitch(menu);
  if (isChallenge) {
    // Without the look-only flag of Setup, so that the tag's handler can open the matching sub
    // tab. Entering Challenge starts at DailyMission, entering Milestone at PlayerLevel.
    challengeSubTagMenu->SwitchOn(2);
  } else {
    milestoneSubTagMenu->SwitchOn(0);
  }
  RefreshClaimAllButton();
}

void PlayerProfile_View::MainTagSwitch(Menu toMenu) {
  challengeRoot->SetActive(toMenu == Menu::Challenge);
  milestoneRoot->SetActive(toMenu == Menu::Milestone);
}

// `onComplete` runs when the right half has arrived, about .4 s after the call; the background is
// still fading then, until .5 s.
void PlayerProfile_View::Show(Action onComplete) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->OpenFriendListAnim();
  backButtonCanvasGroup->alpha = 0;
  backButtonCanvasGroup->FadeTo(1, kBackFadeSeconds);
  background->alpha = 0;
  background->FadeTo(1, kBackgroundFadeSeconds);
  const float width = node().size().x;
  // Has to be read before Slide, which moves the halves out at once.
  leftHome_ = leftRoot->anchoredPosition;
  rightHome_ = rightRoot->anchoredPosition;
  Slide(leftRoot, leftHome_ - Vec3(width, 0, 0), leftHome_);
  Slide(rightRoot, rightHome_ + Vec3(width + kRightOvershoot, 0, 0), rightHome_)
      .OnComplete(this, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
      });
  blocker->SetActive(false);
}

// `onComplete` waits for the background's fade, the longest of the motions: .5 s against .4 s for
// the slides, so the halves have left before the caller goes on.
void PlayerProfile_View::Dismiss(Action onComplete, ViewIdentifier) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->CloseFriendListAnim();
  BackButtonManager::RemoveListenerToInstance(this);
  backButtonCanvasGroup->FadeTo(0, kBackFadeSeconds);
  background->FadeTo(0, kBackgroundFadeSeconds).OnComplete(this, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
  const float width = node().size().x;
  // Starts from the current position, not from home; the end is home shifted by the same distance
  // as in Show.
  Slide(leftRoot, leftRoot->anchoredPosition, leftHome_ - Vec3(width, 0, 0));
  Slide(rightRoot, rightRoot->anchoredPosition, rightHome_ + Vec3(width + kRightOvershoot, 0, 0));
  blocker->SetActive(true);
}

// One press undoes one layer: first the title editor, then the rename box, and the view itself
// only when neither is open.
void PlayerProfile_View::OnBackButtonClick() {
  if (aliasListPopup) {
    aliasListPopup->FadeOut(true);
    // Dropped at once, not after the fade, so that the next press gets past this check and the
    // editor can be opened again.
    aliasListPopup = nullptr;
    return;
  }
  // The box was shown as closable by back, so the press is left to it.
  if (nameInputBox) return;
  Kill();
  if (MainSceneMgr::instance) MainSceneMgr::instance->OnBackButtonClick();
}

void PlayerProfile_View::Kill() { ViewController::ClosePopupView(viewIdentifier); }

void PlayerProfile_View::OnRenameClicked() {
  if (nameInputBox) return;
  nameInputBox = Instantiate(inputDialogueBoxTemplate, node()).Get<InputDialogueBox>();
  // Confirming doesn't close the box; it stays until OnChangeUserNameFinished hears of a success.
  nameInputBox->onConfirmClicked = [this](const std::string& name) {
    GameSparksManager::instance->ChangeDisplayName(name,
                                                   {this, &PlayerProfile_View::OnChangeUserNameFinished});
  };
  nameInputBox->Show(/*closableByBack=*/true);
}

// The answer to the rename request. On failure the box and the old name stay, so the player can
// try again.
void PlayerProfile_View::OnChangeUserNameFinished(bool result, const std::string& newName) {
  if (!result) {
    LogDebug("OnChangeUserNameFinished Failed");
    return;
  }
  // The box may already be closed when the answer arrives; the new name is stored and shown all
  // the same.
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
