/*
 * Lists what each effect should do to one fixed opening position. An entry holds the effect's
 * name, its value, the fields that pick targets or cards, and the position expected afterwards; a
 * few add an effect to play first. Positions are text: clauses such as "foe.row = ..." joined by
 * semicolons, with a bar between alternative outcomes. Strings shared between entries are built
 * first and fit only that opening position, so changing it affects the whole table.
 */
#include "game/skills/effects/effect_cases.h"

#include "game/skills/skill_texts.h"

namespace gemward {

using namespace skill_texts;

// clang-format off
const std::vector<EffectCase>& EffectCases() {
  // Leftmost finds imp only while my row opens as imp, drake. From 1/2, OneOffBuffByHand "1,2"
  // counts my two cards in hand and adds 2/4 for 3/6, and OneOffBuffByEnemyHand "1,0" counts four
  // and gives 5/2.
  static const std::string myImp = Select("Leftmost", "My", "MinionOnly");
  // This drake opens damaged, at 3 of 5 health, which tells current and maximum health apart:
  // OneOffBuff "1,2,1" raises both for 5/5(7), OneOffMaxBuff only the maximum for 5/3(7). The
  // multiplying buff takes health first, unlike the adding ones: "2,3,-1" makes health 3 * 2 = 6
  // and attack 4 * 3 = 12, and the maximum grows by the same 3 to 8.
  static const std::string myDrake = Select("Rightmost", "My", "MinionOnly");
  // wolf opens at 3/2. DealDmgToPawnThenExcessToChamp with 5 uses 2 on it and passes 3 on, so the
  // enemy hero falls from 20 to 17.
  static const std::string foeWolf = Select("Leftmost", "Enemy", "MinionOnly");
  // Unlike mine, this drake opens at its full 4/5, so SplitDmg with 3 leaves 4/2(5).
  static const std::string foeDrake = Select("Rightmost", "Enemy", "MinionOnly");
  // Picks wolf, which opens in my hand as 3/2/2: attack, health, cost. OneOffCardBuff "1,2,-1"
  // gives 4/4/1. In OneOffCardSetStats "7,-1,0" the -1 leaves health as it was, for 7/2/0.
  static const std::string firstCard = Select("Leftmost", "My", "Card");
  // The condition drops imp and wolf and keeps a dragon on each side. The same duration of 1 then
  // reads @1 on my drake and @2 on the enemy's.
  static const std::string bothDrakes = Select("All", "All", "MinionOnly") +
      ", targetConditions: [{targetCompareParam: Race, targetCompareOp: EqualTo, targetInfo: Dragon}]";
  // Filters cards by category, where bothDrakes filters targets. The two kinds can be combined: in
  // myImp + dragon, imp is the target and the drake in my mana zone is the card found.
  static const std::string dragon = Is("Race", "Dragon");
  // My row as it opens. Entries append straight to it, so drake has to stay last: "+Assassin"
  // attaches to the drake, while " wolf:3/2*", with its leading space, adds a minion. The number
  // in brackets is the maximum health, written when current health is below it.
  static const std::string row = "my.row = imp:1/2* drake:4/3(5)";
  // Covers both ends of the move: wolf leaves the row and lands behind the imp already in the
  // graveyard. It fits only while the enemy drake is unhurt, so entries that damage all foes spell
  // out drake:4/3(5) instead.
  static const std::string wolfDies = "foe.row = drake:4/5; foe.grave = imp wolf";
  // Says only that drake left the row, so each entry using it adds where the drake went, such as
  // foe.hand or my.shields.
  static const std::string drakeGoes = "foe.row = wolf:3/2";
  // My deck opens as imp, bolt, drake, wolf, top first, and a drawn card goes to the end of the
  // hand. DealDmgAndDrawPerKill expects one draw because 2 damage kills wolf but not drake.
  static const std::string drawsOne = "my.hand = wolf bolt imp; my.deck = bolt drake wolf";
  // DrawAmountAsEnemy gets here by filling my hand from two cards to the enemy's four,
  // DrawByNumOfFollowers by counting the undamaged wolf and drake.
  static const std::string drawsTwo = "my.hand = wolf bolt imp bolt; my.deck = drake wolf";
  // My graveyard opens as wolf, bolt, drake, with one dragon to find. PutGraveyardToDeckByCategory
  // with 2 therefore moves one card, while Revive with 2 summons two drakes and still takes just
  // this one.
  static const std::string drakeRises = "my.grave = wolf bolt";
  static const std::string myShieldBreaks = "my.shields = ; my.hand = wolf bolt drake";
  // The enemy opens with two wolves as shields and four imps in hand, and one wolf changes place.
  static const std::string foeShieldBreaks = "foe.shields = wolf; foe.hand = imp imp imp imp wolf";

  // Built once, on the first call, from the strings above. The fifth field is played before the
  // tested effect, and the expected text covers both. Destroying wolf first leaves two minions
  // against one, so SummonSpecificFollowersByBattlefieldDifference adds one imp. SpendAllMana
  // takes my mana from 4 to 0 before RechargeMana brings it to 2. Summoning wolf first leaves bolt
  // as my only card in hand, so ExchangeShieldWithCardInHand has one possible swap; its sixth
  // field is the position between the two effects.
  static const std::vector<EffectCase> cases = {
      // Damage and healing.
      {"DealXDmg", "2", kFoes, "foe.row = drake:4/3(5); foe.grave = imp wolf"},
      {"DealDmgAndDrawPerKill", "2", kFoes, "foe.row = drake:4/3(5); foe.grave = imp wolf; " + drawsOne},
      {"DealDmgByCategoeyInHand", "", kFoeHero, "foe.health = 18"},
      {"DealDmgByCategoeyInManaZone", "", kFoeHero + Is("Nature", "Red"), "foe.health = 17"},
      {"DealDmgByHealthAndAttack", "true,True", kFoeHero, "foe.health = 15"},
      {"SpendAllManaThenDealExactDmg", "", kFoeHero, "foe.health = 16; my.mana = 0"},
      {"DealDmgNSpawn", "2", foeWolf, wolfDies + "; " + row + " d_6:..."},
      {"DealDmgToPawnThenExcessToChamp", "5,false", foeWolf, wolfDies + "; foe.health = 17"},
      {"BreakShieldThenDealDmgByExactCost", "1,1", foeDrake, "foe.row = wolf:3/2 drake:4/1(5); " + myShieldBreaks},
      {"Destroy", "", foeWolf, wolfDies},
      {"SplitDmg", "3", foeDrake, "foe.row = wolf:3/2 drake:4/2(5)"},
      {"SplitDmgPerDmg", "2,3", kFoeHero, "foe.health = 14"},
      {"SplitDmgByCategoryInManaZone", "", kFoeHero, "foe.health = 15"},
      {"SplitDmgByHealthAndAttack", "true,false", kFoeHero, "foe.health = 17"},
      {"HealX", "1", myDrake, "my.row = imp:1/2* drake:4/4(5)"},
      {"FullyHeal", "", kMyHero, "my.health = 20"},
      {"HealByCategoryInManaZone", "2", kMyHero + Is("Race", "Goblin"), "my.health = 19"},
      {"HealByHealthAndAttack", "false,true", kMyHero, "my.health = 17"},

      // Attack and health.
      {"OneOffBuff", "1,2,1", bothDrakes, "my.row = imp:1/2* drake:5/5(7)+BuffHealthAtk@1; foe.row = wolf:3/2 drake:5/7+BuffHealthAtk@2"},
      {"OneOffMaxBuff", "1,2,-1", myDrake, "my.row = imp:1/2* drake:5/3(7)"},
      {"OneOffMultiplyBuff", "2,3,-1", myDrake, "my.row = imp:1/2* drake:12/6(8)"},
      {"OneOffAbsorb", "4,1,-1", kFoes, "foe.row = wolf:0/1 drake:0/4; " + row + " S:9/5*"},
      {"SpendAllManaThenOneOffExactBuff", "1,2,1", myDrake, "my.row = imp:1/2* drake:8/11(13)+BuffHealthAtk@1; my.mana = 0"},
      {"OneOffBuffByHand", "1,2", myImp, "my.row = imp:3/6* drake:4/3(5)"},
      {"OneOffBuffByEnemyHand", "1,0", myImp, "my.row = imp:5/2* drake:4/3(5)"},
      {"OneOffBuffByGraveyard", "1,2", myImp + Is("CardType", "Magic"), "my.row = imp:2/4* drake:4/3(5)"},
      {"OneOffBuffByManaZone", "0,1", myImp + Is("Nature", "Red"), "my.row = imp:1/5* drake:4/3(5)"},
      {"OneOffSetStats", "-1,1", foeDrake, "foe.row = wolf:3/2 drake:4/1"},
      {"SwapHealthAndAttack", "", myDrake, "my.row = imp:1/2* drake:3/4"},
      {"RandomAttack", "hero", myDrake, "foe.health = 18; " + foeShieldBreaks},
      {"OneOffBuffATargetThenAttack", "3,0,-1,hero", myImp, "my.row = imp:4/2* drake:4/3(5); foe.health = 18; " + foeShieldBreaks},
      {"AttackAgain", "", myImp, "my.row = imp:1/2 drake:4/3(5)"},

      // Keywords, seals and auras.
      {"Assassin", "", myDrake, row + "+Assassin"},
      {"CannotBeBlocked", "", myDrake, row + "+AttackIgnoreBlocker"},
      {"Range", "", myDrake, row + "+Range"},
      {"Rush", "", myImp, "my.row = imp:1/2+Rush@1 drake:4/3(5)"},
      {"Charge", "", myImp, "my.row = imp:1/2+Charge@1 drake:4/3(5)"},
      {"Blocker", "2", myDrake, row + "+BlockBuff=2"},
      {"Breaker", "3", myDrake, row + "+Breaker=3"},
      {"Gut", "2", myDrake, row + "+Gut=2"},
      {"BreakerByCategory", "3", kFriends + Is("Power", "4", "LargerOrEqualTo") + ", actionCategoryRelation: AND", row + "+Breaker=3"},
      {"ApplyStealth", "1", myDrake, row + "+Stealth@1"},
      {"BlockAttack", "1", bothDrakes, row + "+CannotAttack@1; foe.row = wolf:3/2 drake:4/5+CannotAttack@2"},
      {"OneOffSkillBuff", "Elusive", myDrake, row + "+Elusive"},
      {"RemoveStatus", "Assassin", foeDrake, "foe.row = wolf:3/2+Assassin drake:4/5", Do("Assassin", "", kFoes)},
      {"ApplyLightSeal", "2", foeDrake, "foe.row = wolf:3/2 drake:4/5+LightSeal=2@3"},
      {"ApplyLightSealThenDraw", "2", foeDrake, "foe.row = wolf:3/2 drake:4/5+LightSeal=2@3; " + drawsTwo},
      {"ApplyLightSealByHealthAndAttack", "true,false", foeDrake, drakeGoes + "; foe.out = drake"},
      {"SplitLightSealByFollowerOnBattlefield", "", foeDrake, "foe.row = wolf:3/2 drake:4/5+LightSeal=2@3"},
      {"SplitLightSealByCategoryInHand", "2", foeDrake + Is("CardType", "Spell"), "foe.row = wolf:3/2 drake:4/5+LightSeal=2@3"},
      {"SustainBuffAll", "1,2", kFriends, "my.row = imp:2/4* drake:5/5(7) S:2/3*"},
      {"SustainSkillBuffAll", "Blocker", kFriends, "my.row = imp:1/2*+BlockBuff=1 drake:4/3(5)+BlockBuff=1 S:2/3*"},
      {"SustainCardBuffAll", "0,0,-1", kMyHand, "my.hand = wolf:3/2/1 bolt:0/0/2"},

      // Cards in a hand.
      {"OneOffCardBuff", "1,2,-1", firstCard, "my.hand = wolf:4/4/1 bolt"},
      {"OneOffCardMultiplyBuff", "2,3,1", firstCard, "my.hand = wolf:9/4/2 bolt"},
      {"OneOffCardSetStats", "7,-1,0", firstCard, "my.hand = wolf:7/2/0 bolt"},
      {"ApplyInsight", "2", firstCard, "my.hand = wolf+2 bolt"},
      {"Trigger", "Normal", firstCard, "my.hand = wolf:3/2/0 bolt"},

      // Drawing.
      {"Draw", "2", "", drawsTwo},
      {"EnemyDraw", "1", "", "foe.hand = imp imp imp imp wolf; foe.deck = wolf wolf"},
      {"DrawAmountAsEnemy", "", "", drawsTwo},
      {"DrawByNumOfFollowers", "enemy,non-damaged", "", drawsTwo},
      {"DrawSpell", "1", "", "my.hand = wolf bolt bolt; my.deck = imp drake wolf"},
      {"DrawSpecificCardByBattlefield", "2", foeWolf, "my.hand = wolf bolt wolf; my.deck = imp bolt drake"},
      {"DrawSpecificCardByCategory", "1,true", dragon, "my.hand = wolf bolt drake; my.deck = imp bolt wolf"},
      {"AddTopDeckCardToMana", "2", "", "my.gems = imp imp wolf drake bolt imp bolt; my.mana = 6; my.deck = drake wolf"},
      {"PutTopDeckToGraveyard", "2", "", "my.grave = wolf bolt drake imp bolt; my.deck = drake wolf"},
      {"PutEnemyTopDeckToGraveyard", "4", "", "foe.grave = imp wolf wolf wolf; foe.deck = "},

      // Copies.
      {"PutDeckCopyToHand", "1,false", "", "my.hand = wolf bolt wolf"},
      {"PutHandCopyToHand", "2,false", "", "my.hand = wolf bolt imp imp"},
      {"PutGraveyardCopyToHand", "1,false", "", "my.hand = wolf bolt imp"},
      {"PutShieldCopyToHand", "2,true", "", "my.hand = wolf bolt drake drake"},
      {"PutDeckOrHandCopyToHand", "1,false", "", "my.hand = wolf bolt imp | wolf bolt wolf"},
      {"PutDeckCopyToHandByCategory", "1", Is("Race", "Goblin"), "my.hand = wolf bolt imp"},
      {"PutGraveyardCopyToHandByCategory", "1", dragon, "my.hand = wolf bolt drake"},
      {"PutShieldCopyToHandByCategory", "1", dragon, "my.hand = wolf bolt drake"},
      {"PutManaZoneCopyToHandByCategory", "1,1,2,3", dragon, "my.hand = wolf bolt drake:1/2/3"},
      {"PutBattlefieldCopyToHand", "1,-1,-1,-1", myDrake, "my.hand = wolf bolt drake"},
      {"PutSpecificCopyToHand", "imp,2", "", "my.hand = wolf bolt imp imp"},
      {"PutRandomSpecificCopyToHand", "imp,drake,1", "", "my.hand = wolf bolt imp | wolf bolt drake"},

      // Summoning and turning.
      {"SummonFromDeck", "1,false", "", row + " wolf:3/2*; foe.deck = wolf wolf"},
      {"EnemySummonFromDeck", "1,true", dragon, "foe.row = wolf:3/2 drake:4/5 drake:4/5*; my.deck = imp bolt wolf"},
      {"SummonFromGraveyard", "3", "", "my.row = ~ imp:1/2* drake:4/3(5) wolf:3/2* drake:4/5*; my.grave = bolt"},
      {"SummonFromHand", "2", "", row + " wolf:3/2*; my.hand = bolt"},
      {"SummonFromManaZone", "1", dragon, row + " drake:4/5*; my.gems = imp imp wolf bolt; my.mana = 3"},
      {"EnemySummonFromManaZone", "1", dragon, "foe.row = wolf:3/2 drake:4/5 drake:4/5*; foe.gems = imp imp; foe.mana = 2"},
      {"Revive", "2,1,-1", dragon, row + " drake:5/4* drake:5/4*; " + drakeRises},
      {"SummonSpecificFollowers", "imp,2,3,4", "", row + " imp:3/4* imp:3/4*"},
      {"SummonSpecificFollowersByBattlefieldDifference", "imp,-1,5,false", "", row + " imp:1/2*; " + wolfDies, Do("Destroy", "", foeWolf)},
      {"SummonSpecificFollowersByCategoryAmountInGraveyard", "imp,-1,-1", Is("CardType", "Minion"), row + " imp:1/2* imp:1/2*"},
      {"SummonXCopy", "2,-1,-1", myDrake, row + " drake:4/5* drake:4/5*"},
      {"SummonCopyMultipleTargets", "3,1,1", kFoes, row + " wolf:1/1* drake:1/1*"},
      {"TurnIntoSpecificFollower", "imp,-1,-1", foeDrake, "foe.row = wolf:3/2 imp:1/2*; foe.out = drake"},
      {"TurnIntoFollowerFromManaZoneByCategory", "2,2", myImp + dragon, "my.row = drake:2/2* drake:4/3(5); my.out = imp"},

      // Removing minions.
      {"ReturnToHand", "", bothDrakes, "my.row = imp:1/2*; my.hand = wolf bolt drake; " + drakeGoes + "; foe.hand = imp imp imp imp drake"},
      {"ReturnToDeck", "", foeDrake, drakeGoes + "; foe.deck = ~ wolf wolf wolf drake"},
      {"ReturnToTopDeck", "", kFoes, "foe.row = ; foe.deck = drake wolf wolf wolf wolf"},
      {"ReturnToOneSideDeck", "True", foeDrake, drakeGoes + "; my.deck = ~ imp bolt drake wolf drake"},
      {"PutPawnToMana", "", kFoes, "foe.row = ; foe.gems = imp drake imp wolf drake; foe.mana = 5"},
      {"PutPawnToShield", "", kFoes, "foe.row = ; foe.shields = wolf wolf wolf drake"},
      {"PutPawnToMyShield", "", foeDrake, drakeGoes + "; my.shields = drake drake"},
      {"PutPawnToEnemyShield", "", myImp, "my.row = drake:4/3(5); foe.shields = wolf wolf imp"},

      // Graveyards.
      {"PutGraveyardToDeckByCategory", "2", dragon, drakeRises + "; my.deck = ~ imp bolt drake wolf drake"},
      {"PutGraveyardToTopDeckByCategory", "1", dragon, drakeRises + "; my.deck = drake imp bolt drake wolf"},
      {"PutGraveyardToEnemyDeckByCategory", "1", dragon, drakeRises + "; foe.deck = ~ wolf wolf wolf drake"},
      {"PutAllGraveyardToDeckByCategory", "", Is("CardType", "Minion"), "my.grave = bolt; my.deck = ~ imp bolt drake wolf wolf drake"},
      {"PutGraveyardToHandByCategory", "1,1,2,3", dragon, drakeRises + "; my.hand = wolf bolt drake:1/2/3"},
      {"PutEnemyGraveyardToMyHandByCategory", "2", "", "foe.grave = ; my.hand = wolf bolt imp"},
      {"PutGraveyardToShieldByCategory", "1", dragon, drakeRises + "; my.shields = drake drake"},
      {"PutGraveyardToManaByCategory", "2", dragon, drakeRises + "; my.gems = imp imp wolf drake bolt drake; my.mana = 5"},

      // Shields.
      {"BreakShield", "2", "", myShieldBreaks},
      {"BreakEnemyShield", "2", "", "foe.shields = ; foe.hand = imp imp imp imp wolf wolf"},
      {"BreakShieldByChoosing", "1", kFoeHero, foeShieldBreaks},
      {"ReturnShieldToHand", "1", "", myShieldBreaks},
      {"PutShieldToGraveyard", "1", "", "my.shields = ; my.grave = wolf bolt drake drake"},
      {"PutEnemyShieldToGraveyard", "3", "", "foe.shields = ; foe.grave = imp wolf wolf"},
      {"ExchangeShieldWithCardInHand", "1", "", row + " wolf:3/2*; my.hand = drake; my.shields = bolt", Do("SummonFromHand", "1"), row + " wolf:3/2*; my.hand = bolt"},
      {"DrawCardToShield", "2", "", "my.shields = drake imp bolt; my.deck = drake wolf"},
      {"DrawCardToShieldByCategory", "2", dragon, "my.shields = drake drake; my.deck = imp bolt wolf"},

      // Mana.
      {"RemoveMana", "2", "", "my.gems = imp imp wolf; my.mana = 2; my.grave = wolf bolt drake bolt drake"},
      {"RemoveEnemyMana", "4", "", "foe.gems = ; foe.mana = 0; foe.grave = imp imp drake imp"},
      {"GainMana", "wolf,2", "", "my.gems = imp imp wolf drake bolt wolf wolf"},
      {"ManaCharger", "", "", "my.gems = imp imp wolf drake bolt S; my.spent = "},
      {"ReturnManaCardToHandByCategory", "1,-1,-1,-1", dragon, "my.gems = imp imp wolf bolt; my.mana = 3; my.hand = wolf bolt drake"},
      {"RechargeMana", "2", "", "my.mana = 2", Do("SpendAllMana")},
      {"SpendAllMana", "", "", "my.mana = 0"},
      {"OpenManazone", "", "", "manaZone = open"},
  };
  // Every call returns the same static table, so the reference outlives the call.
  return cases;
}
// clang-format on

}  // namespace gemward
