/*
 * Chooses which of the computer's pawns attack and what they hit, then makes the attacks through
 * the host. TokenAttack settles both attacker and target in InitAction and only carries the attack
 * out later. AllTokenAttack settles its attackers in InitAction but picks each target when that
 * pawn's turn comes. AllTokenAttack_v2 keeps nothing between attacks: it reads the board again
 * before each one and stops when no attack is found or one is refused.
 */
#include "game/ai/v1/attack_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/v1/bot_ai_common.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/match/play/play_rules.h"

namespace gemward::v1 {
namespace {

using Style = AttackTokenOptionData::AttackStyle;
using Decision = AllTokenAttack_v2::AttackDecisionType;
using Pawns = AllTokenAttack_v2::Pawns;

bool IsAttackable(const Pawn& attacker, const Ref<Creature>& target) {
  return target && std::ranges::count(Board::instance->GetAttackableTargets(attacker), target) > 0;
}

// The order of the styles is their priority: a later one is tried only when those before it find
// nothing. An empty list gives no target.
Ref<Creature> FirstTargetOf(const std::vector<AttackTokenOptionData>& styles, const Ref<Pawn>& attacker) {
  for (const AttackTokenOptionData& style : styles) {
    if (Ref<Creature> target = style.GetAttackTarget(attacker)) return target;
  }
  return nullptr;
}

// Gives 0 for an empty list, so a side without pawns never passes a test for a high attack.
int HighestAttack(const Pawns& pawns) {
  int highest = 0;
  for (const Ref<Pawn>& pawn : pawns) highest = std::max(highest, pawn->GetBoundedAtk());
  return highest;
}

}  // namespace

REGISTER_TYPE(TokenAttack);
REGISTER_TYPE(AllTokenAttack);
REGISTER_TYPE(AllTokenAttack_v2);

void AttackTokenOptionData::Describe(Binder& binder) {
  OPTIONAL_FIELDS(attackStyle, championHpRange, tradeOffAbsoluteValue);
}

// Every style picks from the targets that the board allows this attacker, so a champion that it
// may not attack is not returned even when the health test passes.
Ref<Creature> AttackTokenOptionData::GetAttackTarget(const Ref<Pawn>& attacker) const {
  if (!attacker) return nullptr;
  const std::vector<Ref<Creature>> candidates = Board::instance->GetAttackableTargets(*attacker);
  const Ref<Creature> champion = Ref<Creature>(Match().champion(Other(attacker->side())));
  const bool isChampionCandidate = std::ranges::count(candidates, champion) > 0;
  const int attack = attacker->GetBoundedAtk();
  switch (attackStyle) {
    case Style::Random: return candidates.empty() ? nullptr : candidates[Random::Rules().Index(candidates)];
    case Style::Champion: {
      // Both ends of the range count: with the default of 0 to 20, a champion at 20 health is
      // attacked and one at 21 is not.
      const auto health = static_cast<float>(champion->GetHp());
      return isChampionCandidate && championHpRange.x <= health && health <= championHpRange.y ? champion
                                                                                               : nullptr;
    }
    // Takes the candidate whose health is nearest to the attack, within the limit. With attack 3,
    // a limit of 1 and targets at 5, 4 and 2 health, the differences are 2, 1 and 1: the first is
    // out, the second is taken, and the third does not replace it because a tie keeps the earlier
    // one.
    case Style::TradeOff_Absolute: {
      Ref<Creature> best;
      int bestDifference = 0;
      for (const Ref<Creature>& candidate : candidates) {
        const int difference = std::abs(candidate->GetHp() - attack);
        if (difference <= tradeOffAbsoluteValue && (!best || difference < bestDifference)) {
          best = candidate;
          bestDifference = difference;
        }
      }
      return best;
    }
    case Style::ChampionHpLowerAttackerAtk:
      // Health equal to the attack is enough.
      return isChampionCandidate && attack >= champion->GetHp() ? champion : nullptr;
  }
  return nullptr;
}

void TokenAttack::Describe(Binder& binder) {
  BotActionBase::Describe(binder);
  OPTIONAL_FIELDS(attacker, attackTokenPriority);
}

bool TokenAttack::InitAction(OpponentController&) {
  // Cleared first, so that a failed choice of attacker does not leave the target of an earlier run
  // behind.
  selectedTarget = nullptr;
  const Ref<Node> chosen = attacker.GetTargetFromList(Host().GetAttackPawnObj());
  selectedAttacker = chosen ? chosen->Get<Pawn>() : nullptr;
  if (!selectedAttacker) return false;
  selectedTarget = FirstTargetOf(attackTokenPriority, selectedAttacker);
  return static_cast<bool>(selectedTarget);
}

void TokenAttack::MakeMove() { Host().CreatureAttack(selectedAttacker, selectedTarget); }

void AllTokenAttack::Describe(Binder& binder) {
  BotActionBase::Describe(binder);
  OPTIONAL_FIELDS(attackerSequence, excludeActiveSkill, attackTokenPriority);
}

bool AllTokenAttack::InitAction(OpponentController&) {
  attackList.clear();
  if (!IsInActionState()) return false;
  for (const Ref<Pawn>& pawn : Host().GetAttackPawn()) {
    const std::vector<SkillDataPtr> actives = ActiveSkillsOf(*pawn->GetCardData());
    // Only the first active skill is looked at. With the option on, a pawn is left out if that
    // skill has the Active trigger, or if it has another trigger and the pawn's evolveCounter is
    // above 0.
    const bool isLeftOut = excludeActiveSkill && !actives.empty() &&
                           (actives.front()->triggerType == TriggerType::Active || pawn->evolveCounter() > 0);
    if (!isLeftOut) attackList.push_back(pawn);
  }
  return !attackList.empty();
}

Routine AllTokenAttack::Steps() {
  for (const Ref<Pawn>& pawn : attackList) {
    // The list was made before the first attack, so a pawn on it may be gone by now.
    if (!pawn) continue;
    // Chosen only now, since the attacks before this one may have changed the targets. A pawn for
    // which no style finds one is passed over, and the rest still go.
    const Ref<Creature> target = FirstTargetOf(attackTokenPriority, pawn);
    if (!target) continue;
    co_await Delay();
    Host().CreatureAttack(pawn, target);
    co_await IdleWait();
    co_await Duration();
  }
}

bool AllTokenAttack_v2::InitAction(OpponentController&) {
  return IsInActionState() && !Host().GetAttackPawnObj().empty();
}

// The tests go from the most pressing down. The first holds when the strongest single pawn could
// bring the champion to 0, as with attack 5 against 5 health; it counts all the bot's pawns, ready
// or not. Four player pawns against three then give LowestHealthPawn. Four against five fall
// through to the attack test, where a highest attack of 4 gives HighestAtkPawn and one of 3 gives
// Champion. An empty player board ends at Champion.
Decision AllTokenAttack_v2::AnalyzeSituation(const Pawns& playerPawns, const Creature& champion) {
  const Pawns botPawns = Board::instance->GetPawns(kBot);
  if (champion.GetHp() <= HighestAttack(botPawns)) return Decision::Champion;
  if (playerPawns.size() >= 4 && playerPawns.size() >= botPawns.size()) return Decision::LowestHealthPawn;
  if (HighestAttack(playerPawns) > 3) return Decision::HighestAtkPawn;
  return Decision::Champion;
}

// Prefers the attack nearest to the target's health, and among equals the pawn with the most
// health. Against 4 health, attacks of 3, 5 and 6 differ by 1, 1 and 2, so the healthier of the
// first two goes.
Ref<Pawn> AllTokenAttack_v2::GetBestAttackerFromList(const Pawns& attackers, const Creature& target) {
  Pawns kept;
  int smallest = 0;
  for (const Ref<Pawn>& attacker : attackers) {
    // These pawns are dropped here, so the result can be null even for a list that is not empty.
    if (target.creatureType == Creature::CreatureType::hero &&
        attacker->ContainStatus(StatusType::CannotAttackChampion))
      continue;
    // An Assassin counts as a perfect match against a pawn, whatever its attack, but is measured
    // like the others against the champion.
    const bool isAssassinOnPawn =
        target.creatureType == Creature::CreatureType::pawn && attacker->ContainStatus(StatusType::Assassin);
    const int difference = isAssassinOnPawn ? 0 : std::abs(target.GetHp() - attacker->GetBoundedAtk());
    if (kept.empty() || difference < smallest) {
      kept = {attacker};
      smallest = difference;
    } else if (difference == smallest) {
      kept.push_back(attacker);
    }
  }
  if (kept.empty()) return nullptr;
  // The sort is stable, so pawns of equal health stay in the order in which they were given.
  std::ranges::stable_sort(kept, std::greater{}, [](const Ref<Pawn>& pawn) { return pawn->GetHp(); });
  return kept.front();
}

// The target of the decision comes first; a target that no ready pawn may attack, such as the champion for a
// pawn that has just arrived, gives way to the next that one may: the player's pawns in the decision's order,
// then the champion.
Ref<Pawn> AllTokenAttack_v2::GetNextAttacker(Decision decision, const Pawns& playerPawns,
                                             const Ref<Creature>& champion, Ref<Creature>& target) {
  const Pawns attackers = Host().GetAttackPawn();
  target = nullptr;
  if (attackers.empty()) return nullptr;
  std::vector<Ref<Creature>> wanted;
  // Relies on the caller having sorted playerPawns for the decision, as the front one is the first
  // choice. After it comes the blocker with the least health, then the rest. With no player pawns
  // listed, only the champion is left to try.
  if (!playerPawns.empty()) {
    Pawns blockers = Board::instance->GetBlockers(kPlayer);
    std::ranges::stable_sort(blockers, [](const Ref<Pawn>& a, const Ref<Pawn>& b) {
      if (a->GetHp() != b->GetHp()) return a->GetHp() < b->GetHp();
      return a->GetBoundedAtk() < b->GetBoundedAtk();
    });
    const Ref<Creature> first = decision == Decision::Champion ? champion : playerPawns.front();
    wanted.push_back(first);
    if (!blockers.empty()) wanted.push_back(blockers.front());
    std::ranges::copy(playerPawns, std::back_inserter(wanted));
  }
  wanted.push_back(champion);
  // A creature can be listed twice, such as the front pawn or the champion. The second try gives
  // the same answer as the first, so it does not change the choice.
  for (const Ref<Creature>& candidate : wanted) {
    Pawns able;
    std::ranges::copy_if(attackers, std::back_inserter(able),
                         [&](const Ref<Pawn>& pawn) { return IsAttackable(*pawn, candidate); });
    if (Ref<Pawn> attacker = able.empty() ? nullptr : GetBestAttackerFromList(able, *candidate)) {
      target = candidate;
      return attacker;
    }
  }
  return nullptr;
}

Routine AllTokenAttack_v2::Steps() {
  while (true) {
    Pawns playerPawns = Board::instance->GetPawns(kPlayer);
    // Pawns in stealth are taken out before the situation is judged, so they count neither towards
    // the player's numbers nor towards the highest attack.
    std::erase_if(playerPawns, [](const Ref<Pawn>& pawn) { return pawn->GetHasStealth(); });
    const Ref<Creature> champion = Ref<Creature>(Match().champion(kPlayer));
    const Decision decision = AnalyzeSituation(playerPawns, *champion);
    if (decision == Decision::HighestAtkPawn) {
      // Highest attack first, and at equal attack the lower health: 5 attack with 2 health comes
      // before 5 with 4, and both before 3 with 1.
      std::ranges::stable_sort(playerPawns, [](const Ref<Pawn>& a, const Ref<Pawn>& b) {
        if (a->GetBoundedAtk() != b->GetBoundedAtk()) return a->GetBoundedAtk() > b->GetBoundedAtk();
        return a->GetHp() < b->GetHp();
      });
    } else if (decision == Decision::LowestHealthPawn) {
      std::ranges::stable_sort(playerPawns, [](const Ref<Pawn>& a, const Ref<Pawn>& b) {
        if (a->GetHp() != b->GetHp()) return a->GetHp() > b->GetHp();
        return a->GetBoundedAtk() < b->GetBoundedAtk();
      });
    }
    Ref<Creature> target;
    const Ref<Pawn> attacker = GetNextAttacker(decision, playerPawns, champion, target);
    if (!attacker || !target) {
      co_await NextFrame();
      co_return;
    }
    co_await Delay();
    // A refused attack would be chosen again on the same board.
    if (!Host().CreatureAttack(attacker, target)) co_return;
    co_await NextFrame();
    co_await IdleWait();
    co_await Duration();
  }
}

}  // namespace gemward::v1
