/*
 * Runs the turn timer. StartCountDown tints the bar for the side to move, works out when the turn
 * ends and starts a routine that redraws the bar each frame until the time is gone. StopCountDown
 * ends that routine and tints the bar with middleColors_. shouldCountDown_ tells the two states
 * apart, so a repeated start or stop changes nothing.
 */
#include "game/match/hud/timer_bar.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/image.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/tutorial/tutorial_director.h"
#include "game/online/match/game_room_manager.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

constexpr float kRefillSeconds = 0.35f;
constexpr float kTurnTintSeconds = 1;
constexpr float kMiddleTintSeconds = 0.8f;
constexpr float kLoadingDelaySeconds = 5;
constexpr double kMillisPerSecond = 1000;

bool IsOnServerTime() { return !GameRoomManager::instance->IsSinglePlayRoom(); }

void Tint(const std::vector<Ref<Graphic>>& layers, Color color, float seconds) {
  for (const Ref<Graphic>& layer : layers) {
    Tween::KillAll(layer);
    layer->ColorTo(color, seconds);
  }
}

}  // namespace

REGISTER_TYPE(TimerBar);

void TimerBar::Colors::Describe(Binder& binder) { FIELDS(bar, noise, mark); }

void TimerBar::Describe(Binder& binder) {
  FIELDS(timeBar_, light_, frame_, barLayers_, noiseLayers_, markLayers_, turnMarks_, phaseAnimator_);
  FIELDS(loadingGroup_, turnColors_, middleColors_);
}

void TimerBar::Start() {
  // A countdown may have begun before Start, and its turn colours must not be overwritten here.
  if (!shouldCountDown_) TintTo(middleColors_, kMiddleTintSeconds);
  if (!GameSceneMgr::instance) return;
  GameSceneMgr::instance->onGamePhaseChanged.Add(
      this, [this](int phase) { phaseAnimator_->SetInteger("phase", phase); });
}

void TimerBar::SetFrame(const Sprite& frame) { frame_->sprite = frame; }

void TimerBar::StartCountDown(bool isMyTurn, bool reset) {
  if (std::exchange(shouldCountDown_, true)) return;
  TintTo(turnColors_[SideOf(isMyTurn)], kTurnTintSeconds);
  StopLoadingIcon();
  if (const auto turn = GameRoomManager::instance->GetTurnData(GameSceneMgr::instance->roundNum)) {
    // Rooms on server time give milliseconds: a start of 90000 with a totalTime of 60 ends at 90 +
    // 60 = 150 seconds. Single play gives seconds already. GetTimeLeft must pick its clock by the
    // same test.
    const double start = turn->turnStartTime;
    roundEndTime_ = (IsOnServerTime() ? start / kMillisPerSecond : start) + GameConfigData::Get().totalTime;
  }
  // A tutorial gives as long as it takes.
  if (!tutorial::IsRunning()) countDown_ = StartRoutine(CountDown(reset));
}

float TimerBar::GetTimeLeft() const {
  const double now =
      IsOnServerTime() ? Services::Get().rooms().serverTime() / kMillisPerSecond : Clock::Get().realTime();
  // The subtraction is done in doubles, since a float near 1,700,000,000 moves in steps of 128.
  // The result is negative once the end has passed.
  return static_cast<float>(roundEndTime_ - now);
}

Routine TimerBar::CountDown(bool reset) {
  light_->SetActive(false);
  if (reset) {
    co_await Tween::Between(timeBar_, 1 - timeBar_->anchorMin.x, 1.f, kRefillSeconds,
                            [this](float share) { ShowShare(share); });
  }
  const float shrinkSeconds = GameConfigData::Get().startCountDownTime;
  do {
    co_await EndOfFrame();
    // With a startCountDownTime of 20 the bar stays full until 20 seconds are left; at 5 the share
    // is 0.25 and anchorMin.x is 0.75.
    ShowShare(Clamp01(GetTimeLeft() / shrinkSeconds));
    light_->SetActive(GetTimeLeft() <= shrinkSeconds);
  } while (GetTimeLeft() > 0);
  GameSceneMgr::instance->Timeout();
}

void TimerBar::ShowShare(float share) { timeBar_->anchorMin.x = 1 - share; }

void TimerBar::StopCountDown(bool showLoading) {
  if (!std::exchange(shouldCountDown_, false)) return;
  countDown_.Stop();
  light_->SetActive(false);
  TintTo(middleColors_, kMiddleTintSeconds);
  if (showLoading) loading_ = After(kLoadingDelaySeconds, [this] { loadingGroup_->SetActive(true); });
}

void TimerBar::StopLoadingIcon() {
  // Also cancels an icon that is still waiting out its delay, which would otherwise appear in the
  // middle of the next turn.
  loading_.Stop();
  loadingGroup_->SetActive(false);
}

void TimerBar::TintTo(const Colors& colors, float seconds) {
  Tint(barLayers_, colors.bar, seconds);
  Tint(noiseLayers_, colors.noise, seconds);
  Tint(markLayers_, colors.mark, seconds);
}

}  // namespace gemward
