/*
 * Shows the collection's cards in pages of slots, grouped by nature, and while a deck is built
 * limits which natures and cards can be chosen. The pages of the natures follow one another in a
 * single numbering, with each nature's first page kept in a map. A press on a nature button goes
 * through the button group, which moves the highlight, to the panel, which picks the page and
 * starts a routine that deals the cards into the slots. Page turns move through the same
 * numbering. Set-up adds to the page count, so a reset has to come before it.
 */
#include "game/menus/collection/card_panel.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/menus/collection/deck_building.h"
#include "game/menus/collection/filter_panel.h"
#include "game/menus/collection/grid_card.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

using Nature = CardData::Nature;

constexpr char kProphet[] = "champ_3";
// Counts the plain and the gold version of a card together.
constexpr int kCopyLimit = 3;
constexpr int kProphetCopyLimit = 1;
// Costs of 7 and more share the last bucket of the deck's cost chart.
constexpr size_t kHighestCostBucket = 7;
constexpr int kSlotReady = 2;

// This order sets both the order of the pages and that of the nature buttons, which have to agree.
constexpr Nature kNatures[] = {Nature::Red,    Nature::Blue,   Nature::Green,
                               Nature::Yellow, Nature::Violet, Nature::White};

bool Contains(const std::vector<Nature>& natures, Nature nature) {
  return std::ranges::find(natures, nature) != natures.end();
}

// The other version of the same card: the plain id for a gold card, the gold id for a plain one.
// The copy limit is checked over both.
std::string TwinOf(const CardData& card) {
  return card.isGoldCard ? CardData::BaseId(card.cardId) : card.cardId + std::string(CardData::kGoldSuffix);
}

}  // namespace

// ---- Nature buttons ----

REGISTER_TYPE(NatureButton);

void NatureButton::Describe(Binder& binder) {
  FIELDS(natureButtons, cardPanel, buttonImage, frameImage, highlightImage, deactiveImage);
  OPTIONAL_FIELDS(grayOut, longPressTime);
  METHOD(NatureButtonOnClick);
}

void NatureButton::UpdateButton(Nature nature, Sprite sprite, const std::vector<Nature>* mainNatures) {
  buttonNature_ = nature;
  buttonImage->sprite = std::move(sprite);
  // The frame marks the champion's main natures. A null list means no frame.
  frameImage->SetActive(mainNatures && !mainNatures->empty() && Contains(*mainNatures, nature));
}

void NatureButton::HighlightButton() { highlightImage->SetActive(true); }
void NatureButton::DimButton() { highlightImage->SetActive(false); }

void NatureButton::ActivateButton() {
  buttonImage->color = kWhite;
  node().Get<Button>()->interactable = true;
  deactiveImage->SetActive(false);
}

void NatureButton::DeactivateButton() {
  buttonImage->color = grayOut;
  node().Get<Button>()->interactable = false;
  deactiveImage->SetActive(true);
}

// A release that ends a long press is not a click.
void NatureButton::NatureButtonOnClick() {
  if (isLongPress_) return;
  PlayUiSound("changePage");
  // Goes through the group and not straight to the panel, so that the other buttons are dimmed.
  // The group then calls OnClickAction on this button.
  natureButtons->PressButton(natureButtons->PositionOf(*this));
}

// The node goes along because the panel takes the nature's index from its place among its
// siblings.
void NatureButton::OnClickAction() { cardPanel->NatureButtonOnClick(buttonNature_, node()); }

void NatureButton::NatureButtonOnLongPress() {
  if (CollectionSceneMgr::instance)
    CollectionSceneMgr::instance->deckBuilding()->RemoveNatureCardFromDeck(buttonNature_);
}

void NatureButton::OnPointerDown(const PointerEvent& event) {
  isPointerDown_ = true;
  // Cleared at the next press and not at the release, because the click that follows a long press
  // still has to see it.
  isLongPress_ = false;
  pressedAt_ = Clock::Get().realTime();
}

void NatureButton::OnPointerUp(const PointerEvent& event) { isPointerDown_ = false; }

