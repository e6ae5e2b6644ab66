/*
 * Declares the card grid of the collection screen and the row of nature buttons above it.
 * NatureButtons holds the buttons and addresses them by position, while each NatureButton and
 * CardPanel also refer to each other's side directly, so a press can travel from a button to the
 * grid and the result back to the row. CardPanel is fed from outside with a map of cards by
 * nature, which it keeps as its own copy. The deck's counts, the page numbers and the champion's
 * limits live in the panel. The scene manager resets the panel, sets it up with a source, and for
 * a stored deck forces a button press last.
 */
#pragma once

#include <array>
#include <map>

#include "engine/assets/asset_types.h"
#include "engine/core/routine.h"
#include "engine/widgets/pointer.h"
#include "game/data/cards/card_data_manager.h"

namespace gemward {

class CardInCollection;
class CardPanel;
class DeckBuilding;
class FilterPanel;
class Image;
class NatureButtons;

// What the grid shows: by nature, in order.
using CardSourceMap = CardDataManager::CardsByNature;

// The scene manager keeps the current value and passes it on to the nature buttons. Its back
// button also chooses by it: DeckBuilding leaves the editor, SelectChampion returns to the decks,
// and the rest leave the scene.
enum class CollectionState { Collection, SelectChampion, DeckBuilding, Count };

// One nature's button above the grid. A hold of a second takes all of that nature's cards out of the deck.
class NatureButton : public Component, public PressHandler {
 public:
  void Describe(Binder& binder) override;

  void UpdateButton(CardData::Nature nature, Sprite sprite, const std::vector<CardData::Nature>* mainNatures);
  void HighlightButton();
  void DimButton();
  void ActivateButton();
  void DeactivateButton();
  void NatureButtonOnClick();
  void OnClickAction();
  void NatureButtonOnLongPress();
  void SetMode(CollectionState state) { myState_ = state; }
  CardData::Nature buttonNature() const { return buttonNature_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 private:
  void Update() override;

  Ref<NatureButtons> natureButtons;
  Ref<CardPanel> cardPanel;
  Ref<Image> buttonImage;
  Ref<Node> frameImage;
  Ref<Node> highlightImage;
  Ref<Node> deactiveImage;
  // The same value in all three colour channels, 60 / 255 or about 0.24, at full opacity.
  Color grayOut{60.f / 255, 60.f / 255, 60.f / 255, 1};
  float longPressTime = 1;

  CardData::Nature buttonNature_ = CardData::Nature::Red;
  bool isPointerDown_ = false;
  double pressedAt_ = 0;  // in real time
  bool isLongPress_ = false;
  CollectionState myState_ = CollectionState::Collection;
};

// The row of nature buttons, one for each nature that has a page.
class NatureButtons : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateButtons(const std::vector<CardData::Nature>& natures,
                     const std::vector<CardData::Nature>& mainNatures);
  void PressButton(int position);
  void HighlightSpecificButton(int position);
  void DimAllButtons();
  void ActivateSpecificButtons(const std::map<CardData::Nature, int>& deckNatures,
                               const std::vector<CardData::Nature>& mainNatures);
  void ActivateAllButtons();
  void ShowButton(int position);
  void HideButton(int position);
  void SetAllButtonsState(CollectionState state);
  int GetNatureButtonIndex(CardData::Nature nature) const;
  int PositionOf(const NatureButton& button) const;

  std::vector<Ref<NatureButton>> listOfNatureButtons;

 private:
  std::vector<CardData::Nature> defaultNatureList;
  std::vector<Sprite> defaultButtonSprites;
  std::map<CardData::Nature, Sprite> defaultNatureDict_;
};

// The collection's grid: one nature at a time, page by page, with the copies left for the edited deck and
// the locks of the cards that may not go into it. It keeps the deck's counts and the champion's limit on
// natures while a deck is edited.
class CardPanel : public Component {
 public:
  void Describe(Binder& binder) override;

