/*
 * Declares the filter panel's state and entry points. Toggle handlers and the reset calls change
 * one list of type and index pairs, and the grid is refilled from maps kept here beside it. Start
 * must have run before the race pages or resets are used, since it collects the toggles they go
 * through.
 */
#pragma once

#include <array>

#include "engine/motion/tween.h"
#include "game/menus/collection/card_panel.h"

namespace gemward {

class CanvasGroup;
class Image;
class Toggle;

// The panel that narrows the grid by card type, gold, cost, rarity and race, and shows the edited deck's
// cost curve. It filters the map that the grid showed when the first filter went on.
class FilterPanel : public Component {
 public:
  enum class FilterType { None, Cost, Rarity, Race, CardType, Golden };

  // One switched-on toggle. What index means depends on type: a cost, a rarity's enum value, a
  // position in raceUsingList(), or 0 and 1 for the two of a pair.
  struct FilterStruct {
    // Compares type and index, which is how a toggle going off finds its own entry to erase.
    bool operator==(const FilterStruct&) const = default;
    FilterType type = FilterType::None;
    int index = 0;
  };

  void Describe(Binder& binder) override;

  void FilterToggleOnValueChanged(bool isOn, FilterType type, int index);
  CardSourceMap Filtering(const CardSourceMap& source, const std::vector<FilterStruct>& filters) const;
  static void AddCardDataToFilterDict(CardSourceMap& result, const CardDataPtr& definition);
  void ClearAllFilters(CardData::Nature nature, const std::vector<CardData::Nature>& mainNatures,
                       int champNatures);
  void ClearAllFiltersWithoutResetPanel();
  void ResetAllTogglesWithoutCallbacks();
  void ResetButtonOnClick();
  void ShowRaceFilterPanel();
  void HideRaceFilterPanel();
  bool raceFilterPanelIsOn() const;
  void SetUpRaceFilterToggle(int page);
  void RaceFilterPanelNextPageBtnOnClick();
  void RaceFilterPanelPrevPageBtnOnClick();
  void ResetDeckStatusBar();
  // Takes the number of cards per cost and the deck's total, against which each bar is scaled.
  void UpdateDeckStatusBar(const std::array<int, 8>& costCounts, int total);

  const std::vector<FilterStruct>& filters() const { return filterStructList_; }
  const std::vector<CardData::Race>& raceUsingList() const { return raceUsingList_; }

 private:
  void Start() override;
  void ShowInGrid(const CardSourceMap& source, CardData::Nature nature);
  void SlideRacePage(bool show);
  // The other toggle of a pair that excludes each other.
  Ref<Toggle> PartnerOf(FilterType type, int index) const;

  Ref<CardPanel> cardPanel;
  Ref<Node> costBar1;
  Ref<Node> costBar2;
  Ref<Node> rarityBar;
  Ref<Node> raceButton;
  Ref<Toggle> followerToggle;
  Ref<Toggle> spellToggle;
  Ref<Toggle> goldenToggle;
  Ref<Toggle> nonGoldenToggle;
  std::vector<Ref<Image>> deckStatusBarList;
  Ref<Node> raceFilterPanelTransform;
  Ref<CanvasGroup> raceFilterPanelCanvasGroup;
  Ref<Node> raceFilterGroup;
  Ref<Node> nextRacePageBtn;
  Ref<Node> prevRacePageBtn;
  Ref<Image> fullscreenBackButtonImage;
  // Horizontal anchored positions between which the race page slides.
  float racePageShownX = 67;
  float racePageHiddenX = 815;

  std::vector<Ref<Toggle>> costToggleList_;
  std::vector<Ref<Toggle>> rarityToggleList_;
  std::vector<Ref<Toggle>> raceToggleList_;
  std::vector<FilterStruct> filterStructList_;
  // The unfiltered source, refreshed only while no filter is on.
  CardSourceMap cachedCardDataDict_;
  CardSourceMap filteredCardDataDict_;
  std::vector<CardData::Race> raceUsingList_;
  // Positions in raceUsingList_ over all pages, not toggle numbers within one page.
  std::vector<int> raceIndexIsOnList_;
  // The least fill of a bar whose count is not zero.
  float deckStatusBarPercentOffset_ = 0.15f;
  Tween raceFilterPanelSq_;
  float raceSlideSeconds_ = 0;
  int currentPageIndex_ = 0;
};

}  // namespace gemward