// Only while a deck is edited does a hold mean anything. It is timed from the press by the wall clock, as the
// player holds it: neither the frame that brought the press nor a faster game clock counts.
void NatureButton::Update() {
  if (!isPointerDown_ || isLongPress_ || myState_ != CollectionState::DeckBuilding) return;
  if (Clock::Get().realTime() - pressedAt_ < longPressTime) return;
  // Set before the action, so that holding on does not run it again on the next frame.
  isLongPress_ = true;
  NatureButtonOnLongPress();
}

REGISTER_TYPE(NatureButtons);

void NatureButtons::Describe(Binder& binder) {
  FIELDS(listOfNatureButtons, defaultNatureList, defaultButtonSprites);
}

// A button that is not in the list gives the list's length, which PressButton turns away as out of
// range.
int NatureButtons::PositionOf(const NatureButton& button) const {
  const auto found = std::ranges::find_if(
      listOfNatureButtons, [&](const Ref<NatureButton>& each) { return each.get() == &button; });
  return static_cast<int>(found - listOfNatureButtons.begin());
}

void NatureButtons::UpdateButtons(const std::vector<Nature>& natures,
                                  const std::vector<Nature>& mainNatures) {
  // Built on the first call from two parallel lists; entries beyond the shorter one are ignored.
  if (defaultNatureDict_.empty())
    for (size_t i = 0; i < defaultNatureList.size() && i < defaultButtonSprites.size(); ++i)
      defaultNatureDict_[defaultNatureList[i]] = defaultButtonSprites[i];
  for (size_t p = 0; p < listOfNatureButtons.size(); ++p) {
    NatureButton& button = *listOfNatureButtons[p];
    // Buttons are handed out from the left: with Red and Green only, the first shows Red, the
    // second Green and the rest are hidden. A hidden button keeps its former nature, so searches
    // by nature have to skip it.
    button.node().SetActive(p < natures.size());
    if (p < natures.size()) button.UpdateButton(natures[p], defaultNatureDict_[natures[p]], &mainNatures);
  }
}

// Also the way the panel selects a nature from code. Whether the button is interactable is not
// checked here, so the caller has to choose a nature that is allowed.
void NatureButtons::PressButton(int position) {
  if (position < 0 || position >= std::ssize(listOfNatureButtons)) return;
  HighlightSpecificButton(position);
  listOfNatureButtons[static_cast<size_t>(position)]->OnClickAction();
}

// A position that no button has, such as -1, dims the visible buttons and highlights none.
void NatureButtons::HighlightSpecificButton(int position) {
  for (int p = 0; p < std::ssize(listOfNatureButtons); ++p) {
    NatureButton& button = *listOfNatureButtons[static_cast<size_t>(p)];
    if (p == position) {
      button.HighlightButton();
    } else if (button.node().activeSelf()) {
      button.DimButton();
    }
  }
}

void NatureButtons::DimAllButtons() {
  for (const Ref<NatureButton>& button : listOfNatureButtons)
    if (button->node().activeSelf()) button->DimButton();
}

// Used once the deck can take no further free nature: natures already in the deck and the
// champion's main ones stay enabled.
void NatureButtons::ActivateSpecificButtons(const std::map<Nature, int>& deckNatures,
                                            const std::vector<Nature>& mainNatures) {
  for (const Ref<NatureButton>& button : listOfNatureButtons) {
    if (!button->node().activeSelf()) continue;
    const Nature nature = button->buttonNature();
    deckNatures.contains(nature) || Contains(mainNatures, nature) ? button->ActivateButton()
                                                                  : button->DeactivateButton();
  }
}

// Hidden buttons are included, so one that is shown again later does not come back disabled.
void NatureButtons::ActivateAllButtons() {
  for (const Ref<NatureButton>& button : listOfNatureButtons) button->ActivateButton();
}

// A position outside the list throws, unlike in PressButton, which ignores it.
void NatureButtons::ShowButton(int position) {
  listOfNatureButtons.at(static_cast<size_t>(position))->node().SetActive(true);
}
void NatureButtons::HideButton(int position) {
  listOfNatureButtons.at(static_cast<size_t>(position))->node().SetActive(false);
}

void NatureButtons::SetAllButtonsState(CollectionState state) {
  for (const Ref<NatureButton>& button : listOfNatureButtons) button->SetMode(state);
}

