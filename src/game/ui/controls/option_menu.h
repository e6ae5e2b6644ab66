#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

class Button;
class ScrollView;
class Text;

// One labelled option of a list.
class OptionCell : public Component {
 public:
  using Callback = std::function<void(int)>;

  void Describe(Binder& binder) override;
  void Setup(std::string text, int data, Callback onClick);

  Ref<Button> button;
  Ref<Text> label;

 private:
  int obj_ = 0;
};

// A scrolling list of options that hides itself when one is chosen.
class OptionMenu : public Component {
 public:
  using Options = std::vector<std::pair<std::string, int>>;

  void Describe(Binder& binder) override;

  void Setup(Options options, int current, OptionCell::Callback onSelect);
  // Scrolled to the option with that data.
  void Show(std::optional<int> data = {});
  void Hide() { node().SetActive(false); }

  int currentObj = 0;

 private:
  Ref<ScrollView> scrollView;
  Template cellTemplate;
  std::vector<Ref<OptionCell>> cellList;
  Options optionDict;
};

}  // namespace gemward
