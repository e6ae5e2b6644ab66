#include "base/log.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/announcement.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/hud/end_turn_button.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/match/scene/battle_music.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/online/platform/flurry_manager.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/trigger_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kAskAgainSeconds = 1;

// The music of a ranked match follows how the local champion is doing.
constexpr int kShieldedPhase = 1;
constexpr int kExposedPhase = 2;
constexpr int kWoundedPhase = 3;

void Queue(ActionType type) { ActionManager::instance->OnAction({.type = type}); }

}  // namespace

void GameSceneMgr::PrepareToStartTurn() {
  ++roundNum;
  // From the first turn on, a snapshot can hold the match: a game that closes now may come back to it.
  if (!IsSinglePlay() && Preferences::Get().GetString(kLastRoomPreference) != roomName)
    Preferences::Get().SetString(kLastRoomPreference, roomName);
  LogDebug("[GameSceneMgr] Turn {} begins, {}", roundNum, IsMine(turnOwner()) ? "mine" : "the opponent's");
  myGameState = GameState::DrawingCard;
  turnEnded = true;
  BattleInfomationCanvas::instance->RecordStartTurn(roundNum, turnOwner());
  playerController->ForceUndragSelectedHandCard();
  StartRoutine(DisplayTurn());
}

Routine GameSceneMgr::DisplayTurn() {
  // An opponent whose banner is over sooner must not be replayed into a turn that has not begun here.
  const MatchHold hold;
  if (announcementPanel_) co_await announcementPanel_->Announce(turnOwner(), roundNum);
  if (!HasEnded()) BeginTurn();
}

void GameSceneMgr::BeginTurn() {
  const Side side = turnOwner();
  onPrepareToStartTurn();
  if (IsMine(side) || IsSinglePlay()) {
    room_->BeginTurn(roundNum, PlayerIdOf(side));
    if (!isStartDrawn[side]) Queue(ActionType::StartTurnDraw);
  } else {
    TakeUpEnemyTurn();
  }
  info(side).RechargeMana();
  board->PassedRound(side);
  canAddMana = true;
  manazone->OpenBlackHoleFromClose();
  StartTurn();
  if (!IsMine(side) && IsSinglePlay()) SinglePlayModeManager::instance->BeginOpponentTurn();
}

// The opponent's client stamps its turn's start, which may be before or after the banner ends here.
void GameSceneMgr::TakeUpEnemyTurn() {
  if (IsMyTurn() || !GameTurnMgr::instance->isRecovered || room_->GetTurnData(roundNum)) return;
  if (TurnExtension::GetTurnStart(roundNum) != 0) room_->BeginTurn(roundNum, PlayerIdOf(Side::Enemy));
}

void GameSceneMgr::StartTurn() {
  const bool isMyTurn = IsMyTurn();
  myGameState = isMyTurn ? GameState::MyTurn : GameState::EnemyTurn;
  turnEnded = false;
  isOnEndingTurn_ = false;
  AddLog(Translate(isMyTurn ? "GameScene/Log_YourTurn" : "GameScene/Log_EnemyTurn"));
  endTurnButton->SetInteractable(isMyTurn);
  endTurnButton->SetHighLight(isMyTurn && room_->allowPlayerEndTurn);
  if (ActionManager::instance->isQueueEmpty()) RefreshUsable();
}

void GameSceneMgr::EndTurnOnClick() {
  if (turnEnded) return;
  const bool isOnBattleGround = playerController->inputLayer() == PlayerController::InputLayer::BattleGround;
  if (IsMyTurn() && !(room_->allowPlayerEndTurn && isOnBattleGround)) return;
  SoundManager::instance->PlaySFX("endTurnBtn");
  BeginEndTurn();
}

void GameSceneMgr::Timeout() {
  const bool hasTurnMovedOn = !IsSinglePlay() && TurnExtension::GetTurnStart(roundNum + 1) != 0;
  if (hasTurnMovedOn || HasEnded() || !endingTurn_.IsDone()) return;
  FlurryManager::LogEvent(FlurryManager::KEY_TIMEOUT);
  BeginEndTurn();
}

