/*
 * Routes each received move from its event code to the method that handles it, and sends moves out
 * for whichever side is acting. OnMove first withdraws a skill's pending attack if the move calls
 * for it, then tries the table in HandlerOf, then OnZoneMove, and logs a code that neither takes.
 */
#include <map>

#include "base/log.h"
#include "engine/core/enum_names.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/event_code.h"
#include "game/online/match/game_turn_mgr.h"

namespace gemward {

GameSceneMgr::MoveHandler GameSceneMgr::HandlerOf(EventCode code) {
  using enum EventCode;
  static const std::map<EventCode, MoveHandler> kHandlers = {
      // The flow of the match.
      {EvStartGame, &GameSceneMgr::OnGameStart},
      {EvWhoPlayFirst, &GameSceneMgr::OnReceiveWhoPlayFirst},
      {EvConfirmInitialCard, &GameSceneMgr::OnConfirmInitialCards},
      {EvEndTurnOnlineCheck, &GameSceneMgr::OnEnemyEndTurnCheck},
      {EvEndTurnOnlineConfirm, &GameSceneMgr::OnEnemyEndTurnOnlineConfirm},
      {EvPrepareEndTurn, &GameSceneMgr::OnPrepareEndTurn},
      {EvEndTurn, &GameSceneMgr::OnNextTurn},
      {EvConceal, &GameSceneMgr::OnConceal},
      {EvPulse, &GameSceneMgr::OnReceiveEnemyPulse},
      {EvSendEmots, &GameSceneMgr::OnSendEmots},
      {EvNonOwnerRecoverStart, &GameSceneMgr::OnNonOwnerRecoverStart},
      {EvEnemyRecoverFailed, &GameSceneMgr::OnEnemyRecoverFailed},
      {EvEnemyRecoverStart, &GameSceneMgr::OnEnemyRecoverStart},
      {EvEnemyRecoverEnd, &GameSceneMgr::OnEnemyRecoverEnd},

      // The main moves.
      {EvUseCard, &GameSceneMgr::OnCardUsed},
      {EvEvolvePawn, &GameSceneMgr::OnEvolvePawn},
      {EvPawnAttack, &GameSceneMgr::OnPawnAttack},
      {EvPwnAtkChamp, &GameSceneMgr::OnPawnAttackChampion},
      {EvChampUseSkill, &GameSceneMgr::OnChampUseSkill},
      {EvSendChampionSkillInfo, &GameSceneMgr::OnSendChampionSkillInfo},
      {EvUseSkill, &GameSceneMgr::OnSkillUsed},
      {EvAddSkillTrigger, &GameSceneMgr::OnSkillTriggerAdded},
  };
  // The table is built once, on the first call. Null is a normal answer: it tells OnMove to try
  // the zone moves.
  const auto found = kHandlers.find(code);
  return found == kHandlers.end() ? nullptr : found->second;
}

void GameSceneMgr::OnMove(EventCode code, JsonView move, int senderId) {
  const bool isAttack = code == EventCode::EvPawnAttack || code == EventCode::EvPwnAtkChamp;
  // The attack that AllowSkillAttack grants must be the peer's next move, so another move from the
  // peer withdraws it unless its code is direct. Attacks are left out because MayAttack uses the
  // grant up itself; clearing it here would refuse every skill's attack.
  if (!isAttack && !IsDirect(code) && IsFromPeer(senderId)) skillAttacker_.reset();
  if (const MoveHandler handler = HandlerOf(code)) return (this->*handler)(move, senderId);
  if (!OnZoneMove(code, move, senderId)) LogWarning("[GameSceneMgr] Nothing handles {}", EnumName(code));
}

void GameSceneMgr::SendMove(EventCode code, const Json& move) {
  GameTurnMgr& turns = *GameTurnMgr::instance;
  // The same senders in this class serve both sides, so the side now acting decides in whose name
  // the move goes out.
  if (sendingSide() == Side::Enemy) return turns.OpponentPlayerSendAction(code, move);
  turns.SendAction(code, move);
}

// False in single play even for the enemy's id. Handlers thereby tell a move that another client
// sent, which must be checked, from one made on this client.
bool GameSceneMgr::IsFromPeer(int senderId) const {
  return !IsSinglePlay() && senderId == PlayerIdOf(Side::Enemy);
}

}  // namespace gemward
