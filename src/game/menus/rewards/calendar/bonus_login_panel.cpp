/*
 * Shows a login calendar and lets the player take today's box. The panel's Setup fills the day
 * items and keeps them transparent, waits for the layout, then Show unfolds the panel and raises
 * the items one after another. If today's box is open to redeem, its item glows and the redeem
 * button appears; taking it plays the item's animation, applies the rewards and brings up the
 * confirm button. Otherwise the confirm button comes at once. Dismissing fades the panel out and
 * destroys it.
 */
#include "game/menus/rewards/calendar/bonus_login_panel.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_for_ui.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/common.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/menus/rewards/gifts/gift_item.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kOpenSeconds = .25f;
constexpr float kItemSeconds = .08f;
constexpr float kItemRise = 80;
constexpr float kLastItemSeconds = .1f;
constexpr float kLastItemShift = 150;
constexpr float kPauseSeconds = .3f;
constexpr float kConfirmSeconds = .15f;
constexpr float kTickSeconds = .25f;
constexpr float kTickScale = 2;
constexpr float kReceivedPause = 1.4f;
constexpr float kCloseSeconds = .2f;
constexpr Color kDimmed{.5f, .5f, .5f, 1};
constexpr float kCardDim = .4f;

// An empty template when there is no VFXManager, so callers test the result before they
// instantiate it.
Template Effect(std::string_view name) {
  return VFXManager::instance ? VFXManager::instance->GetVFXTemplate(name) : Template();
}

void Appear(Ref<CanvasGroup> group) {
  // The node has to be switched on first; the fade then starts from fully transparent.
  group->node().SetActive(true);
  group->alpha = 0;
  group->FadeTo(1, kConfirmSeconds);
}

}  // namespace

REGISTER_TYPE(BonusLoginItem);
REGISTER_TYPE(BonusLoginPanel);

void BonusLoginItem::Describe(Binder& binder) {
  FIELDS(onSprite, offSprite, dayText, itemImg, cardObj, descText, receiveText, tickImg);
  OPTIONAL_FIELDS(bgImg);
}

// The tick doubles as the received flag. ReceiveAnim switches it on at its start, so the item
// counts as received before the animation ends.
bool BonusLoginItem::isReceived() const { return tickImg->activeSelf(); }

void BonusLoginItem::Setup(int day, const RewardBoxData& data, bool isGot, bool isLastDay_) {
  // Kept because SetReceive writes the reward text again later, in the colour of a received day.
  data_ = data;
  isLastDay = isLastDay_;
  dayText->SetText(Translate("Menu/DayUnit_Text", fmt::format("<color=#FFFFFF><size={}>{}</size></color>",
                                                              isLastDay ? 110 : 55, day)));
  if (bgImg) bgImg->sprite = isGot ? offSprite : onSprite;
  const bool isCard = data.icon.iconType == ItemType::Card;
  // Stays null for a card id that isn't found; the item then falls back to the plain image below.
  const CardDataPtr card = isCard ? CardDataManager::instance->GetCardDataById(data.icon.iconID) : nullptr;
  cardObj->node().SetActive(static_cast<bool>(card));
  itemImg->node().SetActive(!card);
  if (card) {
    cardObj->InitCard(card);
  } else {
    const RewardData* first = data.reward.empty() ? nullptr : &data.reward.front();
    // The picture comes from the box's own icon if it has one: a Box with id "3" takes
    // rewards/lootbox3_Bottom1. With an icon type of None the first reward stands for the box, and
    // with no rewards either, the None item does.
    itemImg->sprite =
        data.icon.iconType == ItemType::Box
            ? Assets::Get().FindSprite(fmt::format("rewards/lootbox{}_Bottom1", data.icon.iconID))
        : data.icon.iconType != ItemType::None
            ? ItemIcon::GetItemSprite(data.icon.iconType, std::atoi(data.icon.iconID.c_str()))
        : first ? ItemIcon::GetItemSprite(first->itemType, first->itemID)
                : ItemIcon::GetItemSprite(ItemType::None, -1);
  }
  // Both are cleared first because the item may be set up again; SetReceive turns them back on for
  // a day already taken.
  receiveText->SetActive(false);
  tickImg->SetActive(false);
  SetText(data.reward, isGot);
  if (isGot) SetReceive();
}

void BonusLoginItem::SetText(const std::vector<RewardData>& rewards, bool isGot) {
  std::string text;
  for (const RewardData& reward : rewards) {
    if (!text.empty()) text += "\n";
    std::string name = reward.itemType == ItemType::Card ? [&] {
      const CardDataPtr card = CardDataManager::instance->GetCardDataById(reward.itemInfo);
      // A card that isn't found is listed by its raw itemInfo, so the line is never left without
      // its source text.
      return card ? Translate(card->NameTerm()) : reward.itemInfo;
    }()
                                                         : GiftItem::NameOf(reward);
    text += fmt::format("{}<color=#{}> x{}</color>", name, isGot ? "806448" : "FFC891", reward.quantity);
  }
  descText->SetText(text);
}

