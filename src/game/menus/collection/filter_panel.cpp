/*
 * Turns switched toggles into a list of filters, runs the card map through them and hands the
 * outcome to the card grid. Start ties each toggle to a type and an index; changes arrive at
 * FilterToggleOnValueChanged, which edits the list, calls Filtering and shows the result through
 * ShowInGrid. While cardPanel->isFiltering is set, cachedCardDataDict_ keeps the unfiltered
 * source, so each change filters from the full map again. The sliding race page and the deck's
 * cost bars don't touch the filter list.
 */
#include "game/menus/collection/filter_panel.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

using Race = CardData::Race;
using Nature = CardData::Nature;

// The same toggles serve each race page: the 22 entries of kRaces take positions 0 to 15 on page 0
// and 16 to 21 on page 1. The race group needs this many toggles, or the last races of a full page
// would have none to show them.
constexpr int kRacesPerPage = 16;
// The top cost filter is open-ended: index 7 takes cards of cost 7 and of cost 9 alike, while
// index 3 takes cost 3 alone.
constexpr int kHighestCostToggle = 7;
constexpr int kSecondCostBarStart = 4;
constexpr float kSlideSeconds = 0.25f;
constexpr float kBackdropAlpha = 0.7f;

// The order matters, as a race filter stores a position in this list and not the enum value.
// Goblin, at 15, closes the first page and Mafia, at 16, opens the second.
constexpr Race kRaces[] = {Race::Mecha,      Race::Dragon,  Race::Beast,      Race::Monster,  Race::Angel,
                           Race::Knight,     Race::Mage,    Race::Scientist,  Race::Valkyrie, Race::Soldier,
                           Race::Adventurer, Race::Fighter, Race::Resistance, Race::Insect,   Race::Elemental,
                           Race::Goblin,     Race::Mafia,   Race::Relic,      Race::All,      Race::Firebird,
                           Race::Omega,      Race::Alpha};

// Also false while there is no scene manager, so the grid then gets its ordinary setup.
bool InDeckBuilding() {
  return CollectionSceneMgr::instance &&
         CollectionSceneMgr::instance->GetCollectionState() == CollectionState::DeckBuilding;
}

}  // namespace

REGISTER_TYPE(FilterPanel);

void FilterPanel::Describe(Binder& binder) {
  FIELDS(cardPanel, costBar1, costBar2, rarityBar, raceButton, followerToggle, spellToggle, goldenToggle,
         nonGoldenToggle, deckStatusBarList, raceFilterPanelTransform, raceFilterPanelCanvasGroup,
         raceFilterGroup, nextRacePageBtn, prevRacePageBtn, fullscreenBackButtonImage);
  OPTIONAL_FIELDS(racePageShownX, racePageHiddenX);
  METHOD(ResetButtonOnClick);
  METHOD(ShowRaceFilterPanel);
  METHOD(HideRaceFilterPanel);
  METHOD(RaceFilterPanelNextPageBtnOnClick);
  METHOD(RaceFilterPanelPrevPageBtnOnClick);
}

