/*
 * Binds the shared easing curves, which are looked up by their place in the list, so reordering
 * them changes what each number gives.
 */
#include "game/ui/effects/easing_curve_data_manager.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(EasingCurvesData);
REGISTER_TYPE(EasingCurveDataManager);

void EasingCurvesData::EasingCurveData::Describe(Binder& binder) { FIELDS(curveName, animCurve); }

void EasingCurvesData::Describe(Binder& binder) { FIELDS(easingCurvesData); }

void EasingCurveDataManager::Describe(Binder& binder) { FIELDS(easingCurvesData_); }

}  // namespace gemward
