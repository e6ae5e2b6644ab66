#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

class CanvasGroup;
class Image;
class Text;

// The badges on a pawn. When there are more than it has slots for, it fades from page to page.
class StatusStrip : public Component {
 public:
  struct Icon {
    bool operator==(const Icon&) const = default;

    Sprite sprite;
    std::string counter;
  };

  void Describe(Binder& binder) override;

  void Show(std::vector<Icon> icons);
  Vec3 firstIconPosition() const;

 private:
  struct Slot {
    void Describe(Binder& binder);

    Ref<Node> badge;
    Ref<Image> iconSprite;
    Ref<Text> counterText;
  };

  void ShowPage(size_t page);

  std::vector<Icon> icons_;
  Tween paging_;

  std::vector<Slot> slots_;
  Ref<CanvasGroup> group_;
  float duration_ = 1;  // of a page
  Curve alphaAni_;
};

}  // namespace gemward
