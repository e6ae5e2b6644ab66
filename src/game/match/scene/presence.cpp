/*
 * Watches whether both players are still connected during a match in a room and ends the match
 * when one has been away too long or too often. WatchEnemyPulse() runs once per frame, sending
 * this client's pulse and adding to a silence timer that OnReceiveEnemyPulse() sets back to zero.
 * Long silences raise a count kept in a room property, and passing either the time limit or the
 * count limit makes the opponent concede. This player's own count is handled separately, by
 * showing it or by leaving the match.
 */
#include <fmt/format.h>

#include "base/log.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/player_status_popup.h"
#include "game/match/hud/swap_card_panel.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/ui/popups/popup_manager.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

// A pulse that is this late makes the opponent count as absent.
constexpr float kAbsentSeconds = .5F;
// A silence this long is counted against the opponent.
constexpr float kCountedSilenceSeconds = 5;
// How long, in seconds, this player's own count stays on screen.
constexpr float kOwnCountSeconds = 3.5F;

int MaxDisconnectCount() { return ConfigDataManager::instance->maxDisconnectCount; }

}  // namespace

void GameSceneMgr::OnOtherPlayerDisconnected() { AddLog(Translate("GameScene/Log_OtherPlayerDisconnected")); }

// A single-player match reports true whatever the flag holds, as no pulse is watched there.
bool GameSceneMgr::isEnemyNotConnecting() const { return IsSinglePlay() || isEnemyNotConnecting_; }

void GameSceneMgr::EnemyOnlineCounter() {
  if (IsSinglePlay() || onlinePulseStarted_) return;
  onlinePulseCoroutine_ = StartRoutine(WatchEnemyPulse());
}

// Stopping the routine from outside skips its last lines, so the flag is cleared here; left set,
// it would keep EnemyOnlineCounter() from starting a new watch.
void GameSceneMgr::StopOnlineCounter() {
  if (!onlinePulseStarted_) return;
  onlinePulseCoroutine_.Stop();
  onlinePulseStarted_ = false;
}

// A player who has left for good is silent too, so the watch goes on once only this client is in the room.
Routine GameSceneMgr::WatchEnemyPulse() {
  onlinePulseStarted_ = true;
  pulseTimer_ = 0;
  const float offlineTimeLimit = static_cast<float>(GameConfigData::Get().enemyQuitGameLimit);
  const RoomClient& rooms = Services::Get().rooms();
  while (pulseTimer_ < offlineTimeLimit && enemyDisconnectCount <= MaxDisconnectCount()) {
    co_await NextFrame();
    if (HasEnded()) break;
    // While this client is out of the room the timer stands still, so its own drop is not held
    // against the opponent.
    if (!rooms.isInRoom()) continue;
    isEnemyNotConnecting_ = pulseTimer_ >= kAbsentSeconds;
    pulseTimer_ += DeltaTime();
    if (pulseTimer_ >= kCountedSilenceSeconds) {
      // The popup flag makes one silence count once, however many frames it lasts; the next pulse
      // clears it, and a later silence counts again.
      if (!enemyStatusPopupShowing_) {
        ++enemyDisconnectCount;
        SetRoomProperty(room_key::DisconnectCount(PlayerIdOf(Side::Enemy)), enemyDisconnectCount);
        // With a limit of 3, counts 1 to 3 show the popup, while 4 leaves it closed and ends the
        // loop at its next test.
        if (enemyDisconnectCount <= MaxDisconnectCount()) {
          enemyStatusPopup_->Show();
          enemyStatusPopupShowing_ = true;
        }
      }
      // The cast drops the fraction: a limit of 60 with 5.2 s of silence shows 54.
      const int secondsLeft = static_cast<int>(offlineTimeLimit - pulseTimer_);
      enemyStatusPopup_->SetText(fmt::format("{} ... ({}) {}/{}", Translate("Menu/WaitEnemyReponse_Text"),
                                             secondsLeft, enemyDisconnectCount, MaxDisconnectCount()));
    }
    GameTurnMgr::instance->SendNonRoomCacheAction(EventCode::EvPulse);
  }
  onlinePulseStarted_ = false;
  // A match that ended by other means leaves the loop too, and must not be conceded a second time.
  if (HasEnded()) co_return;

  LogInfo("[GameSceneMgr] The opponent concedes, silent for {:.1f} s, count {}", pulseTimer_,
          enemyDisconnectCount);
  enemyStatusPopup_->Hide();
  ApplyConceal(false);
  if (enemyDisconnectCount > MaxDisconnectCount()) {
    PopupManager::instance->ShowNotice(Translate("GameScene/EnemyMaxDisconnect_Text"));
  }
}

void GameSceneMgr::OnReceiveEnemyPulse(JsonView, int senderId) {
  if (IsSinglePlay() || senderId != PlayerIdOf(Side::Enemy)) return;
  pulseTimer_ = 0;
  enemyStatusPopup_->Hide();
  enemyStatusPopupShowing_ = false;
}

void GameSceneMgr::OnMyDisconnectCountChanged(int count) {
  myDisconnectCount = count;
  // A count equal to the limit is still shown here, as in 3/3, whereas
  // CheckIsReachedMaxDisconnectCount() already leaves at that value: it runs on a new drop, which
  // would be one too many.
  if (myDisconnectCount > MaxDisconnectCount()) return LeaveForMaxDisconnects();
  StartRoutine(ShowMyDisconnectCount());
}

// The text is built after the wait, so it shows the count as it is by then.
Routine GameSceneMgr::ShowMyDisconnectCount() {
  while (myStatusPopup_->GetIsShowing()) co_await NextFrame();
  myStatusPopup_->SetText(fmt::format("{} {}/{}", Translate("GameScene/MeDisconnectCount_Text"),
                                      myDisconnectCount, MaxDisconnectCount()));
  myStatusPopup_->Show();
  co_await Seconds(kOwnCountSeconds);
  myStatusPopup_->Hide();
}

bool GameSceneMgr::CheckIsReachedMaxDisconnectCount() {
  if (myDisconnectCount < MaxDisconnectCount()) return false;
  LeaveForMaxDisconnects();
  return true;
}

void GameSceneMgr::OnMultiLoginDetected() {
  LogInfo("[GameSceneMgr] OnMultiLoginDetected {}", roundNum);
  if (roundNum > 0 && !HasEnded()) {
    ApplyConceal(true);
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::MultiLogin);
  }
  // An open swap panel is confirmed even before the first round, when nothing is conceded.
  if (swapCardPanel && swapCardPanel->node().activeSelf()) swapCardPanel->ConfirmResult();
}

// The room stays open: the opponent's client ends the match with this player's concession.
void GameSceneMgr::LeaveForMaxDisconnects() { CallOff("GameScene/MeMaxDisconnect_Text", false); }

}  // namespace gemward
