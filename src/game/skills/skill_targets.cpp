/*
 * Turns a skill's side, target kind and select method into nodes. Select builds the raw list for
 * one use, and Filtered then drops what fails the target conditions. GetCandidates ignores the
 * select method and filters everything in reach. Some selections draw from Random::Rules(), so
 * gathering targets can advance that generator and should happen once per use.
 */
#include "engine/core/random.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

using Nodes = std::vector<Ref<Node>>;
using SelectMethod = SkillData::SelectMethod;
using Target = SkillData::Target;

// The local side first.
std::vector<Side> SidesInReach(SkillData::Side reach, Side owner) {
  // My and Enemy are relative to the skill's owner: Enemy in a skill of Side::Enemy gives
  // Side::Mine. Only All has a fixed order.
  switch (reach) {
    case SkillData::Side::My: return {owner};
    case SkillData::Side::Enemy: return {Other(owner)};
    case SkillData::Side::All: return {Side::Mine, Side::Enemy};
    default: return {};
  }
}

Nodes HandOf(Side side) {
  Nodes cards;
  for (const Ref<Card>& card : GameSceneMgr::instance->hand(side).cards()) cards.emplace_back(card->node());
  return cards;
}

Nodes EverythingInReach(const SkillData& skill, Side owner, Ref<Node> source) {
  if (skill.target != Target::Card) {
    // Only these two target kinds hand the source to the board to be left out. With the others, a
    // skill can reach its own source.
    const bool leavesOutSource =
        skill.target == Target::AllMinionExceptSelfMinion || skill.target == Target::AnyoneExceptSelfMinion;
    return Board::instance->GetCreatures(skill.side, skill.target, owner, leavesOutSource ? source : nullptr);
  }
  Nodes cards;
  for (const Side side : SidesInReach(skill.side, owner))
    std::ranges::copy(HandOf(side), std::back_inserter(cards));
  return cards;
}

// The first or the last of each hand or row in reach.
Nodes Outermost(const SkillData& skill, Side owner) {
  if (skill.target != Target::Card && skill.target != Target::MinionOnly) return {};
  Nodes ends;
  for (const Side side : SidesInReach(skill.side, owner)) {
    const Nodes line = skill.target == Target::Card
                           ? HandOf(side)
                           : Board::instance->GetAllCreatures(side, /*includeChampion=*/false);
    // A reach of All can give two nodes, one for each side, and an empty line adds none. In a line
    // of one, the same node is both leftmost and rightmost.
    if (!line.empty())
      ends.push_back(skill.selectMethod == SelectMethod::Leftmost ? line.front() : line.back());
  }
  return ends;
}

// Those of the pawns so many slots from the source that exist.
Nodes Neighbours(Ref<Node> source, std::initializer_list<int> offsets) {
  const Ref<Pawn> pawn = source ? source->Get<Pawn>() : nullptr;
  if (!pawn) return {};
  const Board& board = *Board::instance;
  Nodes neighbours;
  for (const int offset : offsets) {
    // For a pawn in slot 0 the offset -1 asks for index -1. What the board does not find is
    // dropped, so the result may be shorter than the offsets.
    if (const Ref<Node> found = board.GetPawnObjByIndex(board.GetSlotOf(*pawn) + offset, pawn->side()))
      neighbours.push_back(found);
  }
  return neighbours;
}

// The local player's skill in their own turn takes one of the neighbours that exist. Any other use draws a
// direction first, the right twice as often as the left, and may find nobody there.
Nodes EitherNeighbour(const SkillUse& use) {
  if (!IsMine(use.owner) || !GameSceneMgr::instance->IsMyTurn())
    return Neighbours(use.source, {Random::Rules().Range(-1, 2) < 0 ? -1 : 1});
  const Nodes both = Neighbours(use.source, {-1, 1});
  // With one neighbour or none there is nothing to decide, and no number is drawn.
  return both.size() < 2 ? both : Nodes{Random::Rules().Pick(both)};
}

Nodes Select(const SkillUse& use) {
  switch (use.data->selectMethod) {
    case SelectMethod::Choose: return use.targetList;
    // The whole pool is returned, unlike in EitherNeighbour, which has already picked.
    case SelectMethod::Random:  // the effect draws
    case SelectMethod::All: return EverythingInReach(*use.data, use.owner, use.source);
    case SelectMethod::Self: return use.source ? Nodes{use.source} : Nodes();
    case SelectMethod::AdjacentPawn: return Neighbours(use.source, {-1, 1});
    case SelectMethod::AdjacentLeftPawn: return Neighbours(use.source, {-1});
    case SelectMethod::AdjacentRightPawn: return Neighbours(use.source, {1});
    case SelectMethod::AdjacentLeftOrRightPawn: return EitherNeighbour(use);
    case SelectMethod::Leftmost:
    case SelectMethod::Rightmost: return Outermost(*use.data, use.owner);
    default: return {};
  }
}

// This applies to the player's choice as well: a chosen target that fails the conditions by now is
// dropped, and the skill may be left with no targets.
Nodes Filtered(Nodes objects, const SkillData& skill) {
  std::erase_if(objects, [&](const Ref<Node>& object) {
    return !SkillManager::IsTargetConditionFullfill(skill, object);
  });
  return objects;
}

}  // namespace

Nodes SkillManager::GetCandidates(const SkillData& skill, Side owner, Ref<Node> source) {
  return Filtered(EverythingInReach(skill, owner, source), skill);
}

Nodes SkillManager::GatherTargets(const SkillUse& use) { return Filtered(Select(use), *use.data); }

}  // namespace gemward