  // A source without a champion comes with null mainNatures and 0 champNatures, as when the whole
  // library is browsed outside the editor. The pointer must therefore be tested before use.
  void SetupPanel(const CardSourceMap& source, const std::vector<CardData::Nature>* mainNatures,
                  int champNatures, CardData::Nature specificNature, const std::string& jumpToCardId);
  // Takes no champion arguments, unlike SetupPanel. The library button calls it during deck
  // editing, straight after the reset variant with the matching name.
  void SetupPanelWhenDeckBuildingWithFiltering(const CardSourceMap& source, CardData::Nature specificNature);
  void ResetPanel();
  void ResetPanelWhenDeckBuildingWithFiltering();
  void NatureButtonOnClick(CardData::Nature nature, Ref<Node> button);
  void NextPage();
  void PreviousPage();
  void JumpToCard(const std::string& cardId);
  void AddCardToDeck(const std::string& cardId, bool needUpdateUI, int champNatures);
  void RemoveCardFromDeck(const std::string& cardId, int champNatures);
  // Comes last when a stored deck is opened, after the editor has loaded the deck and updated its
  // natures.
  void LoadDeckForcePressButton();
  void CheckAllCardsShouldLock();
  void CheckCardShouldLock(CardInCollection& slot);
  // The filter button calls this on each press during deck editing, so it runs when the filter
  // closes as well as when it opens.
  void SetUpDeckStatus();
  void ResetDeckStatus();
  // Replaces all counts at once. Slots and locks are not refreshed here, so what the grid shows
  // stays as it was until another call updates it.
  void LoadDeck(std::map<std::string, int> counts) { currentDeckCardDict_ = std::move(counts); }
  // Returns the new state, not the former one: a panel with the library off answers true. Just the
  // flag changes, and the caller has to fill the grid from the matching source.
  bool ToggleLibraryState() { return isLibraryOn_ = !isLibraryOn_; }
  void UpdateCardSlots();
  void UpdatePageButtons();

  bool GetLibraryState() const { return isLibraryOn_; }
  CardData::Nature GetCurrentNature() const { return currentNature_; }
  int GetCurrentNoOfChampNature() const { return noOfChampNature_; }
  const CardSourceMap& GetCardDataDict() const { return cardDataDict_; }
  // Returns a copy, so a caller may keep it across a reset. natureList() returns a reference,
  // which follows later changes of the panel.
  std::vector<CardData::Nature> GetCurrentChampMainNatureList() const { return champMainNatureList_; }
  std::vector<CardDataPtr> GetCurrentPageAllCardData() const;
  const std::vector<CardData::Nature>& natureList() const { return natureList_; }
  int currentPage() const { return currentPage_; }
  int maxPage() const { return maxPage_; }
  int startIndex() const { return startIndex_; }
  bool reachNatureLimit() const { return reachNatureLimit_; }
  bool isFilling() const { return !updateCardsCoroutine_.IsDone(); }
  const std::vector<Ref<CardInCollection>>& allCardSlot() const { return allCardSlot_; }

  bool isFiltering = false;

 private:
  void Awake() override;
  void SortingCardSlots();
  bool IsAllowed(CardData::Nature nature) const;
  int FirstPageOf(CardData::Nature nature) const;
  int PositionInList(CardData::Nature nature) const;
  void PressFirstAllowedOrHideAll();
  void HideAllSlots();
  // The cards are taken by value because a coroutine keeps its parameters in its own frame. A
  // reference could dangle or change under it while the routine is suspended between slots.
  Routine FillSlots(std::vector<CardDataPtr> cards, int start);

  Ref<DeckBuilding> deckBuilding;
  Ref<Node> previousPageButton;
  Ref<Node> nextPageButton;
  Ref<Node> cardSlots;
  Ref<NatureButtons> natureButtons;
  Ref<FilterPanel> filterPanel;
  Ref<Node> noCardTextObj;
  // How long each slot waits after the one before it to turn face up.
  float revealSecondsPerSlot = 0.01f;

  RoutineHandle updateCardsCoroutine_;
  std::map<std::string, int> currentDeckCardDict_;
  std::vector<Ref<CardInCollection>> allCardSlot_;
  std::vector<CardData::Nature> natureList_;
  CardSourceMap cardDataDict_;
  std::map<CardData::Nature, int> natureStartingPage_;
  int totalCardSlot_ = 1;
  int startIndex_ = 0;
  int currentPage_ = 0;
  int maxPage_ = 0;
  int currentNatureIndex_ = 0;
  // Starts at Count, the same value the scene manager passes to SetupPanel when it has no
  // particular nature to show.
  CardData::Nature currentNature_ = CardData::Nature::Count;
  Ref<Node> currentNatureButton_;
  std::map<CardData::Nature, int> natureCardAmountDict_;
  std::vector<CardData::Nature> champMainNatureList_;
  bool reachNatureLimit_ = false;
  int noOfNatureLeft_ = 0;
  int noOfMainNatureLeft_ = 0;
  int noOfChampNature_ = 0;
  bool isLibraryOn_ = false;
  int maximumNatureNum_ = 0;
  // The empty braces set all eight entries to zero. Without them the array would start with
  // indeterminate values.
  std::array<int, 8> costAmountArray_{};
  int currentTotalAmount_ = 0;
};

}  // namespace gemward
