/*
 * Shows the season's reward track in the main menu and lets the player fill, claim and reset it.
 * ExpRewardBar asks the backend for the season, builds one ExpReward for each step and hands each
 * the same season total, from which a step works out its own share. Experience from a battle is
 * held back from that total and then played in by AddExpAnimation, step by step; a reset plays the
 * same way with a negative value. A claim goes from the step to the backend, and what the reply
 * credits is applied to the local data and shown, for a box after it has been opened. Data that
 * comes before it can be used is remembered in flags: isAddExpAsked_ for the experience and
 * isPlaceDue_ for the scroll position.
 */
#include "game/menus/rewards/season/exp_reward_bar.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/motion/particle_system.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/menus/rewards/season/reward_box.h"
#include "game/menus/shop/shop_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/sound/sound_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr float kSideBarSeconds = .15f;
constexpr float kLightSweep = 1000;
constexpr float kLightSeconds = 5;
constexpr float kResetSeconds = 2;
constexpr float kDestroyDelay = 2;
constexpr Vec3 kBoxGlowAt{40, 0, 0};
constexpr float kBoxGlowScale = 3;
constexpr float kItemGlowScale = 2;

// The share of the stretch between two thresholds that is filled, held within 0 to 1: with 100 and
// 200, an exp of 150 gives 0.5 and 250 gives 1. Equal thresholds would divide by zero, so such a
// step is either full or empty.
float Fraction(float exp, int from, int to) {
  return to == from ? (exp >= to ? 1.f : 0.f) : std::clamp((exp - from) / (to - from), 0.f, 1.f);
}

// An empty message opens no notice, so replies can be passed in without looking at them first.
void ShowMessage(JsonView reply) {
  const std::string message = GameSparksManager::GetResultMessage(reply, "");
  if (!message.empty()) PopupManager::instance->ShowNotice(message, {}, Translate("MainScene/Notice_Text"));
}

Ref<Node> PopupLayer(Node& fallback) { return ViewController::PopupLayerOr(fallback); }

}  // namespace

// ---- Records ----

void ExpRewardData::Setup(JsonView json) {
  id = json["id"].Int();
  exp = json["exp"].Int();
  RewardBoxData::Setup(json);
}

ExpRewardSeasonData ExpRewardSeasonData::FromJson(JsonView json) {
  ExpRewardSeasonData data{.season = json["season"].Int(),
                           .startTS = json["start"].Long(),
                           .expireTS = json["expire"].Long(),
                           .name = json["nameKey"].String(),
                           .resetCost = json["resetCost"].Int()};
  // The order of the reply is kept, and it matters: each step takes the threshold of the one
  // before it as its lower end.
  for (const JsonView step : json["rewards"].Items()) data.rewardDataList.emplace_back().Setup(step);
  return data;
}

REGISTER_TYPE(ExpRewardContentCell);
REGISTER_TYPE(ExpRewardContentPopup);
REGISTER_TYPE(ExpRewardClaimAnimationPopup);
REGISTER_TYPE(ExpReward);
REGISTER_TYPE(ExpRewardBar);

// ---- The contents popup ----

void ExpRewardContentCell::Describe(Binder& binder) {
  FIELDS(icon, nameLabel);
  OPTIONAL_FIELDS(button, cardInfoPopupTemplate);
}

void ExpRewardContentCell::Setup(const RewardData& reward) {
  // Kept for OnPressed, which runs long after the caller's record may have gone.
  reward_ = reward;
  icon->Setup(reward.itemType, reward.quantity, reward.itemID);
  nameLabel->SetText(Common::GetItemName(reward.itemType, reward.itemID, reward.itemInfo) + " x" +
                     std::to_string(reward.quantity));
  if (button) button->onClick.Add(this, &ExpRewardContentCell::OnPressed);
}

