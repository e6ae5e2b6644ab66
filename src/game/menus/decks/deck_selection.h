#pragma once

#include "engine/scene/component.h"
#include "game/data/decks/deck_info.h"

namespace gemward {

class Button;
class DeckCell;

// A page of decks to choose from before a match: the samples first, then the player's own. The deck chosen
// last is chosen again, on its page, when the picker next starts.
class DeckSelection : public Component {
 public:
  static constexpr int kDecksPerPage = 8;

  // The first and the second picker of the loaded scenes.
  static inline Instance<DeckSelection> instance;
  static inline Instance<DeckSelection> panelInstance;

  void Describe(Binder& binder) override;

  void SetUp(int selectedCell);
  void CheckPageBtn();
  void PrevBtnOnClick() { TurnPage(-1); }
  void NextBtnOnClick() { TurnPage(1); }
  // Clears the highlight of every cell of both pickers.
  static void SelectDeck();
  // Makes the deck the chosen one of the main menu, or else of the story map.
  static void ChooseForScene(const DeckInfoPtr& deck);

  int pageNo() const { return pageNo_; }
  int pageTotal() const { return pageTotal_; }

 private:
  void Awake() override;
  void Start() override;
  void TurnPage(int step);
  void UnselectAll();

  std::vector<Ref<DeckCell>> deckCellList;
  Ref<Button> prevBtn;
  Ref<Button> nextBtn;
  int pageTotal_ = 0;
  int pageNo_ = 0;
  std::vector<DeckInfoPtr> deckInfoList_;
};

}  // namespace gemward
