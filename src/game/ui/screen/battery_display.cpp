/*
 * Polls the battery level every frame and redraws the gauge when it changes.
 */
#include "game/ui/screen/battery_display.h"

#include "engine/assets/binder.h"
#include "engine/core/device.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(BatteryDisplay);

void BatteryDisplay::Describe(Binder& binder) { FIELDS(batteryText, batteryAmount); }

void BatteryDisplay::Start() {
  if (Screen::Get().batteryLevel < 0) node().SetActive(false);
}

void BatteryDisplay::Update() {
  const float level = Screen::Get().batteryLevel;
  // The exchange stores the new level and compares the old one. Starting from -1, the first real
  // reading gets through: 0.42 shows as 42% and fills 0.42 of the image.
  if (level < 0 || std::exchange(batteryLevel, level) == level) return;
  batteryText->SetText(fmt::format("{:.0f}%", level * 100));
  batteryAmount->fillAmount = level;
}

}  // namespace gemward
