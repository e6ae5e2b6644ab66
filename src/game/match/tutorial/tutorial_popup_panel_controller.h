#pragma once

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"

namespace gemward {

class Button;
class CanvasGroup;
class Text;

// An explanation of a rule in a tutorial match, with a title and a page, which goes away when confirmed.
class TutorialPopupPanelController : public Component {
 public:
  void Describe(Binder& binder) override;

  void ShowContent(const std::string& titleKey, const Template& content);
  // Tells the director once, when it has faded out.
  void OnConfirmClicked();

 private:
  Ref<Node> contentContainer_;
  Ref<Text> titleText_;
  Ref<Button> confirmBtn_;
  Ref<CanvasGroup> canvasGroup_;
};

}  // namespace gemward
