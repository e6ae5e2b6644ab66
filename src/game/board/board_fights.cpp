/*
 * Runs attacks between pawns and on champions, and decides what a pawn may attack. PawnAttack and
 * PawnAttackChampion check the request, call BeginAttack and start a routine, which lunges, lands
 * the blows at the impact, queues the follow-up skills and ends the fight. While isAttacking_ is
 * set, further attacks are refused and UpdateBoardContent does nothing, so the dead keep their
 * places until EndFight.
 */
#include "base/log.h"
#include "engine/motion/animator.h"
#include "engine/widgets/sorting_group.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr int kAttackerOrder = 10;
constexpr float kNeighbourHitSeconds = 0.5f;
constexpr float kAfterFightSeconds = 0.5f;

void Strike(const Pawn& striker, int attack, Pawn& victim, const std::string& onHitVFXName) {
  victim.ReceiveDamage(attack, striker.playerID, true, onHitVFXName);
  // The kill needs a blow with some attack behind it: an assassin with 0 attack does not kill this
  // way.
  if (striker.GetHasAssassin() && attack > 0)
    victim.KillImmediate(striker.playerID, Pawn::DeadType::Assassinated);
}

void ExchangeBlows(Pawn& attacker, Pawn& defender) {
  // A ranged attacker takes no blow in return. Otherwise the defender strikes first, but no health
  // is checked between the blows, so an attacker brought to 0 still deals its damage.
  if (!attacker.GetIsRangeAttack()) {
    Strike(defender, defender.GetBoundedAtk(), attacker, defender.GetCardData()->onHitVFXName);
  }
  Strike(attacker, attacker.GetBoundedAtk(), defender, attacker.GetCardData()->onHitVFXName);
  if (defender.GetIsBlocking()) defender.AddBlockCount(1);
}

void QueueFightSkills(Pawn& attacker, Pawn& defender) {
  // Winning takes a survivor and a loser: 2 health against 0 wins, while 0 against 0 gives neither
  // pawn the trigger.
  const auto beats = [](const Pawn& one, const Pawn& other) { return one.GetHp() > 0 && other.GetHp() <= 0; };
  std::vector triggers{TriggerType::AfterAtk_Minions, TriggerType::AfterAtkMinions_Minions};
  if (beats(attacker, defender)) triggers.push_back(TriggerType::AfterWinBattle);
  attacker.QueueSkills(triggers);
  if (beats(defender, attacker)) defender.QueueSkills({TriggerType::AfterWinBattle});
}

std::string DescribeAttack(const Pawn& attacker, const Creature& target) {
  const auto* const pawn = dynamic_cast<const Pawn*>(&target);
  const std::string& name = attacker.GetCardData()->name;
  const std::string victim = pawn ? pawn->GetCardData()->name : "hero";
  return attacker.isMine ? fmt::format("Your {0} attacks enemy's {1}!", name, victim)
                         : fmt::format("Enemy's {0} attacks your {1}!", name, victim);
}

}  // namespace

std::vector<Ref<Creature>> Board::GetAttackableTargets(const Pawn& attacker) const {
  if (attacker.GetCanNotAttack()) return {};
  const Side side = Other(attacker.side());
  // A single blocker limits the choice to blockers and rules out the champion, unless the attacker
  // ignores blockers.
  const bool isBlocked = !blockers_[side].empty() && !attacker.GetIgnoreBlocker();
  const Pawns pawns = isBlocked ? blockers_[side] : GetPawns(side);
  std::vector<Ref<Creature>> targets(pawns.begin(), pawns.end());
  if (!isBlocked && attacker.GetCanAttackChampion()) targets.emplace_back(champions_[side]);
  std::erase_if(targets, [](const Ref<Creature>& target) { return target->GetHasStealth(); });
  return targets;
}

void Board::AddBlockingPawn(Pawn& pawn) {
  Pawns& blockers = blockers_[pawn.side()];
  // A stealthed pawn is not listed, since an entry here would keep attackers off the rest of its
  // row.
  if (!pawn.GetHasStealth() && std::ranges::count(blockers, Ref<Pawn>(pawn)) == 0)
    blockers.emplace_back(pawn);
}

void Board::RemoveBlockingPawn(Pawn& pawn) { std::erase(blockers_[pawn.side()], Ref<Pawn>(pawn)); }

bool Board::PawnAttack(int attackerId, int targetId, bool isMainAction) {
  const Ref<Pawn> attacker = GetPawnByUniqueId(attackerId);
  const Ref<Pawn> defender = GetPawnByUniqueId(targetId);
  if (!attacker || !defender || attacker->side() == defender->side()) {
    LogWarning("[Board] There is no pawn {} to attack an opposing pawn {}", attackerId, targetId);
    return false;
  }
  // Refused without a warning, as a fight may simply still be running.
  if (isAttacking_) return false;
  // Must come before the routine starts, so that isAttacking_ already turns away a second attack.
  BeginAttack(*attacker, *defender, isMainAction);
  fight_ = StartRoutine(PawnAtkAnim(attacker, defender));
  return true;
}

