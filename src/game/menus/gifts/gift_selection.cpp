/*
 * Builds a list of gift buttons from a data asset and tracks which gift is selected. Start makes
 * one button per gift; a click finds its own position among its siblings and passes that index to
 * SelectGift, which moves the highlight and updates the text. The scheme rests on the gifts, the
 * buttons and the scroll content's children sharing one order. Separately, GiftDataManager indexes
 * the gifts by id.
 */
#include "game/menus/gifts/gift_selection.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace gemward {
namespace {

// Scales channels from 0-255 to 0-1 with full alpha: (229, 213, 0) becomes about (0.90, 0.84, 0).
Color Opaque(int red, int green, int blue) {
  constexpr float kFull = 255;
  return {static_cast<float>(red) / kFull, static_cast<float>(green) / kFull,
          static_cast<float>(blue) / kFull, 1};
}

}  // namespace

REGISTER_TYPE(GiftsData);
REGISTER_TYPE(GiftDataManager);
REGISTER_TYPE(GiftButton);
REGISTER_TYPE(GiftSelection);

void GiftData::Describe(Binder& binder) {
  FIELDS(expansionNo, giftId, skillId, giftName, giftDesc, natureCanUse, giftImage);
}

void GiftsData::Describe(Binder& binder) { FIELDS(giftsData); }

void GiftDataManager::Describe(Binder& binder) { FIELDS(giftsData); }

void GiftDataManager::Awake() {
  // An instance that fails to claim the persistent slot leaves its dictionary unfilled, as does
  // one without data.
  if (!instance.ClaimPersistent(this) || !giftsData) return;
  for (const GiftData& gift : giftsData->giftsData) giftDict.emplace(gift.giftId, gift);
}

void GiftButton::Describe(Binder& binder) {
  FIELDS(giftIcon, giftName, giftDesc, redOrb, yellowOrb, blueOrb, greenOrb, purpleOrb);
}

void GiftButton::Init(const GiftData& data) {
  myGiftData = data;
  giftIcon->sprite = data.giftImage;
  giftName->SetText(data.giftName);
  giftDesc->SetText(data.giftDesc);
  // Only the orbs of the listed natures are coloured here; the others keep the colour they had.
  for (const CardData::Nature nature : data.natureCanUse) {
    switch (nature) {
      case CardData::Nature::Red: redOrb->color = Opaque(223, 0, 0); break;
      case CardData::Nature::Blue: blueOrb->color = Opaque(21, 139, 255); break;
      case CardData::Nature::Green: greenOrb->color = Opaque(0, 204, 18); break;
      case CardData::Nature::Yellow: yellowOrb->color = Opaque(229, 213, 0); break;
      case CardData::Nature::Violet: purpleOrb->color = Opaque(147, 16, 176); break;
      default: break;
    }
  }
}

// By the place of the button's template among its siblings.
void GiftButton::GiftButtonOnClick() {
  // This component sits on the "Button" child, so its parent is the instantiated template and the
  // grandparent holds the whole row of them. The third child gives index 2, which picks the third
  // gift only while nothing else stands ahead of the buttons.
  const Ref<Node> made = node().parent();
  const std::vector<Ref<Node>> siblings = made->parent()->children();
  const auto at = std::ranges::find(siblings, made);
  if (selection && at != siblings.end()) selection->SelectGift(static_cast<int>(at - siblings.begin()));
}

void GiftSelection::Describe(Binder& binder) {
  FIELDS(giftsData, giftScrollContent, giftButtonTemplate, selectGiftText);
}

void GiftSelection::Start() {
  if (!giftsData) return;
  allGiftsData = giftsData->giftsData;
  for (const GiftData& gift : allGiftsData) {
    Node& made = Instantiate(giftButtonTemplate, giftScrollContent);
    made.localScale = Vec3(1);
    const Ref<GiftButton> button = made.Find("Button")->Get<GiftButton>();
    // The click handler does nothing without this link back.
    button->selection = this;
    button->Init(gift);
    button->GetComponent<Button>()->onClick.Add(button, [button] { button->GiftButtonOnClick(); });
    // Added in step with the gifts, so one index serves both lists.
    allGiftButton.emplace_back(made);
  }
}

// The old highlight goes off before the new one goes on, so selecting the same gift again leaves
// it lit.
void GiftSelection::SelectGift(int index) {
  if (giftHighlight) giftHighlight->SetActive(false);
  giftHighlight = allGiftButton.at(index)->Find("Button")->Find("Highlight");
  if (giftHighlight) giftHighlight->SetActive(true);
  // Points into allGiftsData, so the list must not be refilled or resized while a selection is
  // held.
  selectedGiftData_ = &allGiftsData.at(index);
  selectGiftText->SetText(Translate("Gift/SelectedGift_text", selectedGiftData_->giftName));
}

}  // namespace gemward
