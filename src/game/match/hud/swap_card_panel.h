#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Lays out the starting hand and lets the player swap cards of it.
class SwapCardPanel : public Component {
 public:
  void UpdateCardContent(std::vector<std::string> cardIds);
  // Flies its cards onto the local hand, calls back and closes.
  void FinishSwapCard(Action onSetupHandsFinish);
};

}  // namespace gemward
