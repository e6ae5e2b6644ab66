#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/ai/bot/bot_types.h"
#include "game/data/cards/card_data.h"
#include "game/match/zones/card_picks.h"
#include "game/skills/champions/champ_skill.h"

// Every champion's skill. Each says only how it differs from the use that ChampSkill describes; the
// champion's skill object in the content chooses the class and its numbers.
namespace gemward {

// ---- Damage (damage_skills.cpp)

// Hits distinct random creatures of the other side, its champion among them.
class DealDamgeSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Routine UseSkill(Use use) override;

  int dealDamageValue = 1;
  int dealCount = 1;
  // Whether the computer counts on hitting the champion.
  bool includeChamp = false;

 protected:
  // Whether the candidate stays one once it has been picked.
  virtual bool MayRepeat() const { return false; }
  virtual float SecondsEachHit() const { return 0; }
  virtual float SecondsAfter() const { return 0.1f; }
};

// Splits its hits at random; a creature can take several, but no pawn more than kill it.
class SplitDmgSkill : public DealDamgeSkill {
  bool MayRepeat() const override { return true; }
  float SecondsEachHit() const override { return 0.2f; }
  float SecondsAfter() const override { return 0; }
};

// Hits the other champion, harder with each use.
class DealChampionIncreaseDmgSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Routine UseSkill(Use use) override;
  JsonObject GetSnapShotJson() const override;
  void SetSnapShotJson(JsonView json) override;

  int dealDamageValue = 1;
  int increaseDmg = 1;
  // Uses so far.
  int increaseTime = 0;
};

// Hits the other side's pawns, and sends on what overflows their health to a champion.
class ChampDealDmgToAllPawnThenExcessToChamp : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Routine UseSkill(Use use) override;

  int dealDamageValue = 2;
  DamagedType damagedType = DamagedType::All;
  SideOption champDamageSide = SideOption::Player;
};

// Passive: when its champion takes damage in its owner's turn, it hits everything of the other side.
class SplitDmgCounterSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override {}
  Routine UseSkill(Use use) override;

  int dealDamageValue = 1;

 protected:
  void OnReceiveDamage() override;
};

// Strikes one creature for its number plus its champion's attack, and gives a pawn for a kill.
class CommanderSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Nodes DefaultTargets() override;
  Routine UseSkill(Use use) override;
  Routine MoveCards(Use use) override;

  int dealDamageValue = 1;
  std::string spawnPawnCardId = "w_5";

 private:
  bool willSpawnPawn_ = false;
};

// Its turns charge it: 1 and 2 strike one creature for that much, 3 strikes everything for 1.
class MechaSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  bool IsUseSkillConditionMeet() const override { return powerStack > 0; }
  void GetTargets() override;
  Nodes DefaultTargets() override;
  JsonObject GetParam() const override;
  Routine UseSkill(Use use) override;
  void UpdateSkillContent(JsonView extraInfo) override;
  void OnReceiveChampionSkillInfo(JsonView info) override;
  JsonObject GetSnapShotJson() const override;
  void SetSnapShotJson(JsonView json) override;

  int powerStack = 0;

 protected:
  void OnPrepareToStartTurn() override;
  void PrepareEndTurn() override;

 private:
  void ShowPower() const;
};

// ---- Zones and draws (zone_skills.cpp)

// Destroys one pawn among those that pass its filters.
class DestroyPawnSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Nodes DefaultTargets() override;
  Routine UseSkill(Use use) override;
  Nodes GetFilterTargets() const;

  std::vector<CardData::SkillKeyword> skillKeywords;
  std::vector<std::string> statusList;
  std::vector<CardData::Nature> natures;
  int minAtk = 0;
  int maxAtk = 0;  // 0 or less: no bound
  int minHP = 1;
  int maxHp = 0;  // 0 or less: no bound
  bool sortByHp = false;
  bool sortByAtk = false;
  bool allSide = false;
};

// Turns the other side's pawns into that side's shields, when there are at least four.
class PutAllPawnToShieldWithCondition : public ChampSkill {
 public:
  static constexpr int kLeastPawns = 4;

  void GetTargets() override;
  Routine UseSkill(Use use) override;
};

// Puts the top card of the other side's deck into its graveyard.
class DiscardTopCardSkill : public ChampSkill {
 public:
  Routine MoveCards(Use use) override;
};

class DrawCardSkilld : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  Routine MoveCards(Use use) override;

  int drawCount = 1;
};

// Looks at the top card of the deck: of the nature of the last gem, it goes to the hand; else to the bottom.
class LostGuardianSkill : public ChampSkill {
 public:
  enum Result { kEmptyDeck = 0, kToHand = 1, kToBottom = 2 };

  JsonObject GetParam() const override;
  Routine UseSkill(Use use) override;
  Routine MoveCards(Use use) override;
  void SetupUI() override;

 private:
  void OnReviewCard(Ref<Card> card, int result);
};

// Shows the top cards of the deck; the chosen one goes to the bottom, the others back on top in a new order,
// and the owner draws.
class ProphetSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void SetupUI() override;
  Routine UseSkill(Use use) override;
  Routine MoveCards(Use use) override;

  int revealCardCount = 3;

 private:
  void OnDeckSynced(Side owner);
  Routine PlayerDeckEffect();

  // Deck indexes, and which of them was chosen: on the acting client, during a use.
  std::vector<int> revealed_;
  int chosen_ = -1;
  RoutineHandle deckEffect_;
};