// A card's details, over the popup that lists it: under the shop's popup canvas in the shop, and on the popup
// layer elsewhere.
void ExpRewardContentCell::OnPressed() {
  if (reward_.itemType != ItemType::Card || !cardInfoPopupTemplate) return;
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(reward_.itemInfo);
  if (!card) return;
  SoundManager::instance->PlaySFX("confirm");
  const Ref<Node> parent = ShopManager::instance && ShopManager::instance->popupCanvas
                               ? ShopManager::instance->popupCanvas
                               : PopupLayer(node());
  const Ref<CardInfoPopup> details = Instantiate<CardInfoPopup>(cardInfoPopupTemplate, parent);
  details->Show(card, true);
  const Ref<Canvas> own = details->GetComponent<Canvas>();
  const Ref<Canvas> under = node().GetInParents<Canvas>();
  // Raises the details above the canvas that holds this row, but never lowers them: with 5 over 10
  // the order becomes 11, while 20 over 10 stays 20.
  if (own && under) own->order = std::max(own->order, under->order + 1);
}

void ExpRewardContentPopup::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(titleLabel, scrollRect, cellTemplate);
  METHOD(OnConfirmClicked);
}

void ExpRewardContentPopup::SetContent(const RewardBoxData& group) {
  titleLabel->SetText(Common::GetItemName(group.icon.iconType, std::atoi(group.icon.iconID.c_str()), ""));
  Fill(group.reward);
}

void ExpRewardContentPopup::SetContent(const std::vector<RewardData>& rewards) {
  titleLabel->SetText(Translate("MainScene/Reward_title_text"));
  Fill(rewards);
}

// Rows are added to what the content already holds, so each popup made from the template takes one
// SetContent.
void ExpRewardContentPopup::Fill(const std::vector<RewardData>& rewards) {
  for (const RewardData& reward : rewards) {
    Node& cell = Instantiate(cellTemplate, scrollRect->content);
    cell.SetActive(true);
    cell.Get<ExpRewardContentCell>()->Setup(reward);
  }
  OpenMenu();
  // The scroll position is set a frame later, when the rows made above have joined the content.
  AfterFrame([this] { scrollRect->SetValue(1); });
}

void ExpRewardContentPopup::OnConfirmClicked() {
  CloseMenu();
  // The delay leaves the closing that CloseMenu starts time to play before the node goes.
  node().Destroy(kDestroyDelay);
}

// ---- The open-box popup ----

void ExpRewardClaimAnimationPopup::Describe(Binder& binder) { FIELDS(box, button); }

void ExpRewardClaimAnimationPopup::Awake() {
  SoundManager::instance->PlaySFX("DropRewardBox");
  button->onClick.Add(this, &ExpRewardClaimAnimationPopup::Open);
}

void ExpRewardClaimAnimationPopup::Setup(int boxId, Action openBoxCallBack) {
  _openBoxCallBack = std::move(openBoxCallBack);
  box->Setup(boxId, false);
}

void ExpRewardClaimAnimationPopup::Open() {
  SoundManager::instance->PlaySFX("OpenRewardBox");
  // A second tap would open the box again and run the callback twice, and with it the claim's
  // effects.
  button->interactable = false;
  box->OpenBox(false, _openBoxCallBack);
}

// ---- A step ----

void ExpReward::Describe(Binder& binder) {
  FIELDS(bar, barGlow, sideBars, box, rewardGlow, itemIcon, button, expLabel, fullChargeEffect,
         contentPopupTemplate, openBoxAnimationTemplate);
}

float ExpReward::fill() const { return Fraction(exp, _previousExp, data.exp); }