void FilterPanel::Start() {
  filterStructList_.clear();
  cachedCardDataDict_ = cardPanel->GetCardDataDict();
  // Drops this panel's earlier handler before adding the new one, so running Start again can't
  // make one press count twice. Type and index are captured by value because the handler outlives
  // this call.
  const auto bind = [this](const Ref<Toggle>& toggle, FilterType type, int index) {
    toggle->onValueChanged.RemoveOwner(this);
    toggle->onValueChanged.Add(this,
                               [this, type, index](bool on) { FilterToggleOnValueChanged(on, type, index); });
  };
  costToggleList_.clear();
  for (const Ref<Node>& child : costBar1->children()) costToggleList_.push_back(child->Get<Toggle>());
  const int first = static_cast<int>(costToggleList_.size());
  for (const Ref<Node>& child : costBar2->children()) costToggleList_.push_back(child->Get<Toggle>());
  // Positions in the joined list become costs here. The second bar starts at cost 4 whatever the
  // length of the first: with four toggles in the first bar, position 5 gives 5 - 4 + 4 = 5.
  for (int i = 0; i < std::ssize(costToggleList_); ++i)
    bind(costToggleList_[static_cast<size_t>(i)], FilterType::Cost,
         i < first ? i : i - first + kSecondCostBarStart);
  rarityToggleList_.clear();
  for (const Ref<Node>& child : rarityBar->children()) rarityToggleList_.push_back(child->Get<Toggle>());
  for (int i = 0; i < std::ssize(rarityToggleList_); ++i) {
    bind(rarityToggleList_[static_cast<size_t>(i)], FilterType::Rarity, i);
    // A toggle beyond the last rarity gets the common icon, which keeps the cast within the enum's
    // values.
    const Sprite icon = CardDataManager::instance->GetRarityIcon(
        i < static_cast<int>(CardData::Rarity::Mythic) + 1 ? static_cast<CardData::Rarity>(i)
                                                           : CardData::Rarity::Common);
    for (const Ref<Image>& image :
         rarityToggleList_[static_cast<size_t>(i)]->node().GetAllInChildren<Image>())
      if (image->node().name == "Icon") image->sprite = icon;
  }
  bind(followerToggle, FilterType::CardType, 0);
  bind(spellToggle, FilterType::CardType, 1);
  bind(goldenToggle, FilterType::Golden, 0);
  bind(nonGoldenToggle, FilterType::Golden, 1);
  Button& race = *raceButton->Get<Button>();
  race.onClick.RemoveOwner(this);
  race.onClick.Add(this, [this] { ShowRaceFilterPanel(); });
  raceUsingList_.assign(std::begin(kRaces), std::end(kRaces));
  raceToggleList_.clear();
  for (const Ref<Node>& child : raceFilterGroup->children()) raceToggleList_.push_back(child->Get<Toggle>());
  // Comes last, since it reads both the race list and the race toggles filled just above.
  SetUpRaceFilterToggle(0);
}

// The two of a pair have the indices 0 and 1. Cost, rarity and race yield null, which lets several
// of their toggles be on together.
Ref<Toggle> FilterPanel::PartnerOf(FilterType type, int index) const {
  if (type == FilterType::CardType) return index == 0 ? spellToggle : followerToggle;
  if (type == FilterType::Golden) return index == 0 ? nonGoldenToggle : goldenToggle;
  return nullptr;
}

// Follower and spell, and golden and not golden, exclude each other: with both of a pair on no card could
// pass, so the one switched on last stands.
void FilterPanel::FilterToggleOnValueChanged(bool isOn, FilterType type, int index) {
  PlayUiSound("press");
  // Taken only while no filter is on. Later the grid has been given a filtered map, and filtering
  // that again could never bring back cards that an earlier filter dropped.
  if (!cardPanel->isFiltering) cachedCardDataDict_ = cardPanel->GetCardDataDict();
  const Nature nature = cardPanel->GetCurrentNature();
  const FilterStruct filter{type, index};
  if (isOn) {
    if (type == FilterType::Race) raceIndexIsOnList_.push_back(index);
    // The partner is switched off without its callback, so its filter has to be erased here by
    // hand. With followers on, pressing spells removes {CardType, 0} before {CardType, 1} is
    // added; 1 - index names the other one.
    if (const Ref<Toggle> partner = PartnerOf(type, index); partner && partner->isOn()) {
      partner->SetOn(false, false);
      std::erase(filterStructList_, FilterStruct{type, 1 - index});
    }
    filterStructList_.push_back(filter);
  } else {
    if (type == FilterType::Race) std::erase(raceIndexIsOnList_, index);
    std::erase(filterStructList_, filter);
  }
  // The last filter going off ends the filtering and puts the cached source back, so the next
  // press may take a new one from the grid.
  if (filterStructList_.empty()) {
    cardPanel->isFiltering = false;
    return ShowInGrid(cachedCardDataDict_, nature);
  }
  cardPanel->isFiltering = true;
  filteredCardDataDict_ = Filtering(cachedCardDataDict_, filterStructList_);
  ShowInGrid(filteredCardDataDict_, nature);
}

