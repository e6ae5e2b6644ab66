/*
 * Pages through the saved decks, eight to a page, and reports the chosen one to the main menu or
 * the story map. Start copies the deck list and finds the page of the deck chosen last; SetUp then
 * fills the cells from pageNo_, so the page number has to be set before it runs. Up to two pickers
 * live at once, and SelectDeck clears the highlights of both.
 */
#include "game/menus/decks/deck_selection.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/decks/deck_cell.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/story/story_scene_mgr.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(DeckSelection);

void DeckSelection::Describe(Binder& binder) {
  FIELDS(deckCellList, prevBtn, nextBtn);
  METHOD(PrevBtnOnClick);
  METHOD(NextBtnOnClick);
}

// The pickers take the two slots in the order they wake; a third finds both held and destroys its
// node.
void DeckSelection::Awake() {
  if (!instance) {
    instance = this;
  } else if (!panelInstance) {
    panelInstance = this;
  } else {
    node().Destroy();
  }
}

void DeckSelection::Start() {
  deckInfoList_ = GameSaveManager::instance->GetDeckInfoList();
  const std::string& currentId = GameSaveManager::instance->playerProfile.currentChoosingDeckID;
  const auto found = std::ranges::find_if(
      deckInfoList_, [&currentId](const DeckInfoPtr& deck) { return deck->deckId == currentId; });
  const int index = found == deckInfoList_.end() ? 0 : static_cast<int>(found - deckInfoList_.begin());
  const int count = static_cast<int>(deckInfoList_.size());
  // Rounds up: 17 decks give (17 + 7) / 8 = 3 pages. The deck at index 10 is on page 1, in cell 2.
  pageTotal_ = (count + kDecksPerPage - 1) / kDecksPerPage;
  pageNo_ = index / kDecksPerPage;
  CheckPageBtn();
  SetUp(index % kDecksPerPage);
}

void DeckSelection::SetUp(int selectedCell) {
  for (int cell = 0; cell < std::ssize(deckCellList); ++cell) {
    DeckCell& deckCell = *deckCellList[cell];
    const int index = cell + kDecksPerPage * pageNo_;
    if (index < 0 || index >= std::ssize(deckInfoList_)) {
      deckCell.SetAsEmpty();
      continue;
    }
    const DeckInfoPtr& deck = deckInfoList_[index];
    if (deck->dataVersion != DeckInfo::currDataVersion) deck->UpdateDataVersion(false);
    deckCell.SetContent(deck);
    if (cell != selectedCell) {
      deckCell.UnselectCell();
      continue;
    }
    ChooseForScene(deck);
    deckCell.SelectCell();
  }
}

void DeckSelection::CheckPageBtn() {
  prevBtn->node().SetActive(pageNo_ != 0);
  nextBtn->node().SetActive(pageNo_ + 1 < pageTotal_);
}

void DeckSelection::TurnPage(int step) {
  SoundManager::instance->PlaySFX("changePage");
  // The number is not clamped here: CheckPageBtn hides the button that would step out of range.
  pageNo_ += step;
  CheckPageBtn();
  // The first deck of the new page becomes the chosen one, without a click.
  SetUp(0);
}

void DeckSelection::UnselectAll() {
  for (const Ref<DeckCell>& cell : deckCellList) cell->UnselectCell();
}

void DeckSelection::ChooseForScene(const DeckInfoPtr& deck) {
  if (MainSceneMgr::instance) {
    MainSceneMgr::instance->SetSelectedDeckInfo(deck);
  } else if (StorySceneMgr::instance) {
    StorySceneMgr::instance->SetSelectedDeckInfo(deck);
  }
}

void DeckSelection::SelectDeck() {
  if (instance) instance->UnselectAll();
  if (panelInstance) panelInstance->UnselectAll();
}

}  // namespace gemward
