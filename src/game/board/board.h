#pragma once

#include "engine/assets/asset_types.h"
#include "game/board/pawn_setup.h"
#include "game/match/side.h"

namespace gemward {

class Champion;
class Creature;
class Pawn;
class PawnRow;

// The two rows of pawns and the two champions, with the rules by which pawns arrive, fight, change and die.
// Summons, fights and evolves hold the match while they play. Slots count pawns only, from the left.
class Board : public Component {
 public:
  using PawnCallback = std::function<void(Ref<Pawn>)>;
  using Nodes = std::vector<Ref<Node>>;
  using Pawns = std::vector<Ref<Pawn>>;

  // A pawn that gives an aura to creatures, with the reach of the skill that started it.
  struct StatusSourceContent {
    Ref<Pawn> pawn;
    SkillData::Side side{};
    SkillData::Target targetType{};
  };

  static inline Instance<Board> instance;

  void Describe(Binder& binder) override;

  // Who is there. Lists run from left to right, the local side first, and a champion follows its row.
  Pawns GetPawns(Side side) const;
  Pawns GetAllPawns() const;
  int GetPawnCount(Side side) const;
  Ref<Champion> GetChampion(Side side) const { return champions_[side]; }
  Nodes GetAllCreatures(Side side, bool includeChampion) const;
  Nodes GetAllCreatures(bool includeChampion) const;
  // What a skill of the owner's side can reach. `self` is never among them.
  Nodes GetCreatures(SkillData::Side reach, SkillData::Target target, Side owner, Ref<Node> self) const;
  // Absent when there is none.
  Ref<Pawn> GetPawnByUniqueId(int uniqueId) const;
  Ref<Node> GetPawnObjByUniqueId(int uniqueId) const;
  Ref<Node> GetPawnObjByIndex(int slot, Side side) const;
  int GetSlotOf(const Pawn& pawn) const;
  Pawns NeighboursOf(const Pawn& pawn) const;

  int GetNextPawnId() const { return nextPawnId_; }
  void SetNextPawnId(int id) { nextPawnId_ = id; }

  // The gap that opens in the local row under a dragged minion card. `posX` is the finger's world x.
  void SetPawnPlaceholder(float posX);
  void OnPawnPlaceholderDrag(float posX);
  void RemovePawnPlaceholder();
  bool isPlaceholderAdded() const;
  // Where the gap is, or the right end when there is none.
  int GetPlaceholderSlot() const;
  // Where a pawn placed at that slot would stand, in the world.
  Vec3 GetPawnPositionByIndexBeforePlace(int slot, Side side) const;
  // Whether a row is sliding.
  bool isUpdatePawnPos() const;

  // Arrivals. The pawn is in its row at once, and the callback is called when it has landed. The board sets
  // no limit to a row, and a slot beyond its end is the end.
  Ref<Pawn> PlacePawn(int slot, const Card& card);  // in the row of the card's side
  // At the right end. A revive is one whose setup has a death count.
  Ref<Pawn> SpecialSummonPawn(Side side, const PawnSetup& setup, PawnCallback onLanded,
                              const std::string& summonVFXName = {});
  // For a restored match: at the right end, without id, summoning sickness, auras or animation.
  Ref<Pawn> PlacePawnWithoutAnim(Side side, const PawnSetup& setup);
  // Also forgets the blockers and auras, and abandons a fight.
  void RemoveAllPawn();

  // The pawn becomes another card, keeping its slot and its id.
  void TurnPawn(Pawn& pawn, const PawnSetup& setup, const std::string& turnVfxName = {});
  // The first target becomes the card and the others are consumed. The card is read at once, so the caller
  // may then take it out of the hand. A special evolve adds the target's stats to the card's.
  void EvolvePawn(const Card& card, const Nodes& targets, bool isEvolveSpecial);
  // False, with a warning and no change, unless the ids name different pawns of the opponent.
  bool EnemyEvolvePawn(const Card& card, const std::vector<int>& uniqueIds, bool isEvolveSpecial);

  // Fights. The board spends an action point only for a main action of the opponent. Ids that do not name
  // two pawns are refused with a warning, and an attack during another is dropped.
  std::vector<Ref<Creature>> GetAttackableTargets(const Pawn& attacker) const;
  bool PawnAttack(int attackerId, int targetId, bool isMainAction);
  bool PawnAttackChampion(int attackerId, bool isMainAction);
  bool isAttacking() const { return isAttacking_; }
  // The pawns that must be attacked first, in the order in which they became so.
  const Pawns& GetBlockers(Side side) const { return blockers_[side]; }
  void AddBlockingPawn(Pawn& pawn);
  void RemoveBlockingPawn(Pawn& pawn);

  // Highlights: of the local pawns that can be used; none; none for now.
  void CheckCanUseActionPoint();
  void StopCheckCanAttack();
  void TempStopCheckCanAttack();

  // Settles the board after anything that can kill: the dead leave, their echoes are queued, and the match
  // ends if a champion has fallen.
  void UpdateBoardContent();
  void CheckHasChampionDied();

  // Auras. A source goes into the list of its own side, once.
  void AddSourceOfStatus(const StatusSourceContent& source);
  void RemoveSourceOfStatus(Pawn& pawn);
  void AddSourceOfCardStatus(Pawn& pawn);
  void RemoveSourceOfCardStatus(Pawn& pawn);
  const std::vector<StatusSourceContent>& GetSourceOfStatus(Side side) const { return sourceOfStatus_[side]; }
  const Pawns& GetSourceOfCardStatus(Side side) const { return sourceOfCardStatus_[side]; }

  void OnEndTurn();
  // That side's turn begins.
  void PassedRound(Side side);

 private:
  struct Death;

  // Whether a skill of the owner with that reach concerns the side.
  static bool Reaches(SkillData::Side reach, Side owner, Side side);

  void Awake() override { instance = this; }

  int GenerateCardUniqueId() { return nextPawnId_++; }
  Pawn& CreatePawn(Side side, int slot, const PawnSetup& setup);
  Ref<Pawn> Summon(Side side, int slot, const PawnSetup& setup, PawnCallback onLanded,
                   const std::string& summonVFXName);
  void GiveAurasTo(Pawn& pawn);
  void OnEvolveChangeCardEnd(Pawn& pawn, const PawnSetup& setup);

  void BeginAttack(Pawn& attacker, const Creature& target, bool isMainAction);
  Routine PawnAtkAnim(Ref<Pawn> attacker, Ref<Pawn> defender);
  Routine PawnAtkChampAnim(Ref<Pawn> attacker, Ref<Champion> defender);
  // Settles the board, which a new attack may follow at once.
  void EndFight();
  // Lunges, calls `onImpact` there, and slides back.
  Routine Lunge(Ref<Pawn> attacker, Ref<Creature> target, Action onImpact);

  // Removes the dead, and returns those that were killed.
  std::vector<Death> CheckHasPawnDied();
  static void TriggerDeathEcho(const Death& death);

  int nextPawnId_ = 1;
  bool isAttacking_ = false;
  RoutineHandle fight_;
  PerSide<Pawns> blockers_;
  PerSide<std::vector<StatusSourceContent>> sourceOfStatus_;
  PerSide<Pawns> sourceOfCardStatus_;

  PerSide<Ref<PawnRow>> rows_;
  PerSide<Ref<Champion>> champions_;
  Template pawnTemplate_;
  Curve lungeCurve_;
  Curve returnCurve_;
  float attackDuration_ = 0.125f;
  float returnDuration_ = 0.3f;
  float lungeGap_ = 0;  // how far short of its target a lunge stops
};

}  // namespace gemward
