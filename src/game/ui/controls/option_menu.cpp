/*
 * Fills a scroll view with a reused set of cells and passes a cell's click through the menu to the
 * caller. Setup comes before Show, which looks up the option to scroll to in the list stored
 * there.
 */
#include "game/ui/controls/option_menu.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(OptionCell);
REGISTER_TYPE(OptionMenu);

void OptionCell::Describe(Binder& binder) { FIELDS(button, label); }

void OptionCell::Setup(std::string text, int data, Callback onClick) {
  obj_ = data;
  label->SetText(std::move(text));
  button->onClick.Set(this, [data, onClick = std::move(onClick)] {
    if (onClick) onClick(data);
  });
}

void OptionMenu::Describe(Binder& binder) { FIELDS(scrollView, cellTemplate); }

void OptionMenu::Setup(Options options, int current, OptionCell::Callback onSelect) {
  optionDict = std::move(options);
  currentObj = current;
  // Cells are added but not destroyed: when three options follow five, the first three cells are
  // set up again and the other two are turned off.
  while (cellList.size() < optionDict.size())
    cellList.push_back(Instantiate<OptionCell>(cellTemplate, scrollView->content));
  for (size_t i = 0; i < cellList.size(); ++i) {
    cellList[i]->node().SetActive(i < optionDict.size());
    if (i >= optionDict.size()) continue;
    cellList[i]->Setup(optionDict[i].first, optionDict[i].second, [this, onSelect](int data) {
      // The choice is stored and the menu hidden before the callback runs, so the callback can
      // read `currentObj` or show the menu again.
      currentObj = data;
      Hide();
      if (onSelect) onSelect(data);
    });
  }
}

void OptionMenu::Show(std::optional<int> data) {
  node().SetActive(true);
  if (!data) return;
  const auto found = std::ranges::find(optionDict, *data, &Options::value_type::second);
  // Data that is not in the list goes to the start as well. Returning for the first option also
  // keeps a list of one from dividing by 0 below.
  if (found == optionDict.end() || found == optionDict.begin()) return scrollView->ScrollToStart();
  const float share =
      static_cast<float>(found - optionDict.begin()) / static_cast<float>(optionDict.size() - 1);
  // A vertical view counts the other way: the second of five options has a share of 1 / 4 = 0.25
  // and is set to 0.75.
  scrollView->SetValue(scrollView->vertical ? 1 - share : share);
}

}  // namespace gemward