// 0 stands for the first button and also for a nature that is not shown, so the panel makes sure
// the nature is in its list before asking.
int NatureButtons::GetNatureButtonIndex(Nature nature) const {
  for (size_t p = 0; p < listOfNatureButtons.size(); ++p)
    if (listOfNatureButtons[p]->node().activeSelf() && listOfNatureButtons[p]->buttonNature() == nature)
      return static_cast<int>(p);
  return 0;
}

// ---- The grid ----

REGISTER_TYPE(CardPanel);

void CardPanel::Describe(Binder& binder) {
  FIELDS(deckBuilding, previousPageButton, nextPageButton, cardSlots, natureButtons, filterPanel,
         noCardTextObj);
  OPTIONAL_FIELDS(revealSecondsPerSlot);
  METHOD(NextPage);
  METHOD(PreviousPage);
}

void CardPanel::Awake() {
  // Slots are dealt in the order of the children; a child without the component is passed over.
  allCardSlot_.clear();
  for (const Ref<Node>& child : cardSlots->children())
    if (const Ref<CardInCollection> slot = child->Get<CardInCollection>()) allCardSlot_.push_back(slot);
  // At least 1, because the page count and JumpToCard divide by it.
  totalCardSlot_ = std::max<int>(static_cast<int>(allCardSlot_.size()), 1);
}

// Gives 0 for a nature without pages, the same as for the first nature, so it cannot tell whether
// a nature is present.
int CardPanel::FirstPageOf(Nature nature) const {
  const auto found = natureStartingPage_.find(nature);
  return found == natureStartingPage_.end() ? 0 : found->second;
}

int CardPanel::PositionInList(Nature nature) const {
  const auto found = std::ranges::find(natureList_, nature);
  return found == natureList_.end() ? -1 : static_cast<int>(found - natureList_.begin());
}

// Matters only once the nature limit is reached. A main nature is allowed before the deck has a
// card of it, since its place is kept free.
bool CardPanel::IsAllowed(Nature nature) const {
  return natureCardAmountDict_.contains(nature) || Contains(champMainNatureList_, nature);
}

// ResetPanel has to run first: the starting pages and maxPage_ are added to here, not cleared. A
// null mainNatures or a champNatures of 0 leaves those values as they were.
void CardPanel::SetupPanel(const CardSourceMap& source, const std::vector<Nature>* mainNatures,
                           int champNatures, Nature specificNature, const std::string& jumpToCardId) {
  // No real nature, so the press below counts as a change. With the old nature still set and its
  // first page showing, NatureButtonOnClick would return early and leave the former cards in the
  // slots.
  currentNature_ = Nature::Count;
  cardDataDict_ = source;
  for (const Nature nature : kNatures) {
    const auto found = cardDataDict_.find(nature);
    if (found == cardDataDict_.end() || found->second.empty()) continue;
    // Rounds up. With 8 slots, 10 red and 3 blue cards, Red takes pages 0 and 1, Blue starts at
    // page 2 and maxPage_ ends at 3. Natures without cards get no page.
    const int pages = (static_cast<int>(found->second.size()) + totalCardSlot_ - 1) / totalCardSlot_;
    natureStartingPage_[nature] = maxPage_;
    maxPage_ += pages;
  }
  natureList_.clear();
  for (const Nature nature : kNatures)
    if (natureStartingPage_.contains(nature)) natureList_.push_back(nature);
  if (mainNatures) {
    champMainNatureList_ = *mainNatures;
    noOfMainNatureLeft_ = static_cast<int>(champMainNatureList_.size());
  }
  if (champNatures != 0) noOfChampNature_ = noOfNatureLeft_ = champNatures;
  if (CollectionSceneMgr::instance && CollectionSceneMgr::instance->filterDeckStatus()->activeSelf())
    SetUpDeckStatus();
  // Before any press, because a button passes on the nature it was given here.
  natureButtons->UpdateButtons(natureList_, champMainNatureList_);
  maximumNatureNum_ = static_cast<int>(natureList_.size());
  // A card to jump to comes before a wanted nature, and that before the first button.
  if (!jumpToCardId.empty()) {
    JumpToCard(jumpToCardId);
  } else if (specificNature != Nature::Count && Contains(natureList_, specificNature)) {
    natureButtons->PressButton(natureButtons->GetNatureButtonIndex(specificNature));
  } else {
    natureButtons->PressButton(0);
  }
  SortingCardSlots();
  // Without natures no card can be dealt, so slots and page arrows are cleared directly.
  if (natureList_.empty()) {
    HideAllSlots();
    UpdatePageButtons();
  }
}

