#pragma once

#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/math.h"
#include "game/ui/popups/yes_no_popup_menu.h"

namespace gemward {

class Image;

// One star of the rating question.
class InAppRatingStarObj : public Component {
 public:
  void Describe(Binder& binder) override;

  // Also takes away any tint.
  void ChangeImg(bool on);
  bool GetIsOn() const { return isOn; }
  void Tint(Color color);
  // Tells its number, from 1 for the first star.
  void OnClick();

  std::function<void(int index)> OnStarClicked;

 private:
  Ref<Image> starImg;
  Sprite offImg;
  Sprite onImg;
  bool isOn = false;
};

// Asks the player for one to five stars. A rating is kept by the backend and leads to the store page;
// declining asks again on another day.
class InAppRatingPopup : public YesNoPopupMenu {
 public:
  void Describe(Binder& binder) override;

  void OpenMenu() override;
  void NoOnClick() override;
  void OnStarClicked(int index);

 private:
  void Confirm();

  std::vector<Ref<InAppRatingStarObj>> starObjs;
  int defaultStar = 5;
  Ref<Node> warnText;
  int selectedStar_ = 0;
  bool isSending_ = false;
};

}  // namespace gemward
