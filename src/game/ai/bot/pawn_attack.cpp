/*
 * Chooses one attack for the bot and then carries it out, in two steps. CanDoAction collects the
 * pawns that can attack, Decide turns the attack and health totals into a goal, and the decision
 * class for that goal finds a target and an attacker. The pair stays in _attacker and _target
 * until MakeMove hands it to SinglePlayModeManager, so CanDoAction has to run before each
 * MakeMove. Blockers are dealt with after the goal is set, so the creature attacked may differ
 * from the one the goal names.
 */
#include "game/ai/bot/pawn_attack.h"

#include <algorithm>
#include <numeric>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/enum_names.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_seat.h"
#include "game/ai/bot/card_metadata.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"

namespace gemward::bot {
namespace {

using Decision = PawnAttack::AttackDecisionType;
using Pawns = PawnAttack::Pawns;

// A player pawn that hits this hard is worth trading for even when the player has no more pawns than the bot.
constexpr int kTradeWorthyAttack = 3;
// A player pawn that hits this hard is attacked when nothing better is on.
constexpr int kThreateningAttack = 4;

int AttackOf(const Creature& creature) { return creature.GetBoundedAtk(); }

int TotalAttack(const Pawns& pawns) {
  return std::accumulate(pawns.begin(), pawns.end(), 0,
                         [](int sum, const Ref<Pawn>& pawn) { return sum + AttackOf(*pawn); });
}

// Stronger first, then the more fragile, then the assassins; or weaker first, with `isWeakestFirst`.
void SortAttackers(Pawns& attackers, bool isWeakestFirst) {
  // The sort is stable, so pawns equal in all three respects keep the order they came in. Written
  // as attack/health, 3/2, 3/1 and 5/4 become 5/4, 3/1, 3/2 with the strongest first.
  std::ranges::stable_sort(attackers, [isWeakestFirst](const Ref<Pawn>& a, const Ref<Pawn>& b) {
    if (AttackOf(*a) != AttackOf(*b))
      return isWeakestFirst ? AttackOf(*a) < AttackOf(*b) : AttackOf(*a) > AttackOf(*b);
    if (a->GetHp() != b->GetHp()) return a->GetHp() < b->GetHp();
    return a->GetHasAssassin() && !b->GetHasAssassin();
  });
}

// Puts the pawn that is easiest to destroy in front; equal health is settled by the lower attack.
// As attack/health, 2/3, 4/1 and 1/1 become 1/1, 4/1, 2/3. The list is taken by value, so the
// caller's order is untouched.
Pawns ByHealthThenAttack(Pawns pawns) {
  std::ranges::stable_sort(pawns, [](const Ref<Pawn>& a, const Ref<Pawn>& b) {
    if (a->GetHp() != b->GetHp()) return a->GetHp() < b->GetHp();
    return AttackOf(*a) < AttackOf(*b);
  });
  return pawns;
}

Pawns ByAttackThenHealth(Pawns pawns) {
  std::ranges::stable_sort(pawns, [](const Ref<Pawn>& a, const Ref<Pawn>& b) {
    if (AttackOf(*a) != AttackOf(*b)) return AttackOf(*a) > AttackOf(*b);
    return a->GetHp() < b->GetHp();
  });
  return pawns;
}

// Chooses a target and the pawn that attacks it.
class PawnAttackDecision {
 public:
  explicit PawnAttackDecision(Pawns attackers) : allAttackers_(std::move(attackers)) {
    // Reads the member, because the parameter has already been moved from.
    for (const Ref<Pawn>& pawn : allAttackers_) {
      if (pawn->ContainStatus(StatusType::AttackIgnoreBlocker)) ignoreBlockerAttackers_.push_back(pawn);
    }
  }
  virtual ~PawnAttackDecision() = default;

  // Returns the target and sets `attacker`. A target can come back with a null attacker when no
  // pawn may hit it, so the caller must check both.
  virtual Ref<Creature> GetAttackTarget(Ref<Pawn>& attacker) const = 0;

