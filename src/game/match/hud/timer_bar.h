#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// Shows the time that is left of the turn, and ends the turn when it has run out.
class TimerBar : public Component {
 public:
  void StartCountDown(bool isMyTurn, bool reset);
  void StopCountDown(bool showLoading);
  void StopLoadingIcon();
  void SetShowMark(bool show);
  void SetFrame(const Sprite& frame);
};

}  // namespace gemward
