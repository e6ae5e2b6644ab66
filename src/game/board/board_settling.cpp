#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/board/pawn_row.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/action_manager.h"
#include "game/skills/trigger_manager.h"

namespace gemward {

// What the skills that follow a death need to know of the pawn, which is gone by then.
struct Board::Death {
  Side side;
  CardDataPtr card;
  int insightVal;
  int deathCount;
  int originalAtk;
  int originalMaxHp;
};

void Board::UpdateBoardContent() {
  // The fight settles the board when it is over, and needs its dead until then.
  if (isAttacking_) return;
  const std::vector<Death> deaths = CheckHasPawnDied();
  for (const Side side : kSides) rows_[side]->CloseUp();
  if (const GameSceneMgr& match = *GameSceneMgr::instance; match.IsActingClient()) {
    for (const Death& death : deaths) TriggerDeathEcho(death);
    for (const Death& death : deaths) {
      TriggerManager::instance->ActivateAllDeathAnotherMinionTriggers(match.PlayerIdOf(death.side));
    }
  }
  CheckHasChampionDied();
}

// A death can end an aura that kept another pawn alive. Each round looks at both rows before it removes
// anyone, since the clients would otherwise differ in who they find.
std::vector<Board::Death> Board::CheckHasPawnDied() {
  std::vector<Death> deaths;
  for (;;) {
    Pawns dead = GetAllPawns();
    std::erase_if(dead, [](const Ref<Pawn>& pawn) { return !pawn->CheckIsDead(); });
    if (dead.empty()) return deaths;
    for (const Ref<Pawn>& pawn : dead) {
      if (pawn->IsKilled()) {
        deaths.push_back({pawn->side(), pawn->GetCardData(), pawn->GetInsightVal(), pawn->GetDeathCount() + 1,
                          pawn->GetOriginalAtk(), pawn->GetOriginalMaxHp()});
      }
      pawn->Dead();
    }
  }
}

void Board::TriggerDeathEcho(const Death& death) {
  for (const SkillDataPtr& skill : death.card->skillList) {
    if (skill->triggerType != TriggerType::DeathEcho) continue;
    ActionManager::instance->OnAction({.type = ActionManager::SkillActionOf(death.side),
                                       .cardId = death.card->cardId,
                                       .skillData = skill,
                                       .insightVal = death.insightVal,
                                       .deathCount = death.deathCount,
                                       .originalAtk = death.originalAtk,
                                       .originalMaxHp = death.originalMaxHp});
  }
}

void Board::CheckHasChampionDied() {
  using enum GameSceneMgr::EndGameState;
  const bool hasLost = champions_.mine->GetHp() <= 0;
  const bool hasWon = champions_.enemy->GetHp() <= 0;
  if (!hasLost && !hasWon) return;
  GameSceneMgr::instance->GameEnd(hasLost == hasWon ? Draw : hasWon ? Win : Lose, false);
}

}  // namespace gemward
