/*
 * Builds a whole match from a saved snapshot after a rejoin has opened an empty scene.
 * RecoverBySnapShot() checks the data and sets the flags that hold off other fetches and saves,
 * then starts a coroutine that sets up players and champions, lays the snapshot over them and
 * takes up the turn. Input stays off until the end, after the other player has been told that the
 * recovery is over.
 */
#include <fmt/format.h>

#include <cmath>

#include "base/log.h"
#include "engine/core/enum_names.h"
#include "engine/widgets/canvas_group.h"
#include "game/board/champion.h"
#include "game/cards/deck/deck.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/profile/player_profile.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/champ_intro.h"
#include "game/match/hud/emote_panel.h"
#include "game/match/hud/player_card_status_box.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/input/player_controller.h"
#include "game/match/player_info.h"
#include "game/match/result/battle_result_page.h"
#include "game/match/snapshot/match_snapshot.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/ui/input/extended_input_module.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

// The player who goes second gets one shield more. With ids 1 for this player and 2 for the
// opponent, a firstPlayerId of 2 gives this player 3 shields and the opponent 2.
constexpr int kFirstPlayerShields = 2;
constexpr int kSecondPlayerShields = 3;
constexpr double kMillisPerSecond = 1000;
// In the year 5138: later starts are no match's.
constexpr double kLatestStartSeconds = 1e11;

RoomClient& Rooms() { return Services::Get().rooms(); }

}  // namespace

// A scene that a rejoin opened has no match in it: it builds the whole match from the snapshot.
void GameSceneMgr::RecoverBySnapShot(bool result, JsonView data) {
  const std::optional<Json> snapshot = SnapshotToResume(result, data, "rejoin with");
  // SnapshotToResume() has already dealt with the failure, so there is nothing left to report
  // here.
  if (!snapshot) return;
  playerController->SetInputLayer(PlayerController::InputLayer::Other);
  if (timebar) timebar->StopCountDown(false);
  Rooms().SetPlayerProperties({{player_key::kIsRejoining, false}});
  isRejoin = false;
  // From here FetchSnapshotAndRecover() refuses new fetches, and one that is answered late is
  // dropped, until the coroutine clears the flag.
  isRebuilding_ = true;
  isStartMoveApplied_ = isAllPlayerSceneReady_ = isPrepareStartGameCalled_ = true;
  for (const Side side : kSides) isStartDrawn[side] = true;
  // SetSnapShot() saves nothing while this is false, so a half-built match cannot replace the good
  // snapshot.
  GameTurnMgr::instance->isRecovered = false;
  StartRoutine(RecoverBySnapshotCoroutine(ToText(*snapshot)));
}