// Fills the step from the season's total experience, not from the part that falls within this
// step. Both records are read here and not pointed to later. A null beforeData marks the first
// step, whose lower end is 0.
void ExpReward::Setup(const ExpRewardData& data_, const ExpRewardData* beforeData, int season_, int exp_,
                      bool isClaimed_) {
  data = data_;
  hasData_ = true;
  season = season_;
  exp = static_cast<float>(exp_);
  isClaimed = isClaimed_;
  expLabel->SetNumber(data.exp);
  _previousExp = beforeData ? beforeData->exp : 0;
  SetBars();
  if (isBox()) {
    box->node().SetActive(true);
    box->Setup(std::atoi(data.icon.iconID.c_str()), isClaimed);
    itemIcon->node().SetActive(false);
    rewardGlow->SetLocalPosition(kBoxGlowAt);
    rewardGlow->localScale = Vec3(kBoxGlowScale);
  } else {
    box->node().SetActive(false);
    itemIcon->node().SetActive(true);
    if (!data.reward.empty()) {
      const RewardData& first = data.reward.front();
      itemIcon->Setup(first.itemType, first.quantity, first.itemID);
    }
    // The glow sits behind whichever of the two is shown: at the icon's own place here, at a fixed
    // offset for a box.
    rewardGlow->SetLocalPosition(itemIcon->node().localPosition());
    rewardGlow->localScale = Vec3(kItemGlowScale);
    itemIcon->Blacken(isClaimed);
  }
  rewardGlow->SetActive(canClaim());
  // Cleared first, so that setting the step up again doesn't leave two claims on one press.
  button->onClick.Clear();
  button->onClick.Add(this, &ExpReward::ClaimReward);
}

void ExpReward::SetBars() {
  bar->fillAmount = fill();
  // The side bars know no middle: they are empty until the step is full.
  for (const Ref<Image>& side : sideBars) side->fillAmount = fill() >= 1 ? 1.f : 0.f;
}

// Adds to the season total this step holds and moves the bar if the change touches its stretch.
// Each step is given the whole amount. From 150, adding 100 takes the step from 100 to 200 from
// half to full, and the next one, up to 300, from empty to half.
void ExpReward::PlayChargeAnimation(int addExp, float duration, float& time) {
  const float before = exp;
  const float after = exp + static_cast<float>(addExp);
  const float threshold = static_cast<float>(data.exp);
  const float previous = static_cast<float>(_previousExp);
  time = 0;
  // Full before and after, or empty before and after: nothing moves, but the total must still be
  // taken over, or the next change would start from an old value. With time left at 0 the caller
  // goes straight on to the next step.
  if ((before >= threshold && after >= threshold) || (before <= previous && after <= previous)) {
    exp = after;
    return;
  }
  exp = after;
  // Has to run before isClaimed is cleared below, since it is the claimed look that is undone here
  // when a reset takes the total under the threshold.
  if (isClaimed) {
    if (isBox()) {
      after < threshold ? box->ResetBox() : box->OpenBox(true);
    } else {
      itemIcon->Blacken(after >= threshold);
    }
  }
  const float target = fill();
  time = duration;
  Sequence sequence(this);
  // On the way down the side bars empty first and the bar follows. The step can then be claimed
  // anew once it is filled again.
  if (after < threshold && !sideBars.empty() && sideBars.front()->fillAmount >= 1) {
    for (const Ref<Image>& side : sideBars)
      sequence.Join(
          Tween::Between(side, 1.f, 0.f, kSideBarSeconds, [side](float value) { side->fillAmount = value; }));
    isClaimed = false;
  }
  // Starts from what the bar shows, so the movement has no jump.
  const float from = bar->fillAmount;
  barGlow->SetActive(true);
  sequence.Append(Tween::Run(this, duration, [this, from, target](float t) {
                    bar->fillAmount = Lerp(from, target, t);
                    Vec3 at = barGlow->localPosition();
                    at.x = bar->node().size().x * bar->fillAmount;
                    barGlow->SetLocalPosition(at);
                    if (bar->fillAmount >= 1 && fullChargeEffect) fullChargeEffect->Play();
                    // Checked as the bar moves. As exp already holds the final total, the glow
                    // comes on at the start of the movement rather than at its end.
                    rewardGlow->SetActive(canClaim());
                  }).Ease(Ease::Linear));
  sequence.AppendCallback([this] { barGlow->SetActive(false); });
  if (after >= threshold) {
    for (const Ref<Image>& side : sideBars)
      sequence.Join(
          Tween::Between(side, 0.f, 1.f, kSideBarSeconds, [side](float value) { side->fillAmount = value; }));
  }
}

