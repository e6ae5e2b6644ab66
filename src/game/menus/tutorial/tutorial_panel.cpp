/*
 * Moves a position, made of a chapter and a picture index, through the help data and redraws from
 * it. Each click handler changes the two numbers and ends in ShowImage, or in OnSkipClicked when
 * the step would pass the last chapter. The picture steps look a term up before they stop on it,
 * while the chapter steps go to a first picture without looking. Show and OnSkipClicked are a
 * pair: they add and remove the back button listener and share one fade, so the later call wins.
 */
#include "game/menus/tutorial/tutorial_panel.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace gemward {

void TutorialItem::Describe(Binder& binder) { FIELDS(chapterName, imageKeys); }

REGISTER_TYPE(TutorialData);

void TutorialData::Describe(Binder& binder) { FIELDS(tutorialChapters); }

REGISTER_TYPE(TutorialPanel);

void TutorialPanel::Describe(Binder& binder) {
  FIELDS(tutorialdata, subTitle, contentImg, pageGroup, pageOffImage, pageOnImage, pageImage);
  OPTIONAL_FIELDS(fadeSeconds);
  METHOD(OnLeftClicked);
  METHOD(OnRightClicked);
  METHOD(OnLeftForwardClicked);
  METHOD(OnRightForwardClicked);
  METHOD(OnSkipClicked);
}

void TutorialPanel::Show() {
  node().SetActive(true);
  ResetPanel();
  const Ref<CanvasGroup> group = node().Get<CanvasGroup>();
  group->SetTakesInput(true);
  // A close still fading out would otherwise hide the panel just opened again.
  fade_.Kill();
  fade_ = group->FadeTo(1, fadeSeconds);
  BackButtonManager::AddListenerToInstance(this);
}

void TutorialPanel::ResetPanel() {
  const size_t chapters = tutorialdata->tutorialChapters.size();
  // The dots are rebuilt only when their number differs from that of the chapters, so opening the
  // panel again reuses them.
  if (pageList_.size() != chapters) {
    for (const Ref<Node>& dot : pageList_)
      if (dot) dot->DestroyImmediate();
    pageList_.clear();
    for (size_t i = 0; i < chapters; ++i) pageList_.push_back(Instantiate(pageImage, pageGroup));
  }
  ShowImage();
}

int TutorialPanel::PicturesIn(int chapter) const {
  return static_cast<int>(tutorialdata->tutorialChapters.at(static_cast<size_t>(chapter)).imageKeys.size());
}

const std::string& TutorialPanel::KeyAt(int chapter, int index) const {
  return tutorialdata->tutorialChapters.at(static_cast<size_t>(chapter))
      .imageKeys.at(static_cast<size_t>(index));
}

void TutorialPanel::ShowImage() {
  for (size_t i = 0; i < pageList_.size(); ++i)
    pageList_[i]->Get<Image>()->sprite = static_cast<int>(i) == currentChapter_ ? pageOnImage : pageOffImage;
  // Without chapters there is no title or picture to draw, and at() would throw on the empty list.
  if (tutorialdata->tutorialChapters.empty()) return;
  subTitle->SetTerm(tutorialdata->tutorialChapters.at(static_cast<size_t>(currentChapter_)).chapterName);
  // A chapter without pictures, or a term without a text, clears the image, so the picture shown
  // before does not stay under the new title.
  contentImg->sprite = PicturesIn(currentChapter_) > 0
                           ? GetTranslatedImage(KeyAt(currentChapter_, currentIndexInChapter_))
                           : nullptr;
  contentImg->color = kWhite;
}

Sprite TutorialPanel::GetTranslatedImage(const std::string& key) {
  translateFile_ = Localization::Get().Find(key).value_or("");
  return translateFile_.empty() ? nullptr : Assets::Get().FindSprite(translateFile_);
}

// An unknown term and a term with an empty text both count as missing.
bool TutorialPanel::IsSpriteNotExist(const std::string& key) {
  translateFile_ = Localization::Get().Find(key).value_or("");
  return translateFile_.empty();
}

void TutorialPanel::OnRightClicked() {
  const int last = static_cast<int>(tutorialdata->tutorialChapters.size()) - 1;
  // With chapters of 2, 0 and 3 pictures, a step from the second picture of the first goes to the
  // empty chapter, loops, and stops at the third. The count is tested before KeyAt, which would
  // throw for an empty chapter.
  do {
    if (currentIndexInChapter_ >= PicturesIn(currentChapter_) - 1) {
      if (currentChapter_ >= last) return OnSkipClicked();
      ++currentChapter_;
      currentIndexInChapter_ = 0;
    } else {
      ++currentIndexInChapter_;
    }
  } while (PicturesIn(currentChapter_) == 0 ||
           IsSpriteNotExist(KeyAt(currentChapter_, currentIndexInChapter_)));
  ShowImage();
}

// At the very first picture it stays, whether or not this language has that picture.
void TutorialPanel::OnLeftClicked() {
  do {
    if (currentIndexInChapter_ > 0) {
      --currentIndexInChapter_;
    } else if (currentChapter_ > 0) {
      --currentChapter_;
      // Going back enters a chapter at its end: index 2 of 3 pictures. An empty chapter gives 0
      // instead of -1, and the next round leaves it.
      currentIndexInChapter_ = std::max(PicturesIn(currentChapter_) - 1, 0);
    } else {
      break;
    }
  } while (PicturesIn(currentChapter_) == 0 ||
           IsSpriteNotExist(KeyAt(currentChapter_, currentIndexInChapter_)));
  ShowImage();
}

void TutorialPanel::OnLeftForwardClicked() {
  if (currentChapter_ > 0) {
    --currentChapter_;
    currentIndexInChapter_ = 0;
  }
  ShowImage();
}

void TutorialPanel::OnRightForwardClicked() {
  if (currentChapter_ >= static_cast<int>(tutorialdata->tutorialChapters.size()) - 1) return OnSkipClicked();
  ++currentChapter_;
  currentIndexInChapter_ = 0;
  ShowImage();
}

void TutorialPanel::OnSkipClicked() {
  BackButtonManager::RemoveListenerToInstance(this);
  const Ref<CanvasGroup> group = node().Get<CanvasGroup>();
  group->SetTakesInput(false);
  fade_.Kill();
  // Input is refused from the start of the fade, but onClosePanel waits for its end and runs while
  // the node is still active.
  fade_ = group->FadeTo(0, fadeSeconds).OnComplete(this, [this] {
    if (onClosePanel) onClosePanel();
    node().SetActive(false);
  });
}

}  // namespace gemward
