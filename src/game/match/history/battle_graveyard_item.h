#pragma once

#include <string>

#include "engine/scene/component.h"

namespace gemward {

struct CardData;
class Image;
class Text;

// One card of a graveyard, and how many of it lie there.
class BattleGraveyardItem : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetContent(const CardData& card, int count);

 private:
  Ref<Node> goldFrame_;
  Ref<Image> charImage_;
  Ref<Image> manaIcon_;
  Ref<Text> nameText_;
  Ref<Text> manaCostText_;
  Ref<Text> amountText_;
  // Rows are reused, and an icon that arrives for an earlier card is dropped.
  std::string shownCardId_;
};

}  // namespace gemward