// Claims the step if its threshold is reached. Below it, a box shows what it contains and a plain
// item does nothing.
void ExpReward::ClaimReward() {
  SoundManager::instance->PlaySFX("press");
  // isSending_ covers the time until the reply, when isClaimed is still false and another press
  // would send a second claim.
  if (isClaimed || isSending_) return;
  if (exp < static_cast<float>(data.exp)) {
    if (isBox()) ShowRewardPopup();
    return;
  }
  isSending_ = true;
  GameSparksManager::instance->ClaimExpReward(
      season, data.id, {this, [this](bool success, JsonView reply) {
                          // Cleared for a failure too, so that the player can try again.
                          isSending_ = false;
                          if (!success) return ShowMessage(reply);
                          // What the backend credited: a card's copies beyond the limit come as their dust.
                          std::vector<RewardData> credited = RewardData::ListFromJson(reply["rewardList"]);
                          // A plain reward is applied at once. A box first drops in, and its
                          // reward is applied by the callback that the popup hands to the box on
                          // opening.
                          if (!isBox()) return ApplyClaim(credited);
                          const Ref<ExpRewardClaimAnimationPopup> popup =
                              Instantiate<ExpRewardClaimAnimationPopup>(openBoxAnimationTemplate,
                                                                        PopupLayer(node()));
                          // The reply's list moves into the callback, because the reply is not
                          // kept until the box is tapped. The callback is tied to this step, which
                          // a newly loaded season destroys.
                          popup->Setup(std::atoi(data.icon.iconID.c_str()),
                                       WhileAlive(this, [this, popup, credited = std::move(credited)] {
                                         ApplyClaim(credited);
                                         if (popup) popup->node().Destroy();
                                       }));
                        }});
}

void ExpReward::ApplyClaim(const std::vector<RewardData>& credited) {
  // Works from the credited list and not from the step's own reward, so that the local data agrees
  // with the backend.
  Common::UpdateLocalData(credited);
  // From here canClaim is false, which also keeps the glow off in later charge animations.
  isClaimed = true;
  GiftReceivePopup::Create(node())->Setup(credited);
  ShowClaimed();
}

void ExpReward::ShowClaimed() {
  rewardGlow->SetActive(false);
  if (isBox()) {
    box->OpenBox(true);
  } else {
    itemIcon->Blacken(true);
  }
}

void ExpReward::ShowRewardPopup() {
  // Passing the box part of the record picks the overload that takes its title from the box's
  // icon.
  Instantiate<ExpRewardContentPopup>(contentPopupTemplate, PopupLayer(node()))
      ->SetContent(RewardBoxData(data));
}

// ---- The track ----

void ExpRewardBar::Describe(Binder& binder) {
  FIELDS(root, scrollView, rewardObjPrfab, resetButton, resetCostLabel, titleLabel, timerLabel, pattenLight,
         blocker);
  METHOD(ShowResetDialog);
}

void ExpRewardBar::Awake() {
  resetButton->onClick.Clear();
  resetButton->onClick.Add(this, &ExpRewardBar::ShowResetDialog);
  pattenLight->anchoredPosition.x = -kLightSweep;
  // The light crosses from -1000 to 1000 in 5 seconds, 400 units a second, and starts over without
  // end. It is captured itself, so the tween doesn't reach through this component.
  Tween::Between(pattenLight, -kLightSweep, kLightSweep, kLightSeconds, [light = pattenLight](float x) {
    light->anchoredPosition.x = x;
  }).Loops(Tween::kForever);
  if (GameSparksManager::instance)
    GameSparksManager::instance->GetExpRewardSeason({this, &ExpRewardBar::OnGetSeasonData});
}

