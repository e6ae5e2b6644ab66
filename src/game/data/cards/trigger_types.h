#pragma once

#include <string>

namespace gemward {

class Binder;

// The moment of a match that fires a skill. The numbers travel in moves.
enum class TriggerType {
  None,
  CardPlay_ThatMinion,
  CardPlay_AnyCardType,
  CardPlay_WheneverSpellCast,
  CardPlay_AfterSpellCast,
  CardPlay_TargetAnotherMinion,
  UsingHeroPower,
  Summon_ThatMinion,
  Summon_WheneverYouSummon,
  Summon_AfterYouSummon,
  WheneverAtk_Hero,
  WheneverAtk_Minions,
  AfterAtk_Hero,
  AfterAtk_Minions,
  TakingDmg_ThisMinion,
  TakingDmg_FriendlyMinion,
  TakingDmg_TargetAnotherMinion,
  TakingDmg_TargetAnotherFriendlyMinion,
  TakingDmg_YourHero,
  DealingDmg,
  DeathEcho,
  Death_AnotherMinion,
  EndTurn_YourTurn,
  EndTurn_EachTurn,
  EndTurn_ThisTurn,
  StartTurn_YourTurn,
  StartTurn_EachTurn,
  StartTurn_NextTurn,
  ShieldTrigger,
  Active,
  WheneverAtk,
  AfterAtkMinions_Minions,
  SpecialActive,
  AfterWinBattle,
  AfterUsingYourHeroPower,
  AfterAtkHero_Minions,
  CardPlay_AfterYourSpellCast,
  CardPlay_AfterYouPlayAnyCardType,
  Death_AnotherFriendlyMinion,
  Death_AnotherEnemyMinion,
  EndTurn_EnemyTurn,
  DeckDiscard_ThatCard,
  Count
};

// Whose pawns may fire a trigger.
enum class TriggerOwner { None, My, Enemy, All };

// How the tests of a list combine.
enum class Relation { None, AND, OR, Count };

enum class CategoryOperation {
  None = -1,
  EqualTo,
  SmallerThan,
  LargerThan,
  SmallerOrEqualTo,
  LargerOrEqualTo,
  Smallest,
  Largest,
  NotEqualTo,
  Count
};
enum class SkillTriggerCategoryType {
  None = -1,
  Nature,
  Race,
  Cost,
  Power,
  Health,
  Keyword,
  Name,
  Rarity,
  CardId,
  Count
};
using SkillTriggerCategoryOperation = CategoryOperation;
using SkillTriggerCategoryRelation = Relation;

// A test on the card that fired a trigger.
struct SkillTriggerCategory {
  void Describe(Binder& binder);

  SkillTriggerCategoryType categoryType = SkillTriggerCategoryType::Nature;
  CategoryOperation categoryOperation = CategoryOperation::EqualTo;
  std::string categoryInfo;
};

}  // namespace gemward
