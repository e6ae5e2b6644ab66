#pragma once

#include <map>
#include <vector>

#include "engine/assets/asset_types.h"

namespace gemward {

class Button;
class CanvasGroup;
class Image;
class OptionCell;
class ScrollRectEx;

// The title editor: three lists of the title words that the player owns, first subject, middle word and
// second subject. The word that each list has centred last is the choice that confirming saves.
class AliasListPopup : public Component {
 public:
  static constexpr char kTemplate[] = "SubmenuPrefab/AliasListPopup";

  void Describe(Binder& binder) override;

  static Ref<AliasListPopup> Create(Node& parent);

  // Builds the lists and centres them on the current title. The callback follows a saved change.
  void Setup(Action callback);
  void Show();
  void FadeOut(bool shouldDestroy);
  void ComfirmOnClick();

  bool isShow() const { return isShow_; }

 private:
  struct List {
    Ref<ScrollRectEx> view;
    // Row by word key.
    std::map<std::string, Ref<OptionCell>> cells;
  };

  void Awake() override { AnimationPrepare(); }
  void OnDestroy() override { LetInputGo(); }
  // A fade holds input once, however it was interrupted, until it ends or the popup goes.
  void HoldInput();
  void LetInputGo();
  void AnimationPrepare();
  void DictionaryCreate();
  void AddRow(List& list, const std::string& key);
  // The key of the row that the list has centred, or empty.
  std::string CenteredKey(const List& list) const;
  void Center(List& list, const std::string& key);

  Ref<CanvasGroup> mainGroup;
  Ref<ScrollRectEx> subject1ScrollView;
  Ref<ScrollRectEx> conjunctionScrollView;
  Ref<ScrollRectEx> subject2ScrollView;
  Ref<Image> breakLine;
  Ref<Button> comfirmBtn;
  Template cellTemplate;

  std::map<std::string, std::string> textDict;
  std::vector<std::string> subjectKeys_;
  std::vector<std::string> middleKeys_;
  List subject1_;
  List conjunction_;
  List subject2_;
  bool isShow_ = false;
  bool holdsInput_ = false;
  bool isBreakLineSet = false;
  Action callback_;
  Tween fade_;
};

}  // namespace gemward
