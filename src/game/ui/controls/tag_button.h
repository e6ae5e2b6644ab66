/*
 * Joins a button, an image and an optional label into a tab that remembers whether it is on.
 */
#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

class Button;
class Image;
class Text;

// A tab, which a click switches on or off.
class TagButton : public Component {
 public:
  using SwitchAction = std::function<void(bool)>;

  void Describe(Binder& binder) override;

  // The tab listens to its button only once this has run. A later call replaces the action.
  void Setup(SwitchAction action);
  void Setup(std::string text);
  void Setup(std::string text, SwitchAction action);
  void Switch(bool toOn, bool ignoreAction = false);

  bool isOn = false;
  Ref<Button> button;
  Ref<Image> image;
  Ref<Text> label;

 private:
  Color buttonOnColor = kWhite;
  Color buttonOffColor = kGrey;
  // A sprite left unset keeps the image's present one, and only the colour changes.
  Sprite buttonOnSprite;
  Sprite buttonOffSprite;
  Color labelOnColor = kWhite;
  Color labelOffColor = kGrey;
  SwitchAction onSwitch_;
};

}  // namespace gemward
