#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/items/item_type.h"

namespace gemward {

class Image;
class Text;

// Shows an item, such as a reward or a product, with its quantity.
class ItemIcon : public Component {
 public:
  static Ref<ItemIcon> Create(Ref<Node> parent);
  // Empty for an item that has no picture.
  static Sprite GetItemSprite(ItemType type, int itemId);

  void Describe(Binder& binder) override;

  void Setup(ItemType type, int count, int itemId);
  // Darkens it, as for a reward that has been claimed, or restores it.
  void Blacken(bool dark);

  Ref<Image> icon;
  Ref<Text> quantityLabel;

 private:
  Ref<Node> rounded;
  Ref<Image> roundedImage;
  Ref<Node> framed;
  Ref<Image> framedImage;
  Color darkTint;
};

}  // namespace gemward