// Rebuilds the whole track from a reply. The success flag is not looked at: a missing reply or one
// without a season hides the track and leaves the fields as they were.
void ExpRewardBar::OnGetSeasonData(bool, JsonView data) {
  if (!data) {
    root->SetActive(false);
    return;
  }
  root->SetActive(data.Has("season"));
  if (!data.Has("season")) return;
  seasonData = ExpRewardSeasonData::FromJson(data["season"]);
  // The list is emptied before its steps are destroyed and filled anew below.
  for (const Ref<ExpReward>& step : std::exchange(rewardsObjects, {}))
    if (step) step->node().Destroy();
  titleLabel->node().SetActive(!seasonData->name.empty());
  if (!seasonData->name.empty()) titleLabel->SetTerm(seasonData->name);
  timerLabel->node().SetActive(seasonData->expireTS > 0);

  std::vector<int> claimed;
  exp = 0;
  if (data.Has("expRewardData")) {
    exp = data["expRewardData"]["exp"].Int();
    // The backend's total already counts the battle that is still to be shown. With a total of 120
    // and 20 pending, the track starts at 100 and AddExpAfterBattle plays it up to 120.
    if (exp > 0) exp -= GameSaveManager::instance->playerProfile.getExp;
    claimed = data["expRewardData"]["claimed"].Ints();
  }
  const ExpRewardData* before = nullptr;
  for (const ExpRewardData& step : seasonData->rewardDataList) {
    Node& made = Instantiate(rewardObjPrfab, scrollView->content);
    made.SetActive(true);
    const Ref<ExpReward> reward = made.Get<ExpReward>();
    reward->Setup(step, before, seasonData->season, exp, std::ranges::count(claimed, step.id) > 0);
    rewardsObjects.push_back(reward);
    // Points into seasonData's own list, which doesn't change during the loop; the step reads its
    // threshold within Setup.
    before = &step;
  }
  resetButton->node().SetActive(seasonData->resetCost > 0);
  resetCostLabel->SetNumber(seasonData->resetCost);
  isCounting_ = true;
  // No timestamp equals -1, so the next Update writes the timer at once.
  shownSecond_ = -1;
  // A new season may come while the deck picker hides the track.
  if (node().activeInHierarchy()) {
    StartRoutine(PlaceScroll());
  } else {
    // The placing is left to OnEnable, when the track is shown again.
    isPlaceDue_ = true;
  }
  // Comes last, because the experience needs both the season and its steps. Taking the flag makes
  // one request count once.
  if (std::exchange(isAddExpAsked_, false)) AddExpAfterBattle();
}

void ExpRewardBar::OnEnable() {
  if (std::exchange(isPlaceDue_, false)) StartRoutine(PlaceScroll());
}

Routine ExpRewardBar::PlaceScroll() {
  // The new steps have to be laid out before a scroll position within them means anything.
  co_await EndOfFrame();
  Reposition();
}

// Scrolls as far as the steps after the first are filled, on average. With five steps filled 1, 1,
// 0.5, 0 and 0, the last four add up to 1.5, and 1.5 / 4 gives 0.375. Fewer than two steps would
// leave nothing to divide by.
void ExpRewardBar::Reposition() {
  if (rewardsObjects.size() < 2) return scrollView->SetValue(0);
  float sum = 0;
  for (size_t step = 1; step < rewardsObjects.size(); ++step) sum += rewardsObjects[step]->fill();
  scrollView->SetValue(sum / static_cast<float>(rewardsObjects.size() - 1));
}

// Until the new season comes, the experience of a battle waits for it.
void ExpRewardBar::AskAgainIfOver() {
  // An expireTS of 0 or less means a season without an end, which is not asked for again.
  if (!seasonData || seasonData->expireTS <= 0 || Common::GetCurrentTimestamp() < seasonData->expireTS)
    return;
  // Dropping the season first makes AddExpAfterBattle wait, stops the countdown, and lets a second
  // call return above instead of asking twice.
  seasonData.reset();
  GameSparksManager::instance->GetExpRewardSeason({this, &ExpRewardBar::OnGetSeasonData});
}

