/*
 * Lets the player turn through the champions and pick one for a new deck. A press on previous or
 * next moves the carousel, which reports the new index through its callback, and the selection
 * then fills in the picture, texts, skill and nature icons. Two flags guard a move: draggable_
 * returns when the scroll has ended, and isUpdating falls when the picture's animation reports its
 * end. Confirming and opening the story wait for isUpdating. Init must register the callback
 * before it selects the first cell, since that selection fills the panel.
 */
#include "game/menus/collection/champion_selection.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/core/random.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {

REGISTER_TYPE(ChampionScrollView);

void ChampionScrollView::Describe(Binder& binder) {
  Carousel::Describe(binder);
  OPTIONAL_FIELDS(fanScale);
}

// The selection goes back to -1 so that a following SelectCell(0) counts as a change and reaches
// the callback, even if cell 0 was selected before.
void ChampionScrollView::UpdateData(std::vector<ChampionScrollCellDto> cells) {
  cells_ = std::move(cells);
  selectedIndex_ = -1;
  SetCount(static_cast<int>(cells_.size()));
}

// Wraps by one step, not by modulo. With 5 cells, 5 becomes 0 and -1 becomes 4, but 7 also becomes
// 0. An empty list gives -1.
int ChampionScrollView::Wrapped(int index) const {
  const int count = static_cast<int>(cells_.size());
  if (count == 0) return -1;
  if (index < 0) return count - 1;
  if (index >= count) return 0;
  return index;
}

void ChampionScrollView::SelectCell(int index) {
  // The comparison uses the index before wrapping. With a single cell, next asks for 1, passes
  // this test and wraps to 0, and UpdateSelection then finds nothing changed.
  if (index == selectedIndex_ || cells_.empty()) return;
  index = Wrapped(index);
  // The selection changes before the scroll starts, so the champion's details switch at the
  // beginning of the move. Buttons work again once the scroll completes.
  UpdateSelection(index);
  ScrollTo(index, kScrollSeconds, 0.5f).Ease(Ease::OutCubic).OnComplete(this, [this] { draggable_ = true; });
}

void ChampionScrollView::SelectNextCell() {
  PlayUiSound("scroll");
  if (!draggable_ || cells_.empty()) return;
  isUpdating = true;
  draggable_ = false;
  SelectCell(selectedIndex_ + 1);
}

void ChampionScrollView::SelectPrevCell() {
  PlayUiSound("scroll");
  if (!draggable_ || cells_.empty()) return;
  isUpdating = true;
  draggable_ = false;
  SelectCell(selectedIndex_ - 1);
}

void ChampionScrollView::UpdateSelection(int index) {
  if (index == selectedIndex_) {
    // No picture animation follows when the selection stays the same, so nothing else would end
    // the update that the button press began. Confirming would remain blocked.
    isUpdating = false;
    return;
  }
  selectedIndex_ = index;
  Refresh();
  if (onSelectionChanged_) onSelectionChanged_(Wrapped(index));
}

void ChampionScrollView::FillCell(Node& cell, int index) {
  if (const Ref<Image> image = cell.GetInChildren<Image>()) {
    image->sprite = cells_.at(static_cast<size_t>(index)).img;
    image->color = kWhite;
  }
}

// Cells shrink away from the middle of the view.
void ChampionScrollView::OnCellPlaced(Node& cell, float position) {
  // Position 0.5 is the middle. With fanScale 0.35 a cell there keeps scale 1, one at 0.25 gets 1
  // - 0.35 * 0.5 = 0.825, and one at 0 or further out stays at 0.65 because the distance is capped
  // at 1.
  cell.localScale = Vec3(1 - fanScale * std::min(std::abs(position - 0.5f) * 2, 1.f));
}

REGISTER_TYPE(ChampImageAnimController);

void ChampImageAnimController::Describe(Binder& binder) {
  FIELDS(championSelection);
  METHOD(OnChampImageUpdateEnd);
}

void ChampImageAnimController::OnChampImageUpdateEnd() { championSelection->SetScrollViewIsUpdating(false); }

REGISTER_TYPE(CollectionAnimationController);

void CollectionAnimationController::Describe(Binder& binder) {
  FIELDS(championSelection);
  METHOD(HideChampImage);
}

void CollectionAnimationController::HideChampImage() {
  championSelection->champImageObject()->Get<Animator>()->Play("HideChampionImage", 0);
}

REGISTER_TYPE(ChampionSelection);

void ChampionSelection::Describe(Binder& binder) {
  FIELDS(champ, champImage, champSkillImage, champName, manaCost, scrollView, prevButton, nextButton,
         natureIcons, mainFrames, championSkillPopUpObj, champSkillContent, champSkillCost,
         champSkillImageInPopUp, championStoryPopUpObj, championStoryTitleText, championStoryNameText,
         championStoryStatementText, championStoryDescText, collectionAnimator);
  OPTIONAL_FIELDS(deckStructureRefPos, natureOffColor);
  METHOD(ConfirmOnClick);
  METHOD(StoryButtonOnClick);
  METHOD(CloseStory);
  METHOD(OpenSkillInfo);
  METHOD(CloseSkillInfo);
}