void BonusLoginItem::SetReceive() {
  receiveText->SetActive(true);
  tickImg->SetActive(true);
  if (bgImg) {
    bgImg->sprite = offSprite;
    bgImg->color = kDimmed;
  }
  descText->color = kDimmed;
  SetText(data_.reward, true);
  itemImg->color = kDimmed;
  // The card face is dimmed only when it is the one in use; otherwise itemImg carries the picture.
  if (cardObj->node().activeSelf()) cardObj->SetColor(kCardDim);
}

void BonusLoginItem::WaitForRedeem() {
  SoundManager::instance->PlaySFX("SFX_showBonus");
  const Template glow = Effect(isLastDay ? "vfx_bonusLastItemLight" : "vfx_bonusItemLight");
  // Kept so that ReceiveAnim can remove the glow once the box is taken.
  if (glow) waitRedeemVFX = Instantiate(glow, node());
}

void BonusLoginItem::ReceiveAnim(Action callback) {
  tickImg->SetActive(true);
  // Read before it is overwritten, since the tick shrinks from double size back to its own scale.
  const Vec3 scale = tickImg->localScale;
  tickImg->localScale = Vec3(kTickScale, kTickScale, 1);
  Sequence(this)
      .Append(tickImg->ScaleTo(scale, kTickSeconds).Ease(Ease::OutCubic))
      .AppendCallback([this] {
        // The received look waits until the tick has landed. The callback follows after a pause,
        // about 1.65 s from the start: .25 + 1.4.
        SetReceive();
        SoundManager::instance->PlaySFX("pawn_buff");
        if (const Template burst = Effect("vfx_receiveBonus")) Instantiate(burst, tickImg);
        if (waitRedeemVFX) waitRedeemVFX->Destroy();
      })
      .AppendInterval(kReceivedPause)
      .AppendCallback([callback] {
        if (callback) callback();
      });
}

void BonusLoginPanel::Describe(Binder& binder) {
  FIELDS(contentContainer, redeemItemBtn, titleText, durationText, itemList, confirmBtn, confirmButton,
         lastItem, panelGroup);
  METHOD(OnRedeemItemClicked);
  METHOD(Dismiss);
}

void BonusLoginPanel::Awake() {
  redeemItemBtn->onClick.Add(this, &BonusLoginPanel::OnRedeemItemClicked);
  confirmButton->onClick.Add(this, &BonusLoginPanel::Dismiss);
}

std::string BonusLoginPanel::FormatDate(const std::string& yyyymmdd) {
  // Too short to cut into year, month and day, so it is shown as it came. Longer text is cut to
  // its first eight characters, reordered as day/month/year.
  if (yyyymmdd.size() < 8) return yyyymmdd;
  return fmt::format("{}/{}/{}", yyyymmdd.substr(6, 2), yyyymmdd.substr(4, 2), yyyymmdd.substr(0, 4));
}

void BonusLoginPanel::Setup(const std::string& title, const std::vector<RewardBoxData>& rewardList,
                            const RewardBoxData& todayReward_, int getCount_, const std::string& startTime,
                            const std::string& endTime, Action onDismiss_) {
  titleText->SetText(Translate(title));
  todayReward = todayReward_;
  onDismiss = std::move(onDismiss_);
  getCount = getCount_;
  durationText->SetText(FormatDate(startTime) + " - " + FormatDate(endTime));
  const int days = static_cast<int>(rewardList.size());
  // The last box belongs to lastItem, so the loop stops one short: with 7 boxes, days 1 to 6 fill
  // itemList[0] to [5]. A day counts as taken when getCount has reached it, so a count of 2 marks
  // days 1 and 2.
  for (int day = 1; day < days; ++day) {
    if (day > std::ssize(itemList)) break;
    BonusLoginItem& item = *itemList[day - 1];
    item.Setup(day, rewardList[day - 1], getCount >= day, false);
    item.node().SetActive(true);
    // Hidden by alpha and not by switching off, because Show skips inactive items and needs their
    // laid-out places.
    if (const Ref<CanvasGroup> group = item.GetComponent<CanvasGroup>()) group->alpha = 0;
  }
  // Switches off the slots that have no day. With an empty list `days` is 0, and the max keeps the
  // index from becoming -1.
  for (int day = std::max(days, 1); day <= std::ssize(itemList); ++day)
    itemList[day - 1]->node().SetActive(false);
  if (days > 0) {
    lastItem->Setup(days, rewardList.back(), getCount >= days, true);
    if (const Ref<CanvasGroup> group = lastItem->GetComponent<CanvasGroup>()) group->alpha = 0;
  }
  lastItem->node().SetActive(days > 0);
  confirmBtn->node().SetActive(false);
  redeemItemBtn->node().SetActive(false);
  StartRoutine(ShowOnceLaidOut());
}

