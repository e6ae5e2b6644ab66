#pragma once

namespace gemward {

// The kinds of status that a creature can carry. The numbers travel in moves and snapshots.
enum class StatusType {
  None = -1,
  BuffHealthAtk,
  BlockBuff,
  Poison,
  Curse,
  Immune,
  Assassin,
  LightSeal,
  CannotAttack,
  AttackIgnoreBlocker,
  SummonSickness,
  Rush,
  Charge,
  Range,
  Burn,
  Breaker,
  BuffMaxHealthAtk,
  CannotAttackChampion,
  DamageAdjacent,
  Gut,
  Elusive,
  Stealth,
  Count
};

}  // namespace gemward