 protected:
  // The player's blockers stand in the way of a target, unless some attackers ignore them.
  Ref<Creature> PastBlockers(const Ref<Creature>& target, Pawns& attackers) const {
    const Pawns blockers = ByHealthThenAttack(Board::instance->GetBlockers(PlayerSide()));
    attackers = allAttackers_;
    if (blockers.empty()) return target;
    // With blockers on the board, only pawns that ignore them may keep the wanted target, so the
    // list shrinks to those. Without such pawns the blocker with the least health takes the
    // target's place and every attacker remains in play.
    if (!ignoreBlockerAttackers_.empty()) {
      attackers = ignoreBlockerAttackers_;
      return target;
    }
    return blockers.front();
  }

  // Tries the candidates in order, until one has an attacker.
  Ref<Creature> FirstAttackable(const Pawns& candidates, Ref<Pawn>& attacker) const {
    // Stays null when there are no candidates. If no candidate finds an attacker, the last target
    // tried is returned with a null attacker, which CanDoAction treats as no attack.
    Ref<Creature> target;
    for (const Ref<Pawn>& candidate : candidates) {
      Pawns attackers;
      target = PastBlockers(candidate, attackers);
      attacker = PawnAttack::GetBestAttackers(target, attackers);
      if (attacker) break;
    }
    return target;
  }

  static Pawns UnstealthedPlayerPawns() {
    Pawns pawns = Board::instance->GetPawns(PlayerSide());
    std::erase_if(pawns, [](const Ref<Pawn>& pawn) { return pawn->GetHasStealth(); });
    return pawns;
  }

  Pawns allAttackers_;
  Pawns ignoreBlockerAttackers_;
};

class AttackPlayerChamp : public PawnAttackDecision {
 public:
  using PawnAttackDecision::PawnAttackDecision;

  Ref<Creature> GetAttackTarget(Ref<Pawn>& attacker) const override {
    Pawns attackers;
    Ref<Creature> target = PastBlockers(Board::instance->GetChampion(PlayerSide()), attackers);
    attacker = PawnAttack::GetBestAttackers(target, attackers);
    return target;
  }
};

class AttackPlayerHighestAtkPawn : public PawnAttackDecision {
 public:
  using PawnAttackDecision::PawnAttackDecision;

  Ref<Creature> GetAttackTarget(Ref<Pawn>& attacker) const override {
    return FirstAttackable(ByAttackThenHealth(UnstealthedPlayerPawns()), attacker);
  }
};

class ReducePlayerPawnCount : public PawnAttackDecision {
 public:
  using PawnAttackDecision::PawnAttackDecision;