// For a changed filter while a deck is edited. It goes with
// ResetPanelWhenDeckBuildingWithFiltering, which clears the pages but keeps the deck's counts and
// the nature limit.
void CardPanel::SetupPanelWhenDeckBuildingWithFiltering(const CardSourceMap& source, Nature specificNature) {
  const std::vector<Nature> mainNatures = champMainNatureList_;
  const int natures = noOfNatureLeft_;
  const int mainLeft = noOfMainNatureLeft_;
  const int champNatures = noOfChampNature_;
  currentNature_ = Nature::Count;
  cardDataDict_ = source;
  for (const Nature nature : kNatures) {
    const auto found = cardDataDict_.find(nature);
    if (found == cardDataDict_.end() || found->second.empty()) continue;
    natureStartingPage_[nature] = maxPage_;
    maxPage_ += (static_cast<int>(found->second.size()) + totalCardSlot_ - 1) / totalCardSlot_;
  }
  natureList_.clear();
  for (const Nature nature : kNatures)
    if (natureStartingPage_.contains(nature)) natureList_.push_back(nature);
  noOfNatureLeft_ = natures;
  noOfMainNatureLeft_ = mainLeft;
  noOfChampNature_ = champNatures;
  if (CollectionSceneMgr::instance && CollectionSceneMgr::instance->filterDeckStatus()->activeSelf())
    SetUpDeckStatus();
  natureButtons->UpdateButtons(natureList_, mainNatures);
  maximumNatureNum_ = static_cast<int>(natureList_.size());
  // The reset enabled every button, so the limit has to be applied to the new row again.
  if (reachNatureLimit_) natureButtons->ActivateSpecificButtons(natureCardAmountDict_, champMainNatureList_);

  if (specificNature != Nature::Count && Contains(natureList_, specificNature)) {
    if (reachNatureLimit_ && !natureCardAmountDict_.contains(specificNature)) {
      PressFirstAllowedOrHideAll();
    } else {
      natureButtons->PressButton(natureButtons->GetNatureButtonIndex(specificNature));
    }
  } else if (!reachNatureLimit_) {
    natureButtons->PressButton(0);
  } else {
    PressFirstAllowedOrHideAll();
  }
  SortingCardSlots();
  if (natureList_.empty()) {
    HideAllSlots();
    UpdatePageButtons();
  }
}

// Only for when the limit is reached. If the filter leaves no allowed nature, the grid goes blank,
// with no button highlighted and both arrows off.
void CardPanel::PressFirstAllowedOrHideAll() {
  const auto allowed = std::ranges::find_if(natureList_, [this](Nature nature) { return IsAllowed(nature); });
  if (allowed != natureList_.end())
    return natureButtons->PressButton(natureButtons->GetNatureButtonIndex(*allowed));
  HideAllSlots();
  natureButtons->DimAllButtons();
  previousPageButton->SetActive(false);
  nextPageButton->SetActive(false);
}

void CardPanel::HideAllSlots() {
  // The fill would otherwise go on dealing cards into slots that are being hidden.
  updateCardsCoroutine_.Stop();
  for (const Ref<CardInCollection>& slot : allCardSlot_) slot->node().SetActive(false);
}

// Forgets the deck as well as the pages, so the deck's cards have to be counted in again with
// AddCardToDeck afterwards.
void CardPanel::ResetPanel() {
  updateCardsCoroutine_.Stop();
  cardDataDict_.clear();
  natureStartingPage_.clear();
  currentDeckCardDict_.clear();
  natureCardAmountDict_ = {};
  champMainNatureList_.clear();
  currentNatureButton_ = nullptr;
  maxPage_ = currentNatureIndex_ = startIndex_ = currentPage_ = 0;
  natureButtons->ActivateAllButtons();
  reachNatureLimit_ = false;
  noOfNatureLeft_ = noOfMainNatureLeft_ = noOfChampNature_ = 0;
}

