#pragma once

#include "game/ui/popups/back_button_manager.h"
#include "game/ui/views/view.h"

namespace gemward {

class Button;
class Image;
class Text;

// The news: one page, or two side by side whose widths follow their ratios. A page is shown as the text that
// the game carries for its address, under the page's picture where it has one.
class Announcement_View : public View, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  // A text is one page's address; a JSON list holds two records of "url" and "ratio".
  void Setup(const std::any& parameter) override;
  void Dismiss(Action onComplete, ViewIdentifier next) override;
  void OnBackButtonClick() override;

  // The two widths of a view this wide; equal halves when the ratios give no share.
  static std::pair<float, float> SplitWidths(float width, double leftRatio, double rightRatio);

 private:
  static void ShowPage(Text& page, Image& picture, const std::string& address);

  Ref<Button> closeButton;
  Ref<Node> pages;
  Ref<Node> webviewTLeft;
  Ref<Node> webviewTRight;
  Ref<Node> rightPanel;
  Ref<Text> leftPage;
  Ref<Text> rightPage;
  Ref<Image> leftPicture;
  Ref<Image> rightPicture;
  bool isClosing_ = false;
};

}  // namespace gemward
