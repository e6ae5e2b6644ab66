#pragma once

#include <map>

#include "engine/scene/component.h"
#include "game/match/dialogue/dialogue_data.h"

namespace gemward {

class Animator;
class CanvasGroup;
class DialogueSide;
class Image;
class Text;

// Plays one conversation over the battle, a line for each touch, and then destroys itself. It takes the
// pointer over the whole screen, so the battle's input layer stays as it is.
class DialoguePanelController : public Component {
 public:
  // Makes a panel and starts it at once: waiting for the dialogue's `delay` is up to the caller.
  static Ref<DialoguePanelController> Show(DialogueData dialogue, Action onClose, bool canSkip);
  // Fills in [PlayerName], [PlayerTitle] and [MyChampName].
  static std::string ScenarioFormatter(std::string line);

  void Describe(Binder& binder) override;

  void OnPanelTouch() { canClick_ = false; }
  // Whether a line is waiting for its touch.
  bool CanClick() const { return canClick_; }
  // Ends the conversation wherever it is.
  void ClosePanel();

 private:
  void Init(DialogueData dialogue, Action onClose, bool canSkip);
  Routine Play(DialogueData dialogue);
  Routine LoadPicture(std::string name);
  Routine PlayPage(DialogueItem page);
  Routine ShowBackground(std::string placeName, Sprite picture);
  // Absent for a page that shows nothing.
  Ref<DialogueSide> SideOf(const DialogueItem& page) const;
  void TakeTheFloor(DialogueSide& side, const DialogueItem& page);
  void OnFinish();

  Ref<CanvasGroup> canvasGroup_;
  Ref<Image> bgDim_;
  Ref<Node> skipBtn_;
  Ref<Animator> bgGroup_;
  Ref<Image> bgImg_;
  Ref<Text> bgNameText_;
  Ref<DialogueSide> left_;
  Ref<DialogueSide> right_;
  Ref<DialogueSide> narrator_;

  std::map<std::string, Sprite> cachedImgDict_;
  Action onClose_;
  bool canClick_ = false;
  bool haveBg_ = false;
  bool isClosingPanel_ = false;
};

}  // namespace gemward