// The deck's card and nature counts, the champion's natures and reachNatureLimit_ are kept, since
// a filter changes what is shown and not what is in the deck.
void CardPanel::ResetPanelWhenDeckBuildingWithFiltering() {
  updateCardsCoroutine_.Stop();
  cardDataDict_.clear();
  natureStartingPage_.clear();
  currentNatureButton_ = nullptr;
  maxPage_ = currentNatureIndex_ = startIndex_ = currentPage_ = 0;
  natureButtons->ActivateAllButtons();
}

void CardPanel::NatureButtonOnClick(Nature nature, Ref<Node> button) {
  // A second press on the current nature goes back to its first page, and does nothing if that
  // page is already showing.
  if (nature == currentNature_) {
    if (maxPage_ > 0 && currentPage_ == FirstPageOf(nature)) return;
  } else {
    currentNature_ = nature;
    currentNatureButton_ = button;
    // NextPage and PreviousPage use this as an index into natureList_, so the buttons have to be
    // their parent's first children, in the order of the group's list.
    currentNatureIndex_ = button ? button->siblingIndex() : 0;
  }
  startIndex_ = 0;
  currentPage_ = maxPage_ > 0 ? FirstPageOf(nature) : 0;
  SortingCardSlots();
  UpdateCardSlots();
  UpdatePageButtons();
}

void CardPanel::SortingCardSlots() {
  const auto found = cardDataDict_.find(currentNature_);
  if (found != cardDataDict_.end()) {
    // By cost, then id, with the plain card before its gold version. JumpToCard works out a card's
    // page from its place in this order.
    std::ranges::stable_sort(found->second, [](const CardDataPtr& a, const CardDataPtr& b) {
      return std::tuple(a->cost, a->id, a->isGoldCard) < std::tuple(b->cost, b->id, b->isGoldCard);
    });
  }
  noCardTextObj->SetActive(natureList_.empty());
}

void CardPanel::UpdateCardSlots() {
  updateCardsCoroutine_.Stop();
  const auto found = cardDataDict_.find(currentNature_);
  if (found == cardDataDict_.end()) {
    for (const Ref<CardInCollection>& slot : allCardSlot_) slot->node().SetActive(false);
    return;
  }
  // The fill keeps its own copy of the list, which a later set-up may replace.
  updateCardsCoroutine_ = StartRoutine(FillSlots(found->second, startIndex_));
}

// Deals one page as a routine that UpdateCardSlots stops before starting another. The slots are
// first emptied and turned face down together, then filled and turned up one after another.
Routine CardPanel::FillSlots(std::vector<CardDataPtr> cards, int start) {
  const int count = static_cast<int>(cards.size());
  for (int j = 0; j < std::ssize(allCardSlot_); ++j) {
    CardInCollection& slot = *allCardSlot_[static_cast<size_t>(j)];
    slot.SetEmpty();
    // With 8 slots, a start of 8 and 10 cards, the first two slots are shown and six are hidden.
    const bool shown = start + j < count;
    slot.node().SetActive(shown);
    if (!shown) continue;
    const Ref<Animator> animator = slot.node().Get<Animator>();
    animator->Play("Facedown");
    animator->ResetTrigger("FaceUp");
  }
  co_await NextFrame();
  for (int i = 0; i < std::ssize(allCardSlot_) && start + i < count; ++i) {
    const Ref<CardInCollection> slot = allCardSlot_[static_cast<size_t>(i)];
    const CardDataPtr card = cards[static_cast<size_t>(start) + static_cast<size_t>(i)];
    // Shared with the callbacks, which may still arrive after the routine was stopped and its own
    // variables are gone.
    auto loaded = std::make_shared<std::array<bool, 2>>();
    CardDataManager::instance->LoadAndCacheInGameCardImage(*card, this,
                                                           [loaded](Sprite) { (*loaded)[0] = true; });
    CardDataManager::instance->LoadAndCacheCardIcon(*card, this, [loaded](Sprite) { (*loaded)[1] = true; });
    // The card is dealt once the slot reports it is ready and both pictures have come. Later slots
    // wait behind this one, so the cards turn in order.
    co_await Until(
        [slot, loaded] { return slot->GetCardAniState() == kSlotReady && (*loaded)[0] && (*loaded)[1]; });
    slot->SetCardLock(false, false);
    slot->InitCard(card, false, true, 0);
    slot->UpdateCardSlotAmount(GameSaveManager::instance->GetOwnedCardCountByCardID(card->cardId));
    // After InitCard, because it reads the card from the slot. It also replaces the owned count
    // set above with what is left beside the deck.
    CheckCardShouldLock(*slot);
    // The waits add up, since each slot follows the one before: the fourth turns no sooner than
    // 0+1+2+3 = 6 times the setting after the first.
    co_await Seconds(static_cast<float>(i) * revealSecondsPerSlot);
    const Ref<Animator> animator = slot->node().Get<Animator>();
    animator->ResetTrigger("FaceDown");
    animator->SetTrigger("FaceUp");
  }
}

