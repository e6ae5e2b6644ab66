#pragma once

#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/routine.h"
#include "engine/motion/tween.h"
#include "engine/scene/component.h"
#include "game/data/items/reward_data.h"
#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Button;
class Image;
class ItemIcon;
class ParticleSystem;
class RewardBox;
class ScrollView;
class Text;

// One step of the season's track: its threshold, reward and claim.
struct ExpRewardData : RewardBoxData {
  virtual ~ExpRewardData() = default;
  virtual void Setup(JsonView json);

  int id = 0;
  int exp = 0;
};

struct ExpRewardSeasonData {
  static ExpRewardSeasonData FromJson(JsonView json);

  int season = 0;
  int64_t startTS = 0;
  int64_t expireTS = 0;
  std::string name;
  int resetCost = 0;
  std::vector<ExpRewardData> rewardDataList;
};

// The rewards of a group, listed.
class ExpRewardContentCell : public Component {
 public:
  void Describe(Binder& binder) override;
  void Setup(const RewardData& reward);

 private:
  void OnPressed();

  Ref<ItemIcon> icon;
  Ref<Text> nameLabel;
  Ref<Button> button;
  // A card's row opens its details only with this.
  Template cardInfoPopupTemplate;
  RewardData reward_;
};

class ExpRewardContentPopup : public PopUpMenu {
 public:
  void Describe(Binder& binder) override;
  void SetContent(const RewardBoxData& group);
  void SetContent(const std::vector<RewardData>& rewards);
  void OnConfirmClicked();

 private:
  void Fill(const std::vector<RewardData>& rewards);

  Ref<Text> titleLabel;
  Ref<ScrollView> scrollRect;
  Template cellTemplate;
};

// A box that drops in and opens when tapped.
class ExpRewardClaimAnimationPopup : public Component {
 public:
  void Describe(Binder& binder) override;
  void Setup(int boxId, Action openBoxCallBack);
  void Open();

 private:
  void Awake() override;

  Ref<RewardBox> box;
  Ref<Button> button;
  Action _openBoxCallBack;
};

class ExpReward : public Component {
 public:
  void Describe(Binder& binder) override;

  void Setup(const ExpRewardData& data, const ExpRewardData* beforeData, int season, int exp, bool isClaimed);
  // Reports how long its bar moves: 0 when it stays full or empty.
  void PlayChargeAnimation(int addExp, float duration, float& time);
  void ClaimReward();
  void ShowRewardPopup();

  bool canClaim() const { return hasData_ && exp >= data.exp && !isClaimed; }
  float fill() const;
  bool claimed() const { return isClaimed; }

 private:
  void SetBars();
  void ApplyClaim(const std::vector<RewardData>& credited);
  void ShowClaimed();
  bool isBox() const { return data.icon.iconType == ItemType::Box; }

  Ref<Image> bar;
  Ref<Node> barGlow;
  std::vector<Ref<Image>> sideBars;
  Ref<RewardBox> box;
  Ref<Node> rewardGlow;
  Ref<ItemIcon> itemIcon;
  Ref<Button> button;
  Ref<Text> expLabel;
  Ref<ParticleSystem> fullChargeEffect;
  Template contentPopupTemplate;
  Template openBoxAnimationTemplate;

  int season = 0;
  float exp = 0;
  ExpRewardData data;
  int _previousExp = 0;
  bool isClaimed = false;
  bool hasData_ = false;
  bool isSending_ = false;
};

// The main menu's track of the season's rewards, which ranked matches fill.
class ExpRewardBar : public Component {
 public:
  void Describe(Binder& binder) override;

  void AddExpAfterBattle();
  // A season that has ended is asked for again, so that the track shows the one after it.
  void AskAgainIfOver();
  void ShowResetDialog();
  const std::vector<Ref<ExpReward>>& steps() const { return rewardsObjects; }
  int shownExp() const { return exp; }

 private:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnGetSeasonData(bool success, JsonView data);
  Routine AddExpAnimation(int value, float segmentSeconds);
  Routine PlaceScroll();
  void Reposition();

  Ref<Node> root;
  Ref<ScrollView> scrollView;
  Template rewardObjPrfab;
  Ref<Button> resetButton;
  Ref<Text> resetCostLabel;
  Ref<Text> titleLabel;
  Ref<Text> timerLabel;
  Ref<Node> pattenLight;
  Ref<Node> blocker;

  int exp = 0;
  std::optional<ExpRewardSeasonData> seasonData;
  std::vector<Ref<ExpReward>> rewardsObjects;
  // The clock's second that the timer shows, -1 before the first.
  int64_t shownSecond_ = -1;
  bool isCounting_ = false;
  bool isAddExpAsked_ = false;
  bool isPlaceDue_ = false;
};

}  // namespace gemward