// Clears the grid before filling it, by the pair of calls that fits the scene's state. The nature
// is passed along so that the grid stays on the one being viewed.
void FilterPanel::ShowInGrid(const CardSourceMap& source, Nature nature) {
  if (InDeckBuilding()) {
    cardPanel->ResetPanelWhenDeckBuildingWithFiltering();
    cardPanel->SetupPanelWhenDeckBuildingWithFiltering(source, nature);
  } else {
    cardPanel->ResetPanel();
    cardPanel->SetupPanel(source, nullptr, 0, nature, "");
  }
}

// Card type and gold must each match if set; of the cost, rarity and race filters together, one
// match is enough. With followers, cost 2 and cost 3 on, a follower of cost 3 passes, a spell of
// cost 3 fails on its type and a follower of cost 5 fails on cost.
CardSourceMap FilterPanel::Filtering(const CardSourceMap& source,
                                     const std::vector<FilterStruct>& filters) const {
  // The first filter of a type is enough for card type and gold, as the toggle handler never
  // leaves both of a pair in the list.
  const auto firstOf = [&](FilterType type) { return std::ranges::find(filters, type, &FilterStruct::type); };
  const auto cardType = firstOf(FilterType::CardType);
  const auto golden = firstOf(FilterType::Golden);
  CardSourceMap result;
  for (const auto& [nature, cards] : source) {
    for (const CardDataPtr& card : cards) {
      // Counts the filters left once card type and gold are taken out. At zero the any-match test
      // is skipped; otherwise a list holding just followers would reject each card, since that
      // test answers false for the pair types.
      int rest = static_cast<int>(filters.size());
      if (cardType != filters.end()) {
        --rest;
        const bool passes = (cardType->index == 0 && card->cardType == CardData::Type::Minion) ||
                            (cardType->index == 1 && card->cardType == CardData::Type::Magic);
        if (!passes) continue;
      }
      if (golden != filters.end()) {
        --rest;
        const bool passes =
            (golden->index == 0 && card->isGoldCard) || (golden->index == 1 && !card->isGoldCard);
        if (!passes) continue;
      }
      if (rest > 0) {
        const bool matches = std::ranges::any_of(filters, [&](const FilterStruct& filter) {
          switch (filter.type) {
            case FilterType::Cost:
              return filter.index == kHighestCostToggle ? card->cost >= kHighestCostToggle
                                                        : card->cost == filter.index;
            case FilterType::Rarity: return static_cast<int>(card->rarity) == filter.index;
            case FilterType::Race: {
              // The index is a position in raceUsingList_; one outside it matches no card instead
              // of reading past the end.
              if (filter.index < 0 || filter.index >= std::ssize(raceUsingList_)) return false;
              const Race race = raceUsingList_[static_cast<size_t>(filter.index)];
              return card->race0 == race || card->race1 == race;
            }
            default: return false;
          }
        });
        if (!matches) continue;
      }
      // Reached only by cards that passed, so a nature without any gets no entry in the result.
      AddCardDataToFilterDict(result, card);
    }
  }
  return result;
}

// Files the card under its own nature, creating that list on first use, and keeps a definition
// from appearing twice. The search is linear in the length of that nature's list.
void FilterPanel::AddCardDataToFilterDict(CardSourceMap& result, const CardDataPtr& definition) {
  std::vector<CardDataPtr>& list = result[definition->nature];
  if (std::ranges::find(list, definition) == list.end()) list.push_back(definition);
}

// Leaves the grid as it is, so whoever calls this has to refill it if it still shows a filtered
// map.
void FilterPanel::ClearAllFiltersWithoutResetPanel() {
  cardPanel->isFiltering = false;
  filterStructList_.clear();
  raceIndexIsOnList_.clear();
  ResetAllTogglesWithoutCallbacks();
}

