#pragma once

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"

namespace gemward {

class Animator;
class Graphic;
class Text;

// A place from which the dialogue panel's lines are spoken: a plate that comes in and leaves, and for the
// left and the right a name and portraits.
class DialogueSide : public Component {
 public:
  void Describe(Binder& binder) override;

  // The speaker first. One whose picture is missing is left out.
  void ShowCharacters(const std::vector<Sprite>& portraits, const std::string& name,
                      const std::string& actionTrigger);
  void Say(std::string line);
  // For while somebody else speaks.
  void Dim();
  void Open();
  void Close();
  bool isOpen() const { return isOpen_; }
  bool IsClosing() const;

 private:
  Node& AddPortrait(const Sprite& picture, Node& parent) const;
  void Tint(Color color);

  Ref<Animator> animator_;
  Ref<Text> charDialogue_;
  Ref<Text> charName_;
  Ref<Node> charImgParent_;
  Ref<Node> backParent_;
  std::vector<Ref<Graphic>> plates_;
  Template charImgTemplate_;
  float charXInterval_ = 0;
  float charScaleInterval_ = 0;
  Color dimColor_;
  Color companionColor_;
  bool isOpen_ = false;
};

}  // namespace gemward