void CardPanel::NextPage() {
  PlayUiSound("changePage");
  const int next = currentNatureIndex_ + 1;
  // The next page belongs to the next nature when it is that nature's first. With Red on pages 0
  // and 1 and Blue from 2, this holds on page 1.
  const bool nextNature = next < std::ssize(natureList_) &&
                          currentPage_ + 1 == FirstPageOf(natureList_[static_cast<size_t>(next)]);
  if (nextNature && reachNatureLimit_) {
    // Natures the deck can no longer take are skipped with all their pages. If none further on is
    // allowed, the page stays as it is.
    for (int p = PositionInList(currentNature_) + 1; p < std::ssize(natureList_); ++p) {
      const Nature nature = natureList_[static_cast<size_t>(p)];
      if (!IsAllowed(nature)) continue;
      currentPage_ = FirstPageOf(nature);
      currentNatureIndex_ = p;
      currentNature_ = nature;
      natureButtons->HighlightSpecificButton(p);
      startIndex_ = 0;
      break;
    }
  } else if (nextNature) {
    ++currentPage_;
    currentNatureIndex_ = next;
    currentNature_ = natureList_[static_cast<size_t>(next)];
    natureButtons->HighlightSpecificButton(currentNatureIndex_);
    startIndex_ = 0;
  } else if (currentPage_ + 1 < maxPage_) {
    ++currentPage_;
    // Counted within the nature, not over the whole row: with 8 slots, the second page of a nature
    // starts at card 8.
    startIndex_ = totalCardSlot_ * (currentPage_ - FirstPageOf(currentNature_));
  }
  SortingCardSlots();
  UpdateCardSlots();
  UpdatePageButtons();
}

void CardPanel::PreviousPage() {
  PlayUiSound("changePage");
  if (currentPage_ != FirstPageOf(currentNature_)) {
    --currentPage_;
  } else if (reachNatureLimit_) {
    for (int p = PositionInList(currentNature_) - 1; p >= 0; --p) {
      const Nature nature = natureList_[static_cast<size_t>(p)];
      if (!IsAllowed(nature)) continue;
      // The last page of the nature found is the one before its successor's first. With Red on
      // pages 0 and 1, Blue on 2 and Green on 3, going back from Green past a barred Blue lands on
      // page 1.
      currentPage_ = FirstPageOf(natureList_[static_cast<size_t>(p) + 1]) - 1;
      currentNatureIndex_ = p;
      currentNature_ = nature;
      natureButtons->HighlightSpecificButton(p);
      break;
    }
  } else if (currentNatureIndex_ > 0) {
    --currentPage_;
    --currentNatureIndex_;
    currentNature_ = natureList_[static_cast<size_t>(currentNatureIndex_)];
    natureButtons->HighlightSpecificButton(currentNatureIndex_);
  }
  // Worked out after the branches, since both the page and the nature may have changed.
  startIndex_ = totalCardSlot_ * (currentPage_ - FirstPageOf(currentNature_));
  SortingCardSlots();
  UpdateCardSlots();
  UpdatePageButtons();
}