bool Board::PawnAttackChampion(int attackerId, bool isMainAction) {
  const Ref<Pawn> attacker = GetPawnByUniqueId(attackerId);
  if (!attacker) LogWarning("[Board] There is no pawn {} to attack a champion", attackerId);
  if (!attacker || isAttacking_) return false;
  const Ref<Champion> defender = champions_[Other(attacker->side())];
  // Counted only after the checks, so a refused attack leaves the counter alone.
  ++attacker->attackedChampionCounter;
  BeginAttack(*attacker, *defender, isMainAction);
  fight_ = StartRoutine(PawnAtkChampAnim(attacker, defender));
  return true;
}

void Board::BeginAttack(Pawn& attacker, const Creature& target, bool isMainAction) {
  isAttacking_ = true;
  ++attacker.attackedCounter;
  attacker.SetAttacked(true);
  // Only the opponent's pawn pays its action point here; a local pawn's is not touched.
  if (isMainAction && !attacker.isMine) attacker.UseActionPoint();
  // Attacking ends the pawn's own stealth. What an aura gave stays, since removeSustain is false.
  attacker.RemoveStatusByType(StatusType::Stealth, false, true);
  GameSceneMgr::instance->AddLog(DescribeAttack(attacker, target));
  BattleInfomationCanvas::instance->RecordPawnAttacker(attacker, isMainAction);
}

Routine Board::PawnAtkAnim(Ref<Pawn> attacker, Ref<Pawn> defender) {
  // Lives as long as the routine does, and so also covers the pause after EndFight.
  const MatchHold hold;
  // Dereferences both pawns without a check, relying on Lunge to call it only while both exist.
  const Action onImpact = [attacker, defender] { ExchangeBlows(*attacker, *defender); };
  co_await Lunge(attacker, defender, onImpact);
  // Either pawn may have gone during the wait, so the references are tested again after each one.
  if (attacker && defender) {
    // The defender still has its slot even at 0 health, because the board has not been settled
    // yet. Its neighbours are struck but do not strike back.
    const Pawns neighbours = attacker->GetHasDamageAdjacent() ? NeighboursOf(*defender) : Pawns();
    for (const Ref<Pawn>& neighbour : neighbours)
      Strike(*attacker, attacker->GetBoundedAtk(), *neighbour, {});
    if (!neighbours.empty()) co_await Seconds(kNeighbourHitSeconds);
  }
  // Has to come before EndFight, which may remove the dead, because the skills depend on both
  // pawns' remaining health.
  if (attacker && defender) QueueFightSkills(*attacker, *defender);
  // Reached even when no blow landed; otherwise isAttacking_ would stay set and block later
  // attacks and the settling of the board.
  EndFight();
  co_await Seconds(kAfterFightSeconds);
}

Routine Board::PawnAtkChampAnim(Ref<Pawn> attacker, Ref<Champion> defender) {
  const MatchHold hold;
  const Action onImpact = [attacker, defender] {
    defender->ShowHitEffect(attacker->GetCardData()->onHitVFXName);
    defender->ReceiveBreakerDamage(attacker->GetBoundedAtk(), attacker->GetBreakerValue());
  };
  co_await Lunge(attacker, defender, onImpact);
  if (attacker) attacker->QueueSkills({TriggerType::AfterAtkHero_Minions, TriggerType::AfterAtk_Minions});
  EndFight();
  co_await Seconds(kAfterFightSeconds);
}

// A skill that makes a pawn attack may remove either creature meanwhile, and then no blow lands.
Routine Board::Lunge(Ref<Pawn> attacker, Ref<Creature> target, Action onImpact) {
  // The row must have come to rest first, or the position taken as home below would be one the
  // pawn was only passing through.
  co_await Until([this] { return !isUpdatePawnPos(); });
  if (!attacker || !target) co_return;
  const Vec3 home = attacker->node().position();
  const Vec3 way = target->node().position() - home;
  const Ref<SortingGroup> group = attacker->GetComponent<SortingGroup>();
  group->order = kAttackerOrder;
  attacker->pawnAnimator->SetTrigger("Attack");
  co_await attacker->node()
      .MoveTo(home + way - glm::normalize(way) * lungeGap_, attackDuration_)
      .Ease(lungeCurve_);
  if (!attacker) co_return;
  SoundManager::instance->PlaySFX("pawnAttack");
  // With the target gone the attacker still goes home, only without a blow.
  if (target) onImpact();
  co_await attacker->node().MoveTo(home, returnDuration_).Ease(returnCurve_);
  if (group) group->order = 0;
}

void Board::EndFight() {
  // Cleared first, since UpdateBoardContent returns at once while it is set.
  isAttacking_ = false;
  UpdateBoardContent();
}

Board::Pawns Board::NeighboursOf(const Pawn& pawn) const {
  Pawns neighbours;
  for (const int step : {-1, 1}) {
    // Past either end of the row there is no node, so a pawn in slot 0 has at most one neighbour.
    if (const Ref<Node> next = GetPawnObjByIndex(GetSlotOf(pawn) + step, pawn.side())) {
      neighbours.push_back(next->Get<Pawn>());
    }
  }
  return neighbours;
}

}  // namespace gemward
