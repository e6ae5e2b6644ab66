/*
 * Draws stamina as a number, a bar with a glow line and a countdown. Start sets the bar to the
 * present value at once; from then on Update polls the profile, rewrites the countdown on each
 * pass, and animates the fill when the whole number has changed. Both ways end in SetFill, which
 * keeps the glow line at the bar's edge.
 */
#include "game/menus/story/stamina/stamina_bar.h"

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/ui/animation/noise_bar_scaler.h"

namespace gemward {
namespace {

constexpr float kFillSeconds = 0.3f;

const PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

float FractionOf(int stamina) { return static_cast<float>(stamina) / PlayerProfile::GetPlayerMaxStamina(); }

// From one second up to the whole time that a point takes.
Common::Span TimeToNextPoint() {
  // The floor of 1 keeps the remainder below from dividing by zero. With 300 seconds per point,
  // 610 remaining give 10, while 600 give a remainder of 0 and so show the full 300.
  const Common::Span perPoint(std::max(GameConfigData::Get().StaminaRecoverTime, 1));
  const Common::Span rest = Common::GetRemainTime(Profile().staminaRecoverTime) % perPoint;
  return rest.count() == 0 ? perPoint : rest;
}

}  // namespace

REGISTER_TYPE(StaminaBar);

void StaminaBar::Describe(Binder& binder) {
  FIELDS(progressBar_, glowLine_, staminaLabel_, staminaMaxLabel_, timerLabel_);
}

void StaminaBar::Start() {
  lastStaminaInt_ = Profile().GetPlayerCurrentStamina();
  staminaLabel_->SetNumber(lastStaminaInt_);
  staminaMaxLabel_->SetNumber(PlayerProfile::GetPlayerMaxStamina());
  SetFill(FractionOf(lastStaminaInt_));
}

void StaminaBar::Update() {
  UpdateTime();
  const int stamina = Profile().GetPlayerCurrentStamina();
  // The exchange stores the new value even when it returns early, so the next pass compares with
  // the latest one.
  if (std::exchange(lastStaminaInt_, stamina) == stamina) return;
  staminaLabel_->SetNumber(stamina);
  // The old tween must stop first, or two would write the bar at once. The new one starts from
  // where the bar stands, so it doesn't jump.
  filling_.Kill();
  filling_ = Tween::Between(this, progressBar_->GetCurrentPrecentage(), FractionOf(stamina), kFillSeconds,
                            [this](float fraction) { SetFill(fraction); });
}

void StaminaBar::UpdateTime() {
  const bool isFull = Profile().IsStaminaFull();
  timerLabel_->node().SetActive(!isFull);
  if (!isFull) timerLabel_->SetText(Common::GetRemainTimeText(TimeToNextPoint(), true));
}

void StaminaBar::SetFill(float fraction) {
  progressBar_->SetPrecentage(fraction);
  glowLine_->anchorMin.x = glowLine_->anchorMax.x = Clamp01(fraction);
}

}  // namespace gemward
