#pragma once

#include <vector>

#include "engine/assets/asset_types.h"
#include "game/match/side.h"

namespace gemward {

class Animator;
class Graphic;
class Image;

// Shows whose turn it is and the time that is left of it, and ends the turn when that has run out.
class TimerBar : public Component {
 public:
  void Describe(Binder& binder) override;

  // Ignored while a countdown runs. With `reset` the bar first grows back to its full length.
  void StartCountDown(bool isMyTurn, bool reset);
  // The loading icon shows if the next turn is slow to start.
  void StopCountDown(bool showLoading);
  void StopLoadingIcon();
  // In seconds.
  float GetTimeLeft() const;

  void SetShowMark(bool show) { turnMarks_->SetActive(show); }
  void SetFrame(const Sprite& frame);

 private:
  struct Colors {
    void Describe(Binder& binder);

    Color bar;
    Color noise;
    Color mark;
  };

  void Start() override;
  Routine CountDown(bool reset);
  void ShowShare(float share);
  void TintTo(const Colors& colors, float seconds);

  // Its right edge stays, and the light rides on its left one.
  Ref<Node> timeBar_;
  Ref<Node> light_;
  Ref<Image> frame_;
  std::vector<Ref<Graphic>> barLayers_;
  std::vector<Ref<Graphic>> noiseLayers_;
  std::vector<Ref<Graphic>> markLayers_;
  Ref<Node> turnMarks_;
  Ref<Animator> phaseAnimator_;
  Ref<Node> loadingGroup_;
  PerSide<Colors> turnColors_;
  Colors middleColors_;

  bool shouldCountDown_ = false;
  // In seconds, on the clock that the turn's start was read from.
  double roundEndTime_ = 0;
  RoutineHandle countDown_;
  RoutineHandle loading_;
};

}  // namespace gemward
