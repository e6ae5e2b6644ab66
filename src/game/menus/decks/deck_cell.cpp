/*
 * Shows one deck in a slot of a deck picker, or an empty slot, and passes a click on it to the
 * scene as the choice of that deck. SetContent stores the deck before it calls Tint and
 * SortNatureBars, as the bars are counted from deckInfo_. A null deckInfo_ marks the empty slot
 * for the click handler and the language listener, so SetAsEmpty has to reset it along with the
 * look.
 */
#include "game/menus/decks/deck_cell.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/menus/decks/deck_selection.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

namespace {

// Letters beyond ASCII stay as they are.
std::string ToUpper(std::string text) {
  // The parameter is unsigned char because toupper is undefined for negative values, which the
  // bytes of accented letters can be where char is signed.
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

REGISTER_TYPE(DeckCell);

void DeckCell::Describe(Binder& binder) {
  FIELDS(emptyBG, content, deckName, champImage, selectedEffectObj, sampleDeckImg, natureBars,
         mainSelectedColors, rainbowTint, frame);
  METHOD(DeckCellOnClick);
}

void DeckCell::Awake() {
  GetComponent<Button>()->onClick.Add(this, &DeckCell::DeckCellOnClick);
  // An offered deck's name is in the player's language.
  Localization::Get().onLanguageChanged.Add(this, [this] {
    if (deckInfo_) deckName->SetText(ToUpper(deckInfo_->ShownName()));
  });
}

void DeckCell::SetContent(DeckInfoPtr deck) {
  deckInfo_ = std::move(deck);
  content->SetActive(true);
  emptyBG->SetActive(false);

  // A deck from the backend may name a champion that this client does not know: it shows no picture.
  const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(deckInfo_->champId);
  champImage->sprite = champion ? champion->deckSelectionThumbnail : nullptr;
  champImage->SetEnabled(champion && champion->deckSelectionThumbnail);
  deckName->SetText(ToUpper(deckInfo_->ShownName()));
  sampleDeckImg->SetActive(deckInfo_->isSampleDeck);
  Tint(champion.get());
  SortNatureBars();
}

void DeckCell::Tint(const ChampionData* champion) {
  const bool isRainbow = champion && champion->mainNature.empty();
  rainbowTint->SetActive(isRainbow);
  if (!champion) {
    // A cell is filled again for other decks, so an earlier champion's colour has to be wiped
    // here.
    frame->color = kWhite;
    return;
  }
  if (isRainbow) return;
  // White also stands for any other value.
  const size_t nature =
      std::min(static_cast<size_t>(champion->mainNature.front()), mainSelectedColors.size() - 1);
  // With six colours a value of 9 is cut to min(9, 5) = 5, the last colour.
  frame->color = mainSelectedColors.at(nature);
}

void DeckCell::SortNatureBars() {
  std::vector<NatureCardCount> counts;
  counts.reserve(CardData::kNatureCount);
  for (int nature = 0; nature < CardData::kNatureCount; ++nature)
    counts.push_back(
        {static_cast<CardData::Nature>(nature), deckInfo_->CardCount(static_cast<CardData::Nature>(nature))});
  // The stable sort keeps equal counts in nature order. With counts 3, 0 and 5, moving the bars to
  // the end in turn leaves the third first, then the first, then the hidden second.
  std::ranges::stable_sort(counts, std::greater{}, &NatureCardCount::amount);
  for (const NatureCardCount& count : counts) {
    Node& bar = *natureBars.at(static_cast<size_t>(count.nature));
    bar.SetActive(count.amount > 0);
    bar.SetAsLastSibling();
  }
}

void DeckCell::SetAsEmpty() {
  deckInfo_ = nullptr;
  content->SetActive(false);
  selectedEffectObj->SetActive(false);
  emptyBG->SetActive(true);
}

void DeckCell::SelectCell() { selectedEffectObj->SetActive(true); }
void DeckCell::UnselectCell() { selectedEffectObj->SetActive(false); }

void DeckCell::DeckCellOnClick() {
  if (!deckInfo_ && DeckSelection::panelInstance) return;
  // Clears both pickers first; after SelectCell it would wipe this cell's new highlight too.
  DeckSelection::SelectDeck();
  if (deckInfo_) {
    SelectCell();
    DeckSelection::ChooseForScene(deckInfo_);
    SoundManager::instance->PlaySFX("press");
    return;
  }
  if (MainSceneMgr::instance) MainSceneMgr::instance->ConfirmEmptyDeckCellClick();
}

}  // namespace gemward