// Spends coins won in the match as well as mana, for one particular card. Only matches that pay silver
// coins give any; the computer's use spends its mana and nothing else.
class HunterSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  bool IsUseSkillConditionMeet() const override;
  Routine UseSkill(Use use) override;
  Routine MoveCards(Use use) override;

  std::string specialCardId;
  int coinCost = 5;

 private:
  bool IsComputers() const;
};

// ---- Stats, seals, costs and buffs (stat_skills.cpp)

// Swaps attack and health of the other side's pawns that have less attack than health.
class SwapHealthAndAttackWithConditionSkill : public ChampSkill {
 public:
  void GetTargets() override;
  Routine UseSkill(Use use) override;
};

class AddLightSealSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Nodes DefaultTargets() override;
  Routine UseSkill(Use use) override;

  bool allSide = false;
  int stackCounter = 1;
  // How many the computer seals.
  int pawnCount = 1;
};

// Changes the cost of the owner's hand cards of some kinds.
class ReduceHandCostSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Routine UseSkill(Use use) override;
  Nodes GetHands() const;

  int cost = -1;
  bool isMinion = true;
  std::vector<CardData::Race> minionRace;  // empty: any
  bool isMagic = false;
};

// Buffs every minion card in one hand, or in both.
class BuffAllCardValueSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Routine UseSkill(Use use) override;

  SideOption targetSide = SideOption::Bot;
  int atk = 1;
  int hp = 1;
};

// Buffs one pawn for a while, or, by a pick of the hand, one minion card of the hand for good.
class BuffPawnValueSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Nodes DefaultTargets() override;
  Routine UseSkill(Use use) override;

  int atk = 1;
  int hp = 1;
  int lifetime = -1;
  bool inBoard = true;
  bool inHand = false;

 protected:
  virtual Nodes PawnCandidates() const { return AllPawns(); }

  // Whether a buffed pawn comes out of hiding.
  bool revealsPawn_ = false;
};

// Buffs a pawn that it can see until the owner's next turn, or a minion card of the hand.
class DancerSkill : public BuffPawnValueSkill {
 public:
  DancerSkill();

 protected:
  Nodes PawnCandidates() const override { return Visible(AllPawns()); }
};

// Gives the owner the card of the picked pawn's nature, from a pool of one card a nature.
class PlagueDoctorSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Nodes DefaultTargets() override;
  Routine UseSkill(Use use) override;
  Routine MoveCards(Use use) override;

  std::vector<std::string> cardsId = {"r_37", "p_38", "y_40", "g_35", "b_31"};

 protected:
  // The pool card of that nature, if any.
  std::optional<std::string> CardOfNature(CardData::Nature nature) const;
  std::optional<std::string> AnyCard() const;
  // The pawn, or any pool card without one.
  virtual std::optional<std::string> CardFor(const Ref<Pawn>& pawn) const;
};

// Summons the pool card of the picked pawn's nature; a pawn of another nature cannot be picked to any end.
class PlagueDoctorSkill_v2 : public PlagueDoctorSkill {
 public:
  PlagueDoctorSkill_v2();
  void GetTargets() override;
  Routine UseSkill(Use use) override { co_return; }
  Routine MoveCards(Use use) override;

 protected:
  std::optional<std::string> CardFor(const Ref<Pawn>& pawn) const override;
};

// ---- New pawns (summon_skills.cpp)

// Gives the owner copies of the picked pawn's card.
class CopyPawnSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  void GetTargets() override;
  Nodes DefaultTargets() override;
  Routine MoveCards(Use use) override;

  int spawnCount = 1;
  // The copies have the pawn's printed numbers rather than its present ones.
  bool copyOriginal = true;
};

class SpawnPawnSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  Routine MoveCards(Use use) override;

  std::string spawnPawnCardId = "w_5";
  int attack = 1;
  int health = 1;
  int spawnCount = 1;
};

// Its owner wins when a turn of theirs ends with `winCount` of its pawns in their row.
class SpawnPawnAndWinSkill : public SpawnPawnSkill {
 public:
  void Describe(Binder& binder) override;

  int winCount = 5;
  bool HasWon() const override;

 protected:
  void PrepareEndTurn() override;
};

class SpawnRandomPawnSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  Routine MoveCards(Use use) override;

  std::vector<std::string> spawnPawnCardIds;
  // 1 for a card that is missing.
  std::map<std::string, int> attackDict;
  std::map<std::string, int> hpDict;
  int spawnCount = 1;
};

// A stack that each use and each turn ended with all mana spent feed. When it is full it empties, and the top
// card of the owner's deck becomes a shield. What a use does besides is up to the kind.
class PriestSkill : public ChampSkill {
 public:
  void Describe(Binder& binder) override;
  Routine MoveCards(Use use) override;
  void UpdateSkillContent(JsonView extraInfo) override;
  void OnReceiveChampionSkillInfo(JsonView info) override;
  JsonObject GetSnapShotJson() const override;
  void SetSnapShotJson(JsonView json) override;

  int fireStack = 0;
  int fireStackLimit = 3;

 protected:
  void PrepareEndTurn() override;

 private:
  void ShowStack() const;
};

// Each use also destroys the other side's pawn with the least health.
class PriestDestroyPawnSkill : public PriestSkill {
 public:
  void GetTargets() override;
  Routine UseSkill(Use use) override;
};

class PriestSummonSkill : public PriestSkill {
 public:
  void Describe(Binder& binder) override;
  Routine MoveCards(Use use) override;

  std::string spawnPawnCardId = "w_5";
  int attack = 1;
  int health = 1;
  int spawnCount = 1;
};

}  // namespace gemward