// Refills the grid from cachedCardDataDict_, which therefore has to be current before the call.
// The main natures and their count are used only outside deck building.
void FilterPanel::ClearAllFilters(Nature nature, const std::vector<Nature>& mainNatures, int champNatures) {
  ClearAllFiltersWithoutResetPanel();
  if (InDeckBuilding()) {
    cardPanel->ResetPanelWhenDeckBuildingWithFiltering();
    cardPanel->SetupPanelWhenDeckBuildingWithFiltering(cachedCardDataDict_, nature);
  } else {
    cardPanel->ResetPanel();
    cardPanel->SetupPanel(cachedCardDataDict_, &mainNatures, champNatures, nature, "");
  }
}

// Silent on purpose: with callbacks, each toggle going off would edit the filter list, play the
// press sound and rebuild the grid.
void FilterPanel::ResetAllTogglesWithoutCallbacks() {
  for (const auto* list : {&costToggleList_, &rarityToggleList_, &raceToggleList_})
    for (const Ref<Toggle>& toggle : *list) toggle->SetOn(false, false);
  for (const Ref<Toggle>& toggle : {followerToggle, spellToggle, goldenToggle, nonGoldenToggle})
    toggle->SetOn(false, false);
}

void FilterPanel::ResetButtonOnClick() {
  PlayUiSound("press");
  // Without a filter on, the grid's own source is what a reset shows.
  if (!cardPanel->isFiltering) cachedCardDataDict_ = cardPanel->GetCardDataDict();
  ClearAllFilters(cardPanel->GetCurrentNature(), cardPanel->GetCurrentChampMainNatureList(),
                  cardPanel->GetCurrentNoOfChampNature());
}

// Gives the shared toggles the races of one page. The page is not range-checked; the previous and
// next buttons are hidden at the ends, which keeps their handlers within the list.
void FilterPanel::SetUpRaceFilterToggle(int page) {
  currentPageIndex_ = page;
  for (int k = 0; k < std::ssize(raceToggleList_); ++k) {
    Toggle& toggle = *raceToggleList_[static_cast<size_t>(k)];
    const int position = page * kRacesPerPage + k;
    // The handler of the former page goes first, even for a toggle that is about to be hidden, as
    // it still carries the old position.
    toggle.onValueChanged.RemoveOwner(this);
    const bool inList = position < std::ssize(raceUsingList_);
    toggle.node().SetActive(inList);
    if (!inList) continue;
    // Restores the toggle from the remembered positions, so a race chosen on page 0 is still on
    // after a visit to page 1.
    toggle.SetOn(std::ranges::find(raceIndexIsOnList_, position) != raceIndexIsOnList_.end(), false);
    toggle.onValueChanged.Add(
        this, [this, position](bool on) { FilterToggleOnValueChanged(on, FilterType::Race, position); });
    const std::string name =
        Translate("Race/" + CardData::RaceToString(raceUsingList_[static_cast<size_t>(position)]));
    for (const Ref<Text>& text : toggle.node().GetAllInChildren<Text>()) text->SetText(name);
  }
  // With 22 races, page 0 offers a next page because 0 + 16 < 22, and page 1 does not because 16 +
  // 16 is past the end.
  prevRacePageBtn->SetActive(page != 0);
  nextRacePageBtn->SetActive(page * kRacesPerPage + kRacesPerPage < std::ssize(raceUsingList_));
}

void FilterPanel::RaceFilterPanelNextPageBtnOnClick() {
  PlayUiSound("press");
  SetUpRaceFilterToggle(currentPageIndex_ + 1);
}

void FilterPanel::RaceFilterPanelPrevPageBtnOnClick() {
  PlayUiSound("press");
  SetUpRaceFilterToggle(currentPageIndex_ - 1);
}

// Stays true during the closing slide, as the panel is switched off only when that ends.
bool FilterPanel::raceFilterPanelIsOn() const {
  return !raceFilterPanelSq_.IsDone() || raceFilterPanelTransform->activeSelf();
}

