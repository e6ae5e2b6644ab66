/*
 * Answers questions about the match for the rest of the scene: whose turn it is, which player id
 * belongs to which side, and whether a side may act now. Most answers are read afresh from the
 * turn, room and action managers, so those must exist before a call. RefreshUsable() and the log
 * and status box helpers pass such readings on to the cards and the HUD.
 */
#include "engine/assets/localization.h"
#include "game/board/board.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/action_log.h"
#include "game/match/hud/player_card_status_box.h"
#include "game/match/player_info.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/ui/effects/shake_camera_exclude_canvas.h"

namespace gemward {

// The opponent's profile is the scene's own object, which a rejoin fills from the room, so it has
// to be parsed before it is shown.
const PlayerProfile& GameSceneMgr::profile(Side side) const {
  return IsMine(side) ? GameSaveManager::instance->playerProfile : *enemyProfile_;
}

Side GameSceneMgr::turnOwner() const { return GameTurnMgr::instance->turnOwner(); }

int GameSceneMgr::PlayerIdOf(Side side) const { return GameTurnMgr::instance->PlayerIdOf(side); }

Side GameSceneMgr::SideOfPlayer(int playerId) const { return GameTurnMgr::instance->SideOfPlayer(playerId); }

bool GameSceneMgr::IsSinglePlay() const { return GameTurnMgr::instance->singlePlayMode; }

// Idle means that no action is queued, the turn manager is idle with no cached event, and no hold
// is open. Snapshots are saved under this condition, so loosening it could save a match halfway
// through a move.
bool GameSceneMgr::IsIdle() const {
  const GameTurnMgr& turns = *GameTurnMgr::instance;
  return ActionManager::instance->isQueueEmpty() && turns.IsIdle() && !turns.HasCachedEvent() &&
         !MatchHold::AnyHeld();
}

// Being idle is not enough: the game state must name this side's turn, the turn must not have
// ended, and the side's starting cards must be drawn. During EnemyTurn, for example,
// CanAct(Side::Mine) is false.
bool GameSceneMgr::CanAct(Side side) const {
  const GameState ownTurn = IsMine(side) ? GameState::MyTurn : GameState::EnemyTurn;
  return myGameState == ownTurn && !turnEnded && isStartDrawn[side] && IsIdle();
}

BattleMode GameSceneMgr::battleMode() const {
  using GameMode = GameRoomManager::GameMode;
  switch (GameRoomManager::instance->roomGameMode) {
    case GameMode::Rank: return BattleMode::Ranking;
    case GameMode::Casual: return BattleMode::Casual;
    case GameMode::SinglePlay: return BattleMode::Single;
    case GameMode::FriendMatch: return BattleMode::FriendMatch;
    case GameMode::Story: return BattleMode::Story;
    // Tutorial shares the result of Training, so callers cannot tell the two apart.
    case GameMode::Tutorial:
    case GameMode::Training: break;
  }
  return BattleMode::Training;
}

// Of the modes that battleMode() returns, this leaves Ranking, Casual and Single; a tutorial is
// refused because it counts as Training.
bool GameSceneMgr::CanTakeSilverCoin() const {
  const BattleMode mode = battleMode();
  return mode != BattleMode::FriendMatch && mode != BattleMode::Training && mode != BattleMode::Story;
}

// The turn owner's hand is checked on either side's turn, but the champion skill and action points
// only on this player's own. Once the turn has ended, nothing is checked.
void GameSceneMgr::RefreshUsable() {
  if (turnEnded) return;
  const Side side = turnOwner();
  hand(side).CheckAllCardCanSummon(info(side).GetUsableManaCount());
  if (!IsMine(side)) return;
  ChampSkillManager::instance->CheckCanUseChampionSkill();
  board->CheckCanUseActionPoint();
}

// The card's name is translated first and then put into the translated line.
void GameSceneMgr::AddLog(std::string_view term, const CardData& card) {
  AddLog(Translate(term, Translate(card.NameTerm())));
}

void GameSceneMgr::AddLog(std::string_view line) { actionLog_->AddLog(line); }

void GameSceneMgr::ShakeCamera() { ShakeCameraExcludeCanvas::instance->Shake(); }

void GameSceneMgr::ShowCardStatusBoxes() {
  for (const Side side : kSides) {
    cardStatusBoxes_[side]->Show(info(side).GetCoinAmount(), info(side).GetGraveyardCount(),
                                 hand(side).totalCard());
  }
}

void GameSceneMgr::HideCardStatusBoxes() {
  for (const Side side : kSides) cardStatusBoxes_[side]->Hide();
}

}  // namespace gemward
