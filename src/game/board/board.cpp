/*
 * Answers who stands on the board and where, and runs the steps that touch many creatures at once:
 * highlights, turn changes and clearing. A slot is a pawn node's index among the children of its
 * row's node, so lookups by slot hold as long as a row node has no other children. The local row
 * keeps the placeholder gap, and the board asks it for that state.
 */
#include "game/board/board.h"

#include "engine/assets/binder.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/board/pawn_row.h"

namespace gemward {
namespace {

// The two lists must be different objects: insert() may not take a range from the vector it grows.
template <class T>
void Append(std::vector<T>& list, const std::vector<T>& more) {
  list.insert(list.end(), more.begin(), more.end());
}

}  // namespace

REGISTER_TYPE(Board);

void Board::Describe(Binder& binder) {
  FIELDS(rows_, champions_, pawnTemplate_);
  FIELDS(lungeCurve_, returnCurve_, attackDuration_, returnDuration_, lungeGap_);
}

Board::Pawns Board::GetPawns(Side side) const { return rows_[side]->pawns(); }

Board::Pawns Board::GetAllPawns() const {
  Pawns pawns = GetPawns(Side::Mine);
  Append(pawns, GetPawns(Side::Enemy));
  return pawns;
}

int Board::GetPawnCount(Side side) const { return rows_[side]->count(); }

Board::Nodes Board::GetAllCreatures(Side side, bool includeChampion) const {
  Nodes creatures = rows_[side]->node().children();
  if (includeChampion) creatures.emplace_back(champions_[side]->node());
  return creatures;
}

Board::Nodes Board::GetAllCreatures(bool includeChampion) const {
  Nodes creatures = GetAllCreatures(Side::Mine, includeChampion);
  Append(creatures, GetAllCreatures(Side::Enemy, includeChampion));
  return creatures;
}

// The reach is relative to the owner: for an owner on the Enemy side, My matches the Enemy side.
bool Board::Reaches(SkillData::Side reach, Side owner, Side side) {
  return reach == SkillData::Side::All ||
         reach == (side == owner ? SkillData::Side::My : SkillData::Side::Enemy);
}

Board::Nodes Board::GetCreatures(SkillData::Side reach, SkillData::Target target, Side owner,
                                 Ref<Node> self) const {
  using enum SkillData::Target;
  const bool anyone = target == Anyone || target == AnyoneExceptSelfMinion;
  // HeroOnly leaves this false and gets its champions further down; a target that no test here
  // names gives an empty list.
  const bool pawns = anyone || target == MinionOnly || target == AllMinionExceptSelfMinion;
  Nodes creatures;
  for (const Side side : {owner, Other(owner)}) {
    if (!Reaches(reach, owner, side)) continue;
    if (pawns) Append(creatures, GetAllCreatures(side, false));
    std::erase(creatures, self);
    if (anyone || target == HeroOnly) creatures.emplace_back(champions_[side]->node());
  }
  return creatures;
}

Ref<Pawn> Board::GetPawnByUniqueId(int uniqueId) const {
  for (const Ref<Pawn>& pawn : GetAllPawns()) {
    if (pawn->pawnUniqueId() == uniqueId) return pawn;
  }
  return nullptr;
}

Ref<Node> Board::GetPawnObjByUniqueId(int uniqueId) const {
  const Ref<Pawn> pawn = GetPawnByUniqueId(uniqueId);
  return pawn ? &pawn->node() : nullptr;
}

Ref<Node> Board::GetPawnObjByIndex(int slot, Side side) const {
  return slot >= 0 && slot < GetPawnCount(side) ? &rows_[side]->node().child(slot) : nullptr;
}

int Board::GetSlotOf(const Pawn& pawn) const { return pawn.node().siblingIndex(); }

void Board::SetPawnPlaceholder(float posX) {
  if (!isPlaceholderAdded()) rows_.mine->DragGapTo(posX);
}

// Moves a gap that is already open, where SetPawnPlaceholder opens one, so a late drag after
// RemovePawnPlaceholder does not bring it back.
void Board::OnPawnPlaceholderDrag(float posX) {
  if (isPlaceholderAdded()) rows_.mine->DragGapTo(posX);
}

void Board::RemovePawnPlaceholder() { rows_.mine->CloseGap(); }

bool Board::isPlaceholderAdded() const { return rows_.mine->gap().has_value(); }

int Board::GetPlaceholderSlot() const { return rows_.mine->gap().value_or(GetPawnCount(Side::Mine)); }

Vec3 Board::GetPawnPositionByIndexBeforePlace(int slot, Side side) const {
  // Counts the newcomer too: with 3 pawns in the row, the slot is placed as one of 4.
  return rows_[side]->SlotPosition(slot, GetPawnCount(side) + 1);
}

bool Board::isUpdatePawnPos() const { return rows_.mine->isSliding() || rows_.enemy->isSliding(); }

void Board::RemoveAllPawn() {
  // Stopped first, so that the attack routine does not go on with pawns destroyed below. Once
  // stopped it cannot finish, so the flag is cleared here.
  fight_.Stop();
  isAttacking_ = false;
  RemovePawnPlaceholder();
  for (const Ref<Pawn>& pawn : GetAllPawns()) pawn->node().DestroyImmediate();
  // These lists hold references to the destroyed pawns. nextPawnId_ is left alone, so ids carry on
  // from where they were.
  blockers_ = {};
  sourceOfStatus_ = {};
  sourceOfCardStatus_ = {};
}

void Board::CheckCanUseActionPoint() {
  for (const Ref<Pawn>& pawn : GetPawns(Side::Mine)) pawn->CheckCanUseActionPoint();
}

void Board::StopCheckCanAttack() {
  for (const Ref<Pawn>& pawn : GetAllPawns()) pawn->ResetHighlightState();
}

void Board::TempStopCheckCanAttack() {
  for (const Ref<Pawn>& pawn : GetAllPawns()) pawn->TempSetHighlightState(CreatureHighlightState::Defualt);
}

void Board::OnEndTurn() {
  Nodes creatures = GetAllCreatures(Side::Enemy, true);
  Append(creatures, GetAllCreatures(Side::Mine, true));
  // Two passes: every creature in the list is prepared before the first OnTurnEnded, so what one
  // creature does there cannot come before another's preparation.
  for (const Ref<Node>& creature : creatures) creature->Get<Creature>()->PrepareEndTurn();
  for (const Ref<Node>& creature : creatures) creature->Get<Creature>()->OnTurnEnded();
}

void Board::PassedRound(Side side) {
  for (const Ref<Pawn>& pawn : GetPawns(side)) pawn->PassedRound();
}

}  // namespace gemward