void GameSceneMgr::BeginEndTurn() {
  turnEnded = true;
  if (timebar) timebar->StopCountDown(true);
  playerController->ForceUndragSelectedHandCard();
  if (IsMyTurn()) {
    endTurnButton->SetInteractable(false);
    endTurnButton->SetHighLight(false);
    if (!IsSinglePlay()) TurnExtension::SetCurrentTurnEnd();
    playerController->OnEndTurn();
    ToggleEmotePanel(false);
    hand(Side::Mine).TurnOffAllCardHighlight();
    // Lit again when the player's next turn begins; the opponent's turn does not look at it.
    ChampSkillManager::instance->TempHideChampionSkillHighlight();
    if (selectCardPanel->isSelecting()) selectCardPanel->Cancel();
  } else if (IsSinglePlay()) {
    SinglePlayModeManager::instance->OnOpponentTurnEnd();
  } else {
    return;  // The opponent's own client ends its turn.
  }
  endingTurn_ = StartRoutine(EndTurn());
}

// Each step waits for all that the one before has set off, so the turn's last two moves follow all its
// others.
Routine GameSceneMgr::EndTurn() {
  const auto isIdle = [this] { return IsIdle(); };
  if (!IsSinglePlay()) co_await AskToEndTurn();
  if (!isOnEndingTurn_) {
    // A play that is under way has yet to queue its actions.
    co_await Until([] { return ActionManager::instance->isActionDoing() || !MatchHold::AnyHeld(); });
    Queue(ActionType::EndTurnTrigger);
    co_await Until(isIdle);
    Queue(ActionType::PrepareEndTurn);
  }
  co_await Until(isIdle);
  Queue(ActionType::EndTurn);
}

// The opponent's client refuses while it is recovering, since it could not follow.
Routine GameSceneMgr::AskToEndTurn() {
  while (true) {
    endTurnAnswer_.reset();
    GameTurnMgr::instance->SendNonRoomCacheAction(EventCode::EvEndTurnOnlineCheck);
    co_await Until([this] { return endTurnAnswer_.has_value(); });
    if (*endTurnAnswer_) co_return;
    co_await Seconds(kAskAgainSeconds);
  }
}

void GameSceneMgr::OnEnemyEndTurnCheck(JsonView, int senderId) {
  if (!IsFromPeer(senderId)) return;
  GameTurnMgr& turns = *GameTurnMgr::instance;
  turns.SendNonRoomCacheAction(EventCode::EvEndTurnOnlineConfirm,
                               JsonObject{{"canEndTurn", turns.isRecovered}});
}

void GameSceneMgr::OnEnemyEndTurnOnlineConfirm(JsonView move, int senderId) {
  if (IsFromPeer(senderId)) endTurnAnswer_ = move["canEndTurn"].Bool();
}

void GameSceneMgr::EndTurnTrigger() {
  using enum TriggerType;
  for (const TriggerType type : {EndTurn_YourTurn, EndTurn_EnemyTurn, EndTurn_ThisTurn, EndTurn_EachTurn}) {
    TriggerManager::instance->ActivateAllTriggers(type, nullptr, !IsMyTurn());
  }
  champSkillPrepareEndTurn[turnOwner()]();
}

void GameSceneMgr::OnPrepareEndTurn(JsonView, int) {
  if (std::exchange(isOnEndingTurn_, true)) return;
  board->OnEndTurn();
  isStartDrawn = {};
  for (const Ref<Card>& card : hand(turnOwner()).cards()) card->ResetShieldTrigger();
}

// A turn ends only once its end has been prepared, which ends the board's effects of the turn. The turn
// manager has handed the turn on before this, and a refused end hands it back.
void GameSceneMgr::OnNextTurn(JsonView move, int senderId) {
  if (IsFromPeer(senderId) && !isOnEndingTurn_) {
    GameTurnMgr::instance->currentPlayerId = senderId;
    return EndByOpponentFault("end of turn", move);
  }
  if (timebar) timebar->StopCountDown(true);
  // The banner holds the queue, and the opponent should not wait for it.
  GameTurnMgr::instance->RaiseCachedEvent();
  PrepareToStartTurn();
}

void GameSceneMgr::CheckGamePhase() {
  if (!isChampsReady_ || HasEnded()) return;
  const GameConfigData& config = GameConfigData::Get();
  int phase = info(Side::Mine).GetShieldCount() > config.phaseShield ? kShieldedPhase : kExposedPhase;
  if (champion(Side::Mine).GetHp() <= config.phaseHP) phase = kWoundedPhase;
  if (std::exchange(currentGamePhase_, phase) == phase || battleMode() != BattleMode::Ranking) return;
  PlayBattleMusic(BattleMode::Ranking, phase);
  onGamePhaseChanged(phase);
}

}  // namespace gemward