// The days rise to the places that their layout gives them.
Routine BonusLoginPanel::ShowOnceLaidOut() {
  // Show reads the items' positions, which aren't final until the layout has run in this frame.
  co_await EndOfFrame();
  Show();
}

void BonusLoginPanel::Show() {
  BackButtonManager::AddListenerToInstance(this);
  // The true scale is read first, then the height is flattened to 0 for the unfolding.
  const Vec3 scale = contentContainer->localScale;
  contentContainer->localScale = Vec3(scale.x, 0, scale.z);
  Sequence sequence(this);
  sequence.Append(contentContainer->ScaleTo(scale, kOpenSeconds));
  int shown = 0;
  for (const Ref<BonusLoginItem>& item : itemList) {
    if (!item->node().activeSelf()) continue;
    ++shown;
    const Vec3 place = item->node().anchoredPosition;
    // Items are moved down while the sequence is being built, not when their turn comes; their
    // zero alpha hides the shift until then.
    item->node().anchoredPosition = place - Vec3(0, kItemRise, 0);
    sequence.Append(item->node().AnchoredMoveTo(Vec2(place), kItemSeconds));
    if (const Ref<CanvasGroup> group = item->GetComponent<CanvasGroup>())
      sequence.Join(group->FadeTo(1, kItemSeconds));
  }
  if (lastItem->node().activeSelf()) {
    const Vec3 place = lastItem->node().anchoredPosition;
    lastItem->node().anchoredPosition = place + Vec3(kLastItemShift, -kLastItemShift, 0);
    sequence.Append(lastItem->node().AnchoredMoveTo(Vec2(place), kLastItemSeconds));
    if (const Ref<CanvasGroup> group = lastItem->GetComponent<CanvasGroup>())
      sequence.Join(group->FadeTo(1, kLastItemSeconds));
  }
  // With six ordinary days and a last one this comes after about 1.13 s: .25 + 6 × .08 + .1 + .3.
  sequence.AppendInterval(kPauseSeconds).AppendCallback([this, shown] {
    const bool hasToday = !todayReward.reward.empty();
    // getCount is also the index of the next day to take. With six shown items, 2 picks
    // itemList[2], which is day 3, and 6 picks lastItem. A count of 7, or an empty reward for
    // today, leaves todayItem unset and goes straight to the confirm button.
    if (hasToday && getCount < shown) {
      todayItem = itemList[getCount];
    } else if (hasToday && getCount == shown && lastItem->node().activeSelf()) {
      todayItem = lastItem;
    }
    if (todayItem) {
      todayItem->WaitForRedeem();
      redeemItemBtn->node().SetActive(true);
    } else {
      ShowConfirm();
    }
  });
}

void BonusLoginPanel::ShowConfirm() { Appear(confirmBtn); }

void BonusLoginPanel::OnRedeemItemClicked() {
  if (!todayItem) return;
  // Hidden before the animation, so that a second press can't take the box twice.
  redeemItemBtn->node().SetActive(false);
  // The rewards reach the local data only when the animation is over, and the confirm button comes
  // after that, so the panel can't be dismissed in between.
  todayItem->ReceiveAnim(WhileAlive(this, [this] {
    ApplyToday();
    GiftReceivePopup::Create(node())->Setup(todayReward.reward);
    ShowConfirm();
  }));
}

// The box was granted with the login's claim; the profile and the header take it now.
void BonusLoginPanel::ApplyToday() { Common::UpdateLocalData(todayReward.reward); }

void BonusLoginPanel::Dismiss() {
  // Switched off first: OnBackButtonClick tests this node, so neither a press nor the back key can
  // start a second fade.
  confirmBtn->node().SetActive(false);
  SoundManager::instance->PlaySFX("confirm");
  panelGroup->FadeTo(0, kCloseSeconds).OnComplete(this, [this] {
    // Runs while the panel still exists and is still registered for the back key; destruction
    // comes last.
    if (onDismiss) onDismiss();
    BackButtonManager::RemoveListenerToInstance(this);
    node().Destroy();
  });
}

void BonusLoginPanel::OnBackButtonClick() {
  // Back is ignored until the confirm button is up, so an open reward can't be skipped.
  if (confirmBtn->node().activeSelf()) Dismiss();
}

}  // namespace gemward
