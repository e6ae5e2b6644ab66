/*
 * Declares the profile view, which a view controller sets up, shows and dismisses, and which also
 * listens for the back button. Its widgets are bound by name through Describe; the rest of its
 * state is the open menu, the popups it has opened and the resting places of its two halves.
 */
#pragma once

#include "engine/assets/asset_types.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/views/view.h"

namespace gemward {

class AliasListPopup;
class Button;
class ChallengeTab;
class MilestoneTab;
struct RewardData;
class CanvasGroup;
class Image;
class InputDialogueBox;
class PlayerTierBadge;
class TagListController;
class Text;

// The player's own profile: the panel with name, level, id, title, wins, rank and icon, with rename and the
// title editor, beside the tabs of missions and milestones.
class PlayerProfile_View : public View, public IBackButtonFunction {
 public:
  // None is the state before the first SwitchMenu, which would otherwise return early as if the
  // menu were already open.
  enum class Menu { None, Challenge, Milestone, History };

  void Describe(Binder& binder) override;

  void Setup(const std::any& parameter) override;
  void Show(Action onComplete) override;
  void Dismiss(Action onComplete, ViewIdentifier next) override;
  void OnBackButtonClick() override;

  void Kill();
  void OnRenameClicked();
  void OnChangeUserNameFinished(bool result, const std::string& newName);
  void OnProfileImgClicked();
  void OnAliasClicked();
  void SwitchMenu(Menu menu, bool skipAnimation);
  void RefreshNoticeIcon();
  void RefreshClaimAllButton();
  void OnClaimAllButtonClick();
  void ShowRewardDetailPopup(const std::vector<RewardData>& rewards);

  // Change it through SwitchMenu, which also swaps the tag rows and the bodies and refreshes the
  // claim-all button.
  Menu currentMenu = Menu::None;

 private:
  void Start() override;
  void FillPlayerPanel();
  Routine LoadMenuBox();
  void MainTagSwitch(Menu toMenu);

  // A field from here to inputDialogueBoxTemplate must also be listed in Describe, or it isn't
  // bound.
  Ref<Button> backButton;
  Ref<CanvasGroup> backButtonCanvasGroup;
  Ref<CanvasGroup> background;
  // The right half's box, which takes the menu's own panel picture.
  Ref<Image> menuBoxImage;
  Ref<Node> leftRoot;
  Ref<Node> rightRoot;
  Ref<Image> profilePicImg;
  Ref<Text> lvLabel;
  Ref<Text> nameLabel;
  Ref<Button> changeNameButton;
  Ref<Text> aliasLabel;
  Ref<Text> wonlostLabel;
  Ref<Button> rankButton;
  Ref<Button> aliesButton;
  Ref<Button> profileImgButton;
  Ref<Node> aliasPopupRoot;
  Ref<Text> idLabel;
  Ref<PlayerTierBadge> tierBadge;
  Ref<TagListController> mainTagMenu;
  Ref<TagListController> challengeSubTagMenu;
  Ref<TagListController> milestoneSubTagMenu;
  Ref<Button> claimAllButton;
  // The bodies of the two tabs.
  Ref<Node> challengeRoot;
  Ref<Node> milestoneRoot;
  Ref<ChallengeTab> challengeTab;
  Ref<MilestoneTab> milestoneTab;
  Ref<Node> noticeIcon_Milestone_T;
  Ref<Node> noticeIcon_Challenge_T;
  Ref<Node> noticeIcon_Milestone_PlayerLV_T;
  Ref<Node> noticeIcon_Milestone_Ranking_T;
  Ref<Node> noticeIcon_Achievement_T;
  Ref<Node> noticeIcon_DailyMission_T;
  Template expRewardContentPopupTemplate;
  Ref<Node> blocker;
  Template inputDialogueBoxTemplate;

  // Set while the popup is open: it stops a second one from opening and tells the back button what
  // to deal with first.
  Ref<AliasListPopup> aliasListPopup;
  Ref<InputDialogueBox> nameInputBox;
  // Written by Show and read by Dismiss as the base of the way out.
  Vec3 leftHome_{0};
  Vec3 rightHome_{0};
};

}  // namespace gemward
