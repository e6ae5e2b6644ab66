#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// The game's shared easing curves, in the order of their numbers.
class EasingCurvesData : public DataAsset {
 public:
  struct EasingCurveData {
    void Describe(Binder& binder);

    std::string curveName;
    Curve animCurve;
  };

  void Describe(Binder& binder) override;

  std::vector<EasingCurveData> easingCurvesData;
};

// Finds a shared easing curve by its number.
class EasingCurveDataManager : public Component {
 public:
  static constexpr int kFocusCurve = 1;
  static constexpr int kPopupCurve = 3;

  static inline Instance<EasingCurveDataManager> instance;

  void Describe(Binder& binder) override;

  const Curve& GetCurve(int number) const { return easingCurvesData_->easingCurvesData.at(number).animCurve; }
  float Evaluate(int number, float time) const { return GetCurve(number).Evaluate(time); }

 private:
  void Awake() override { instance.ClaimPersistent(this); }

  std::shared_ptr<EasingCurvesData> easingCurvesData_;
};

}  // namespace gemward