void CardPanel::UpdatePageButtons() {
  if (natureList_.empty()) {
    previousPageButton->SetActive(false);
    nextPageButton->SetActive(false);
    return;
  }
  if (!reachNatureLimit_) {
    previousPageButton->SetActive(currentPage_ > 0);
    nextPageButton->SetActive(currentPage_ < maxPage_ - 1);
    return;
  }
  // With the limit reached, an arrow shows if this nature has a further page that way or an
  // allowed nature lies beyond. The page number alone would also count the pages of barred
  // natures.
  const int position = PositionInList(currentNature_);
  bool previous = false;
  if (position <= 0) {
    previous = currentPage_ > 0;
  } else if (currentPage_ != FirstPageOf(currentNature_)) {
    previous = true;
  } else {
    for (int p = position - 1; p >= 0 && !previous; --p)
      previous = IsAllowed(natureList_[static_cast<size_t>(p)]);
  }
  bool next = false;
  if (position < 0 || position == std::ssize(natureList_) - 1) {
    next = currentPage_ < maxPage_ - 1;
  } else if (currentPage_ + 1 != FirstPageOf(natureList_[static_cast<size_t>(position) + 1])) {
    next = true;
  } else {
    for (int p = position + 1; p < std::ssize(natureList_) && !next; ++p)
      next = IsAllowed(natureList_[static_cast<size_t>(p)]);
  }
  previousPageButton->SetActive(previous);
  nextPageButton->SetActive(next);
}

// An unknown card falls back to the first button. A card whose nature is not on show falls back to
// the first button too or, under the limit, to the first allowed nature.
void CardPanel::JumpToCard(const std::string& cardId) {
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
  if (!card) return natureButtons->PressButton(0);
  currentNature_ = card->nature;
  currentNatureIndex_ = PositionInList(currentNature_);
  natureButtons->HighlightSpecificButton(currentNatureIndex_);
  // Sorted before the search, because the index found has to be the place in the order shown.
  SortingCardSlots();
  const auto found = cardDataDict_.find(currentNature_);
  if (found != cardDataDict_.end() && !found->second.empty()) {
    const auto position = std::ranges::find(found->second, cardId, &CardData::cardId);
    const int i = position == found->second.end() ? 0 : static_cast<int>(position - found->second.begin());
    // With 8 slots, a card at index 10 gives start 8 and the nature's second page. A card missing
    // from the list counts as index 0.
    startIndex_ = totalCardSlot_ * (i / totalCardSlot_);
    currentPage_ = FirstPageOf(currentNature_) + i / totalCardSlot_;
    UpdateCardSlots();
    UpdatePageButtons();
  } else if (!reachNatureLimit_) {
    natureButtons->PressButton(0);
  } else {
    PressFirstAllowedOrHideAll();
  }
}

void CardPanel::AddCardToDeck(const std::string& cardId, bool needUpdateUI, int champNatures) {
  ++currentDeckCardDict_[cardId];
  if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId)) {
    const bool isNew = !natureCardAmountDict_.contains(card->nature);
    ++natureCardAmountDict_[card->nature];
    // Only the first card of a nature uses up one of the champion's places; further ones just
    // raise the count.
    if (isNew) {
      --noOfNatureLeft_;
      if (Contains(champMainNatureList_, card->nature)) --noOfMainNatureLeft_;
      // The limit is reached when no place is left or those left are all needed for main natures.
      // With three places and Red as the one main nature, Blue leaves 2 places and 1 main, Green
      // leaves 1 and 1: from then on only Blue, Green and Red are allowed.
      if (noOfNatureLeft_ <= 0 || noOfMainNatureLeft_ >= noOfNatureLeft_) {
        reachNatureLimit_ = true;
        natureButtons->ActivateSpecificButtons(natureCardAmountDict_, champMainNatureList_);
        UpdatePageButtons();
      }
    }
  }
  if (needUpdateUI) CheckAllCardsShouldLock();
  // The chart is counted from the deck building's own deck, which must already hold the new card
  // for it to show.
  SetUpDeckStatus();
}

void CardPanel::RemoveCardFromDeck(const std::string& cardId, int champNatures) {
  if (const auto found = currentDeckCardDict_.find(cardId); found != currentDeckCardDict_.end())
    if (--found->second <= 0) currentDeckCardDict_.erase(found);
  if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId)) {
    if (const auto found = natureCardAmountDict_.find(card->nature); found != natureCardAmountDict_.end()) {
      // Erased at zero and not kept, because other code takes an entry's presence to mean that the
      // deck has that nature.
      if (--found->second <= 0) {
        natureCardAmountDict_.erase(found);
        ++noOfNatureLeft_;
        if (Contains(champMainNatureList_, card->nature)) ++noOfMainNatureLeft_;
        // The reverse of the test in AddCardToDeck: taking out the last green card of that example
        // gives 2 places and 1 main, so every nature opens up again.
        if (noOfNatureLeft_ > 0 && noOfMainNatureLeft_ < noOfNatureLeft_) {
          reachNatureLimit_ = false;
          natureButtons->ActivateAllButtons();
          UpdatePageButtons();
          if (!Contains(natureList_, currentNature_)) natureButtons->PressButton(0);
        }
      }
    }
  }
  CheckAllCardsShouldLock();
  SetUpDeckStatus();
  deckBuilding->UpdateDeckNature();
}