// Outside development a champion that the server has disabled is not offered.
void ChampionSelection::Init() {
  isInited_ = true;
  allChampsData_ = ChampDataManager::instance->GetAllChampionDataList();
  if (!App::Get().options().develop) {
    for (const std::string& id : ChampDataManager::instance->disableChampList) {
      // An id that is not in the list is passed over. The search compares each champion's id
      // member through the projection.
      const auto found = std::ranges::find(allChampsData_, id, &ChampionData::id);
      if (found != allChampsData_.end()) allChampsData_.erase(found);
    }
  }
  prevButton->onClick.Add(this, [this] { scrollView->SelectPrevCell(); });
  nextButton->onClick.Add(this, [this] { scrollView->SelectNextCell(); });
  scrollView->OnSelectionChanged([this](int index) { HandleSelectedIndexChanged(index); });
  currentIndex_ = 0;
  std::vector<ChampionScrollCellDto> cells;
  cells.reserve(allChampsData_.size());
  for (const ChampionDataPtr& champion : allChampsData_)
    cells.push_back({champion->id, champion->selectionThumbnail});
  scrollView->UpdateData(std::move(cells));
  // With an empty list this returns at once and no callback comes, which is why Show handles that
  // case itself.
  scrollView->SelectCell(0);
}

// Each showing starts at the first champion, without the picture's animation. With no champion to offer,
// none is chosen and confirming does nothing.
void ChampionSelection::Show() {
  node().SetActive(true);
  // Tells the next SelectChampion to skip the animation. It sets the flag again, so later changes
  // are animated.
  canShow_ = false;
  if (!isInited_) {
    Init();
  } else if (currentIndex_ != 0) {
    scrollView->SelectCell(0);
  } else if (!allChampsData_.empty()) {
    // SelectCell(0) would ignore a cell that is already selected, yet Hide has dropped the
    // champion. Selecting it directly restores it.
    SelectChampion(0);
  }
  if (allChampsData_.empty()) {
    myChampData_ = nullptr;
    champ->SetActive(false);
  }
}

// Without a champion, confirm and story do nothing until the next selection. The node is not
// switched off here, just the animator's flag.
void ChampionSelection::Hide() {
  myChampData_ = nullptr;
  collectionAnimator->SetBool("isSelectChamp", false);
}

void ChampionSelection::ConfirmOnClick() {
  PlayUiSound("confirm");
  if (myChampData_ && !scrollView->isUpdating) CollectionSceneMgr::instance->NewDeck(myChampData_);
}

bool ChampionSelection::isStoryShown() const { return championStoryPopUpObj->activeInHierarchy(); }

// Needs a chosen champion. Both callers make sure of it: one tests the pointer, the other has just
// set it.
void ChampionSelection::DrawQuote() {
  constexpr int kQuotes = 4;
  championStoryStatementText->SetTerm(
      myChampData_->TermOf("Statement_" + std::to_string(Random::Cosmetic().Range(0, kQuotes))));
}

// Nothing opens while the carousel is still turning.
void ChampionSelection::StoryButtonOnClick() {
  PlayUiSound("cornerBtn");
  if (scrollView->isUpdating || !myChampData_) return;
  DrawQuote();
  championStoryPopUpObj->SetActive(true);
  collectionAnimator->SetBool("isStoryOn", true);
}

void ChampionSelection::CloseStory() { collectionAnimator->SetBool("isStoryOn", false); }

void ChampionSelection::SetSkillInfoPopUp(bool show) {
  championSkillPopUpIsOn_ = show;
  if (show) PlayUiSound("press");
  championSkillPopUpObj->SetActive(show);
}

void ChampionSelection::HandleSelectedIndexChanged(int index) {
  currentIndex_ = index;
  SelectChampion(index);
}

void ChampionSelection::SelectChampion(int index) {
  // An index out of range leaves the former champion and all its details in place.
  if (index < 0 || index >= std::ssize(allChampsData_)) return;
  myChampData_ = allChampsData_[static_cast<size_t>(index)];
  const ChampionData& champion = *myChampData_;
  champ->SetActive(true);
  champImage->sprite = champion.portrait;
  champSkillImage->sprite = champion.skillThumbnail;
  champSkillImageInPopUp->sprite = champion.skillThumbnail;
  champName->SetTerm(champion.TermOf("Name"));
  champSkillContent->SetTerm(champion.TermOf("Skill"));
  champSkillCost->SetNumber(champion.manaBaseCost);
  manaCost->SetNumber(champion.manaBaseCost);
  championStoryTitleText->SetTerm(champion.TermOf("StoryTitle"));
  championStoryNameText->SetTerm(champion.TermOf("StoryName"));
  championStoryDescText->SetTerm(champion.TermOf("StoryDesc"));
  DrawQuote();

  // The former champion's structure goes first, or the instances would pile up at the same spot. A
  // champion without one leaves the place empty.
  if (currentDeckStructureObj_) currentDeckStructureObj_->Destroy();
  currentDeckStructureObj_ = nullptr;
  if (champion.deckStructureObj && deckStructureRefPos)
    currentDeckStructureObj_ = Instantiate(champion.deckStructureObj, deckStructureRefPos);

  if (canShow_) {
    champ->Get<Animator>()->Play("ChampionImage", 0);
  } else {
    canShow_ = true;
    // No animation plays in this branch, so no event would come to clear the flag.
    scrollView->isUpdating = false;
  }
  // The loop index doubles as the Nature value, so the icons must be bound in enum order. There
  // may be fewer frames than icons, and a frame lights up when its nature is both usable and main.
  for (size_t nature = 0; nature < natureIcons.size(); ++nature) {
    const auto value = static_cast<CardData::Nature>(nature);
    const bool canUse = std::ranges::find(champion.natureCanUse, value) != champion.natureCanUse.end();
    const bool isMain = std::ranges::find(champion.mainNature, value) != champion.mainNature.end();
    natureIcons[nature]->color = canUse ? kWhite : natureOffColor;
    if (nature < mainFrames.size()) mainFrames[nature]->SetActive(canUse && isMain);
  }
}

}  // namespace gemward
