#pragma once

#include <functional>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

// One side's graveyard: a row for each different card, in the order in which they first came.
class BattleGraveyardPanel : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateContent(const std::vector<std::string>& cardIds);

  std::function<void(CardDataPtr)> onItemClicked;

 private:
  Template itemTemplate_;
  Ref<Node> emptyNote_;
};

}  // namespace gemward