// The text is taken by value because the coroutine outlives its caller: a reference to the
// caller's snapshot would dangle after the first co_await. The parsed copy and the view on it live
// in the coroutine for the same reason.
Routine GameSceneMgr::RecoverBySnapshotCoroutine(std::string snapshotString) {
  const Json snapshot = ParseJson(snapshotString).value_or(JsonObject());
  LogDebug("[GameSceneMgr] Snapshot {}", ToText(MatchSnapshot::SeenBy(snapshot, PlayerIdOf(Side::Mine))));
  const JsonView record(snapshot);
  GameTurnMgr& turns = *GameTurnMgr::instance;
  const PerSide<int> ids{.mine = PlayerIdOf(Side::Mine), .enemy = PlayerIdOf(Side::Enemy)};

  const std::optional<BattleMode> mode = EnumFromInt<BattleMode>(record["mode"].Int());
  // Both steps can come up empty: the number may match no mode, or the mode may have no online
  // counterpart.
  if (const auto gameMode = mode ? GameRoomManager::OnlineGameModeOf(*mode) : std::nullopt) {
    room_->roomGameMode = *gameMode;
  } else {
    LogWarning("[GameSceneMgr] The snapshot names no mode of a match in a room; the room's stays");
  }
  const int firstPlayerId = record["firstPlayerId"].Int(ids.mine);
  turns.firstPlayerId = firstPlayerId;
  isPlayerPlayFirst = firstPlayerId == ids.mine;
  for (const Side side : kSides) {
    const bool isFirst = firstPlayerId == ids[side];
    info(side).SetShieldInitCount(isFirst ? kFirstPlayerShields : kSecondPlayerShields, false);
  }
  room_->StampLostFirstTurn(firstPlayerId);
  roundNum = TurnExtension::GetRoundNum();
  if (selectCardPanel->isSelecting()) selectCardPanel->CancelWithoutCallback();
  // A negative amount in the record is raised to zero.
  publicCoinAmount = std::max(record["publicCoinAmount"].Int(), 0);
  // Comes before the loop below, which shows the profile in the opponent's status box.
  if (const auto text = RoomProperties().Get<std::string>(room_key::Profile(ids.enemy)))
    enemyProfile_->Parse(*text);

  PerSide<std::string> championIds;
  for (const Side side : kSides) {
    // The key starts with the player's id, as in "2_champInfo" for player 2; a record without a
    // champion falls back to the one that the room gives for that player.
    const std::string& championId = championIds[side] =
        record[fmt::format("{}_champInfo", ids[side])]["id"].String(room_->player(side).champID);
    co_await LoadChampionVisual(championId);
    const ChampionDataPtr data = ChampDataManager::instance->GetChampionDataById(championId);
    if (!data) {
      LogWarning("[GameSceneMgr] There is no champion {}", championId);
      // Cleared before giving up, as the flag would otherwise go on blocking fetches.
      isRebuilding_ = false;
      co_return OnRecoverFailed();
    }
    champion(side).InitUI(data, side);
    champion(side).playerID = ids[side];
    champion(side).ShowIconNVal();
    cardStatusBoxes_[side]->SetProfile(profile(side));
    deck(side).SetDeckCardBack(room_->player(side).cardBackID);
  }
  // The match may have ended while the champion visuals were loading.
  if (HasEnded()) co_return;
  isChampsReady_ = true;
  constexpr float kShadeFadeSeconds = 2.5F;
  if (champIntro) {
    champIntro->ShowBattleState();
    champIntro->FadeOutShade(kShadeFadeSeconds);
  }
  ChampSkillManager::instance->SetupChampSkill();
  battleResultPage_->Init(championIds.mine, profile(Side::Mine), battleMode(), {});

  // The restore works on the champions, decks and skills set up above, so it has to follow them.
  MatchSnapshot::RestoreInGame(record);
  // The record holds seconds and the scene milliseconds: 1700000000.5 becomes 1700000000500. The
  // upper bound also keeps the product well within the range of llround(). A rejected value leaves
  // gameStartMillis_ as it was.
  if (const double start = record["startTime"].Double(); start > 0 && start < kLatestStartSeconds) {
    gameStartMillis_ = std::llround(start * kMillisPerSecond);
  } else {
    LogWarning("[GameSceneMgr] The snapshot's start time {} is no time of a match", start);
  }
  // The counts come from the room, not the snapshot, so coming back does not reset them; a
  // property that was never set counts as 0.
  enemyDisconnectCount = RoomProperties().Get<int32_t>(room_key::DisconnectCount(ids.enemy)).value_or(0);
  myDisconnectCount = RoomProperties().Get<int32_t>(room_key::DisconnectCount(ids.mine)).value_or(0);

  turns.SetActionCount(std::max(ActionCountExtension::GetActionCount(), 0), true);
  // Saving is allowed again only now, with the match restored and the action count set.
  turns.isRecovered = true;
  recoveryWait_.Stop();
  turns.currentPlayerId = TurnExtension::GetCurrentPlayerId();
  isOnEndingTurn_ = false;
  isRebuilding_ = false;
  room_->RecoverTurn();
  StartRoutine(ShowMyDisconnectCount());
  LogInfo("[GameSceneMgr] RecoverTurn {} {}", isWaitingRecover_, IsMyTurn());
  // When the opponent holds the turn it rebuilds last, and this flag tells it that the snapshot is
  // ready to fetch.
  if (!IsMyTurn()) SetRoomProperty(room_key::SnapshotReady(ids.mine), true);
  // On receiving this, the opponent stops waiting for the recovery and, if its own match is up to
  // date, closes its blocking popup.
  turns.SendActionImmediately(EventCode::EvEnemyRecoverEnd);
  emotePanel->SetEmoteButtons(profile(Side::Mine).emoteList);
  overlayButtonCanvas_->alpha = 1;
  overlayButtonCanvas_->SetTakesInput(true);
  EnemyOnlineCounter();
  HideBlockPopup();
  // HideBlockPopup() gives input back only if the popup was open, so the layer is set here in
  // either case.
  playerController->SetInputLayer(PlayerController::InputLayer::BattleGround);
  *ExtendedInputModule::blockInput = false;
}

}  // namespace gemward
