#pragma once

#include "engine/scene/component.h"

namespace gemward {

class PlayerProfile;
class RankBadge;
class Text;

// One side's name and tier, its coins and the sizes of its graveyard and hand. It shows on demand.
class PlayerCardStatusBox : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetProfile(const PlayerProfile& profile);
  void Show(int coins, int graveyardCount, int handCount);
  void Hide() { node().SetActive(false); }

 private:
  Ref<Text> coinAmountText_;
  Ref<Text> graveAmountText_;
  Ref<Text> handAmountText_;
  Ref<Text> playerName_;
  Ref<RankBadge> playerTier_;
};

}  // namespace gemward