// The season may come after the menu has asked: the experience then waits for it.
void ExpRewardBar::AddExpAfterBattle() {
  if (!seasonData) {
    isAddExpAsked_ = true;
    return;
  }
  // A reference into the profile: setting it to 0 below marks the battle as shown. The routine has
  // its own copy of the amount by then.
  int& pending = GameSaveManager::instance->playerProfile.getExp;
  if (pending <= 0) {
    blocker->SetActive(false);
  } else {
    StartRoutine(AddExpAnimation(pending, 1));
  }
  pending = 0;
}

// Plays a gain or a loss through the steps one after another, under the blocker. A step that
// doesn't move reports 0 seconds and is passed without waiting a frame, so a gain seems to begin
// at the step where the total stands.
Routine ExpRewardBar::AddExpAnimation(int value, float segmentSeconds) {
  blocker->SetActive(true);
  exp += value;
  // A copy, since a loss runs backwards, from the last step to the first, while Reposition goes on
  // reading the track's own list in its order.
  std::vector<Ref<ExpReward>> steps = rewardsObjects;
  if (value < 0) std::ranges::reverse(steps);
  for (size_t at = 0; value != 0 && at < steps.size(); ++at) {
    float time = 0;
    steps[at]->PlayChargeAnimation(value, segmentSeconds, time);
    float waited = 0;
    while (waited < time) {
      // Done every frame, so that the view follows the moving bar.
      Reposition();
      co_await NextFrame();
      waited += DeltaTime();
    }
  }
  blocker->SetActive(false);
}

void ExpRewardBar::ShowResetDialog() {
  if (!seasonData || seasonData->resetCost <= 0) return;
  const Ref<YesNoPopupMenu> dialog = PopupManager::instance->CreateYesNoPopup(
      PopupLayer(node()), Translate("MainScene/ResetProgress_Text", seasonData->resetCost), true,
      Translate("Menu/ConfirmAction_Text"), false);
  dialog->SetYesButtonAction(WhileAlive(this, [this] {
    GameSparksManager::instance->ResetExpRewardSeason(
        seasonData->season,
        {this, [this](bool success, JsonView reply) {
           if (success) {
             if (const auto crystals = reply["updatedCurrency"].AsInt(); crystals && MainSceneMgr::instance)
               MainSceneMgr::instance->UpdateDiamond(*crystals, true);
             FlurryManager::LogEventToBoth(FlurryManager::KEY_RESETEXP);
             // Shares the 2 seconds among the steps: ten steps get 0.2 each. Steps that were empty
             // take no time, so a short track record is undone sooner.
             const float perStep =
                 rewardsObjects.empty() ? 0 : kResetSeconds / static_cast<float>(rewardsObjects.size());
             // Takes off exactly the total shown, which brings it to 0 and clears the claims of
             // the steps it empties on the way.
             StartRoutine(AddExpAnimation(-exp, perStep));
           }
           // Runs for success and failure alike.
           ShowMessage(reply);
         }});
  }));
  dialog->OpenMenu();
}

void ExpRewardBar::Update() {
  if (!isCounting_ || !seasonData) return;
  const int64_t now = Common::GetCurrentTimestamp();
  // Writes the end text once and stops counting. A season without an end passes here too, but its
  // label was hidden when it was loaded.
  if (seasonData->expireTS <= 0 || now >= seasonData->expireTS) {
    timerLabel->SetText(Translate("MainScene/End_Text"));
    isCounting_ = false;
    return;
  }
  // Once in each second of the clock, so that every countdown to the season's end turns with this one.
  if (std::exchange(shownSecond_, now) == now) return;
  timerLabel->SetText(Common::GetAfterRemainTimeText(seasonData->expireTS, true));
}

}  // namespace gemward