void FilterPanel::ShowRaceFilterPanel() { SlideRacePage(true); }
void FilterPanel::HideRaceFilterPanel() { SlideRacePage(false); }

// Slides the race page in or out and fades the page and the backdrop with it. A press in the
// middle of a slide turns it round from where it stands.
void FilterPanel::SlideRacePage(bool show) {
  PlayUiSound("press");
  Button& button = *raceButton->Get<Button>();
  button.onClick.RemoveOwner(this);
  // The same button opens and closes the page, so its handler is swapped for the opposite action
  // before the slide begins.
  button.onClick.Add(this, [this, show] { show ? HideRaceFilterPanel() : ShowRaceFilterPanel(); });
  // Has to be read before Kill, which ends the running slide and with it the sign that there was
  // one.
  const bool interrupts = !raceFilterPanelSq_.IsDone();
  raceFilterPanelSq_.Kill();
  if (show) {
    raceFilterPanelTransform->SetActive(true);
    fullscreenBackButtonImage->node().SetActive(true);
  }
  // Only a slide from rest sets its starting alphas. An interrupting one keeps the values reached
  // so far, so nothing jumps.
  if (!interrupts) {
    raceSlideSeconds_ = kSlideSeconds;
    raceFilterPanelCanvasGroup->alpha = show ? 0.f : 1.f;
    fullscreenBackButtonImage->color = Color(0, 0, 0, show ? 0.f : kBackdropAlpha);
  }
  // Input stays off while the page moves and comes back only once it is fully open.
  raceFilterPanelCanvasGroup->SetTakesInput(false);
  const float fromX = raceFilterPanelTransform->anchoredPosition.x;
  const float fromAlpha = raceFilterPanelCanvasGroup->alpha;
  const float fromBackdrop = fullscreenBackButtonImage->color.a;
  const float toX = show ? racePageShownX : racePageHiddenX;
  raceFilterPanelSq_ = Tween::Run(this, raceSlideSeconds_, [=, this](float t) {
                         raceFilterPanelTransform->anchoredPosition.x = Lerp(fromX, toX, t);
                         raceFilterPanelCanvasGroup->alpha = Lerp(fromAlpha, show ? 1.f : 0.f, t);
                         fullscreenBackButtonImage->color.a =
                             Lerp(fromBackdrop, show ? kBackdropAlpha : 0.f, t);
                       }).OnComplete(this, [this, show] {
    if (show) {
      raceFilterPanelCanvasGroup->SetTakesInput(true);
    } else {
      // The nodes are hidden only at the end, as the fade-out needs them active until then.
      raceFilterPanelTransform->SetActive(false);
      fullscreenBackButtonImage->node().SetActive(false);
    }
  });
}

void FilterPanel::ResetDeckStatusBar() {
  for (const Ref<Image>& bar : deckStatusBarList) {
    bar->fillAmount = 0;
    for (const Ref<Text>& text : bar->node().GetAllInChildren<Text>()) text->SetText("0");
  }
}

// Fills a bar for each cost count with its share of the deck. The shorter of the two lists sets
// how many bars are updated.
void FilterPanel::UpdateDeckStatusBar(const std::array<int, 8>& costCounts, int total) {
  for (size_t i = 0; i < costCounts.size() && i < deckStatusBarList.size(); ++i) {
    const int count = costCounts[i];
    Image& bar = *deckStatusBarList[i];
    // Any count above zero starts from the 0.15 offset, so even one card is visible: 6 of 30 gives
    // 0.15 + 0.85 * 0.2 = 0.32. The zero total is caught before the division.
    bar.fillAmount = count == 0 || total == 0 ? 0.f
                                              : deckStatusBarPercentOffset_ +
                                                    (1 - deckStatusBarPercentOffset_) *
                                                        static_cast<float>(count) / static_cast<float>(total);
    for (const Ref<Text>& text : bar.node().GetAllInChildren<Text>()) text->SetNumber(count);
  }
}

}  // namespace gemward