  Ref<Creature> GetAttackTarget(Ref<Pawn>& attacker) const override {
    return FirstAttackable(ByHealthThenAttack(UnstealthedPlayerPawns()), attacker);
  }
};

// Gives null for a goal without a class here, None among them; CanDoAction then leaves the pair
// empty and reports that there is nothing to do.
std::unique_ptr<PawnAttackDecision> MakeDecision(Decision decision, Pawns attackers) {
  switch (decision) {
    case Decision::AttackChamp: return std::make_unique<AttackPlayerChamp>(std::move(attackers));
    case Decision::AttackPlayerHighestAtkPawn:
      return std::make_unique<AttackPlayerHighestAtkPawn>(std::move(attackers));
    case Decision::ReducePlayerPawnCount:
      return std::make_unique<ReducePlayerPawnCount>(std::move(attackers));
    default: break;
  }
  return nullptr;
}

}  // namespace

REGISTER_TYPE(PawnAttack);

// The order of the tests is the priority: a winning blow, then the bot's own danger, then a good
// trade, then a single strong pawn, and the champion when none of these applies.
Decision PawnAttack::Decide(const Pawns& attackers) const {
  if (attackers.empty()) return Decision::None;
  const Pawns botPawns = profile->GetBotPawns();
  const Pawns playerPawns = profile->GetPlayerPawns();
  // Equal is enough to win: attackers of 3 and 4 against a champion with 7 health give 7 >= 7.
  if (TotalAttack(attackers) >= profile->GetPlayerChampHp()) return Decision::AttackChamp;
  if (TotalAttack(playerPawns) >= profile->GetBotChampHp()) return Decision::AttackPlayerHighestAtkPawn;

  const bool isOutnumbered = playerPawns.size() > botPawns.size();
  const bool hasTrade = std::ranges::any_of(playerPawns, [&](const Ref<Pawn>& theirs) {
    if (!isOutnumbered && AttackOf(*theirs) < kTradeWorthyAttack) return false;
    return std::ranges::any_of(botPawns, [&](const Ref<Pawn>& ours) {
      // Both comparisons are strict. Against a pawn with 3 attack and 2 health, ours with 3 attack
      // and 4 health counts (3 < 4, 3 > 2), but one with 2 attack does not, since 2 > 2 fails.
      return AttackOf(*theirs) < ours->GetHp() && AttackOf(*ours) > theirs->GetHp();
    });
  });
  if (hasTrade) return Decision::ReducePlayerPawnCount;
  int highestAttack = 0;
  for (const Ref<Pawn>& pawn : playerPawns) highestAttack = std::max(highestAttack, AttackOf(*pawn));
  return highestAttack >= kThreateningAttack ? Decision::AttackPlayerHighestAtkPawn : Decision::AttackChamp;
}

bool PawnAttack::CanDoAction() {
  // Drops the pair from the previous check, so that a check that finds nothing cannot leave an old
  // attacker or target for MakeMove.
  ClearChoice();
  Pawns attackers = profile->GetBotPawns();
  std::erase_if(attackers, [](const Ref<Pawn>& pawn) { return !pawn->GetCanAtk(); });
  attackDecision = Decide(attackers);
  if (const auto decision = MakeDecision(attackDecision, attackers))
    _target = decision->GetAttackTarget(_attacker);
  if (!_attacker || !_target) attackDecision = Decision::None;
  LogDebug("PawnAttack: {}, {}, {}", EnumName(attackDecision), _attacker ? _attacker->GetId() : "none",
           _target ? _target->GetId() : "none");
  return attackDecision != Decision::None;
}

Ref<Pawn> PawnAttack::GetBestAttackers(const Ref<Creature>& target, const Pawns& attackers) {
  if (!target) return nullptr;
  Pawns able = attackers;
  const Board& board = *Board::instance;
  // The board's own list decides whom each pawn may hit. CreatureAttack applies the same test
  // later, so a pawn kept here is not refused for its target while the board stays as it is.
  std::erase_if(able, [&](const Ref<Pawn>& pawn) {
    return std::ranges::count(board.GetAttackableTargets(*pawn), target) == 0;
  });
  // A champion is simply hit as hard as possible; the ranking below is for pawns only.
  if (!IsPawn(*target)) {
    std::erase_if(
        able, [](const Ref<Pawn>& pawn) { return pawn->ContainStatus(StatusType::CannotAttackChampion); });
    SortAttackers(able, false);
    return able.empty() ? nullptr : able.front();
  }
  const int health = target->GetHp();
  const int attack = AttackOf(*target);
  // Enough attack to destroy the target weighs 2 and the health comparison 1, so a pawn that kills
  // always comes before one that does not. Against 3 attack and 4 health, a 5/5 ranks 3, a 4/2
  // ranks 2 and a 1/5 ranks 1.
  const auto rank = [&](const Ref<Pawn>& pawn) {
    return (AttackOf(*pawn) >= health ? 2 : 0) + (pawn->GetHp() >= attack ? 1 : 0);
  };
  // Must come before the maximum is taken, which is undefined for an empty range.
  if (able.empty()) return nullptr;
  const int best = rank(std::ranges::max(able, {}, rank));
  std::erase_if(able, [&](const Ref<Pawn>& pawn) { return rank(pawn) != best; });
  // The weakest pawn that still destroys the target.
  SortAttackers(able, best >= 2);
  // When no pawn can destroy the target, the order is strongest first, so the front one does the
  // most damage.
  return able.front();
}

// The host checks the turn, the attacker and the target again, so this can still return false
// after CanDoAction returned true.
bool PawnAttack::MakeMove() {
  return _attacker && _target && SinglePlayModeManager::instance->CreatureAttack(_attacker, _target);
}

void PawnAttack::ClearChoice() {
  attackDecision = Decision::None;
  _attacker = nullptr;
  _target = nullptr;
}

}  // namespace gemward::bot