// Under the limit it opens the first nature shown that the deck has cards of, as the first button
// might belong to a barred one.
void CardPanel::LoadDeckForcePressButton() {
  if (noOfNatureLeft_ <= 0 || noOfMainNatureLeft_ >= noOfNatureLeft_) {
    for (const Nature nature : natureList_)
      if (natureCardAmountDict_.contains(nature))
        return natureButtons->PressButton(natureButtons->GetNatureButtonIndex(nature));
  }
  natureButtons->PressButton(0);
}

void CardPanel::CheckAllCardsShouldLock() {
  for (const Ref<CardInCollection>& slot : allCardSlot_)
    if (slot->node().activeSelf()) CheckCardShouldLock(*slot);
}

void CardPanel::CheckCardShouldLock(CardInCollection& slot) {
  if (slot.IsEmpty() || !slot.myCardData()) {
    slot.UpdateCardSlotAmount(0);
    slot.SetCardLock(false, false);
    return;
  }
  const CardData& card = *slot.myCardData();
  const auto& disabled = CardDataManager::instance->disableCardList;
  if (std::ranges::find(disabled, card.cardId) != disabled.end()) {
    slot.DisableCard();
  } else {
    slot.ResetIsMaintain();
  }
  const int owned = GameSaveManager::instance->GetOwnedCardCountByCardID(card.cardId);
  // Ends here for an unowned card in the library, so no count or lock from the deck is applied to
  // it.
  if (isLibraryOn_ && owned == 0) return slot.SetCardNotOwned();
  const auto countOf = [this](const std::string& id) {
    const auto found = currentDeckCardDict_.find(id);
    return found == currentDeckCardDict_.end() ? 0 : found->second;
  };
  const int inDeck = countOf(card.cardId);
  const int twinInDeck = countOf(TwinOf(card));
  slot.UpdateCardSlotAmount(owned - inDeck);
  const ChampionDataPtr& champion = deckBuilding->myChampData();
  // Without a champion the usual limit holds.
  const int limit = champion && champion->id == kProphet ? kProphetCopyLimit : kCopyLimit;
  const bool atLimit = inDeck + twinInDeck >= limit;
  // Two plain and one gold copy in the deck lock both versions at the limit of 3. With one copy
  // owned and that one in the deck, the card is locked too, but not marked as at the limit.
  slot.SetCardLock(atLimit || inDeck >= owned, atLimit);
}

void CardPanel::ResetDeckStatus() {
  costAmountArray_.fill(0);
  currentTotalAmount_ = 0;
  filterPanel->ResetDeckStatusBar();
}

void CardPanel::SetUpDeckStatus() {
  // Starts from zero, as the loop below adds the whole deck up again.
  ResetDeckStatus();
  for (const auto& [id, entry] : deckBuilding->GetDeck()) {
    // Kept within the chart at both ends: a cost of 9 counts in bucket 7, one below 0 in bucket 0.
    costAmountArray_[std::min(static_cast<size_t>(std::max(entry.data->cost, 0)), kHighestCostBucket)] +=
        entry.amount;
    currentTotalAmount_ += entry.amount;
  }
  filterPanel->UpdateDeckStatusBar(costAmountArray_, currentTotalAmount_);
}

std::vector<CardDataPtr> CardPanel::GetCurrentPageAllCardData() const {
  std::vector<CardDataPtr> cards;
  // While a page is still being dealt, slots that are waiting for their card are empty and left
  // out, so the list can be shorter than the page.
  for (const Ref<CardInCollection>& slot : allCardSlot_)
    if (slot->node().activeSelf() && !slot->IsEmpty()) cards.push_back(slot->myCardData());
  return cards;
}

}  // namespace gemward
