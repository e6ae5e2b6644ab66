#pragma once

#include "engine/assets/asset_types.h"
#include "engine/motion/tween.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class CanvasGroup;
class Image;
class Text;

// One chapter of illustrated help: its title, and the terms that name its pictures in each language.
struct TutorialItem {
  void Describe(Binder& binder);

  std::string chapterName;
  std::vector<std::string> imageKeys;
};

struct TutorialData : DataAsset {
  void Describe(Binder& binder) override;

  std::vector<TutorialItem> tutorialChapters;
};

// Pages through illustrated help, a picture at a time, with a dot for each chapter. A picture whose term a
// language leaves empty is skipped by the picture steps. The place shown last stays for the scene's life.
class TutorialPanel : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  void Show();
  void OnLeftClicked();
  void OnRightClicked();
  void OnLeftForwardClicked();
  void OnRightForwardClicked();
  void OnSkipClicked();
  void OnBackButtonClick() override { OnSkipClicked(); }

  int currentChapter() const { return currentChapter_; }
  int currentIndexInChapter() const { return currentIndexInChapter_; }
  size_t dotCount() const { return pageList_.size(); }

  Action onClosePanel;

 private:
  void ResetPanel();
  void ShowImage();
  Sprite GetTranslatedImage(const std::string& key);
  bool IsSpriteNotExist(const std::string& key);
  const std::string& KeyAt(int chapter, int index) const;
  int PicturesIn(int chapter) const;

  std::shared_ptr<TutorialData> tutorialdata;
  Ref<Text> subTitle;
  Ref<Image> contentImg;
  Ref<Node> pageGroup;
  Sprite pageOffImage;
  Sprite pageOnImage;
  Template pageImage;
  float fadeSeconds = 0.5f;

  std::vector<Ref<Node>> pageList_;
  int currentChapter_ = 0;
  int currentIndexInChapter_ = 0;
  std::string translateFile_;
  Tween fade_;
};

}  // namespace gemward
