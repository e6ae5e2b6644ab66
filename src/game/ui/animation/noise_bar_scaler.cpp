/*
 * One call sets the same fill on each image that is assigned, and keeps the fraction, unclamped,
 * for the getter.
 */
#include "game/ui/animation/noise_bar_scaler.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"

namespace gemward {

REGISTER_TYPE(NoiseBarScaler);

void NoiseBarScaler::Describe(Binder& binder) { OPTIONAL_FIELDS(barImg, barMask, barAddictive); }

void NoiseBarScaler::SetPrecentage(float fraction) {
  currentPrecentage = fraction;
  for (const Ref<Image>& image : {barImg, barMask, barAddictive}) {
    if (image) image->fillAmount = fraction;
  }
}

}  // namespace gemward
