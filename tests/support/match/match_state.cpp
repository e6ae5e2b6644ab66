/*
 * Reads the current client's live match into one JSON tree and compares two such trees. MatchState
 * calls TriggersState and SideState once per seat, and these go down to the cards, pawns and
 * statuses. The values come from the static instances of the match, the board and the trigger
 * manager, so the wanted client has to be current before the call. Keys stand for seats, not for
 * the client's own sides, which lets DescribeDifference walk the trees of two clients in step.
 */
#include "support/match/match_state.h"

#include <fmt/format.h>
#include "engine/core/enum_names.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/trigger_manager.h"

namespace gemward {
namespace {

// Keeps the order of the items, so the same pawns in another order count as a difference.
template <class Range, class Describe>
JsonArray Each(const Range& items, Describe describe) {
  JsonArray array;
  for (const auto& item : items) array.emplace_back(describe(item));
  return array;
}

// Gives -1 both for no node and for a node without a Pawn, so a status or trigger that no pawn
// caused still gets a text to compare.
int PawnIdOf(const Ref<Node>& node) {
  const Ref<Pawn> pawn = node ? node->Get<Pawn>() : nullptr;
  return pawn ? pawn->pawnUniqueId() : -1;
}

int IdOf(const Ref<Pawn>& pawn) { return pawn ? pawn->pawnUniqueId() : -1; }

template <class Statuses>
JsonArray StatusesState(const Statuses& statuses) {
  return Each(statuses, [](const auto& status) {
    return fmt::format("{} from {}", status->ToRecord(), PawnIdOf(status->source));
  });
}

JsonObject CreatureState(const Creature& creature) {
  return {{"id", creature.GetId()},
          {"attack", creature.GetAtk()},
          {"health", creature.GetHp()},
          {"maxHealth", creature.GetMaxHp()},
          {"baseAttack", creature.GetOriginalAtk()},
          {"baseHealth", creature.GetOriginalMaxHp()},
          {"statuses", StatusesState(creature.GetStatusList())}};
}

JsonObject PawnState(const Ref<Pawn>& pawn) {
  JsonObject state = CreatureState(*pawn);
  state.insert({{"uniqueId", pawn->pawnUniqueId()},
                {"actionPoints", pawn->GetActionPoint()},
                {"evolveCounter", pawn->evolveCounter()},
                {"insight", pawn->GetInsightVal()},
                {"deaths", pawn->GetDeathCount()},
                {"blocks", pawn->GetBlockCount()},
                {"isBlocking", pawn->GetIsBlocking()},
                {"attacks", pawn->attackedCounter},
                {"championAttacks", pawn->attackedChampionCounter}});
  return state;
}

JsonObject CardState(const Ref<Card>& card) {
  return {{"id", card->myCardData->cardId},
          {"uniqueId", card->cardUniqueId()},
          {"cost", card->cardManaVal},
          {"attack", card->cardAtkVal},
          {"health", card->cardHPVal},
          {"insight", card->GetInsightVal()},
          {"statuses", StatusesState(card->cardStatusList)}};
}

JsonObject SideState(Side side) {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  const PlayerInfo& info = match.info(side);
  const Board& board = *Board::instance;
  // The deck's list comes from the deck object and its count from PlayerInfo. Both are listed, so
  // that a count out of step with its list shows up.
  return {
      {"deck", ToJsonArray(match.deck(side).GetDeckCardsIdList())},
      {"deckCount", info.GetDeckCardCount()},
      {"hand", Each(match.hand(side).cards(), CardState)},
      {"shields", ToJsonArray(info.GetShieldCardIdList())},
      {"shieldCount", info.GetShieldCount()},
      {"graveyard", ToJsonArray(info.GetGraveyardIdList())},
      {"outOfGame", ToJsonArray(info.GetOutOfGameIdList())},
      {"gems", ToJsonArray(info.GetManaCardIdList())},
      {"mana", info.GetUsableManaCount()},
      {"fatigue", info.GetFatigueCount()},
      {"coins", info.GetCoinAmount()},
      {"champion", CreatureState(match.champion(side))},
      {"row", Each(board.GetPawns(side), PawnState)},
      {"blockers", Each(board.GetBlockers(side), IdOf)},
      {"auras", Each(board.GetSourceOfStatus(side), [](const auto& source) { return IdOf(source.pawn); })},
      {"handAuras", Each(board.GetSourceOfCardStatus(side), IdOf)}};
}

// Each client fires its own side's triggers first, so only the order within a side is shared.
JsonObject TriggersState(Side side) {
  JsonObject state;
  for (const auto& [type, triggers] : TriggerManager::instance->skillTriggerDict()) {
    JsonArray own;
    for (const SkillTrigger& trigger : triggers) {
      // A trigger without a source cannot be given to a side, so it is listed under both.
      if (trigger.triggerSource && trigger.triggerSource->Get<Pawn>()->side() != side) continue;
      own.emplace_back(
          fmt::format("{} of {}", EnumName(trigger.skillData->action), PawnIdOf(trigger.triggerSource)));
    }
    // A type with no trigger on this side gets no key at all, so a trigger type that only one
    // client has changes the size of the object.
    if (!own.empty()) state[EnumName(type)] = std::move(own);
  }
  return state;
}

}  // namespace

// Takes Mine on the first seat's client and the opposite on the other one. While the first seat is
// to move, turnOwner is Mine on the former and the opposite on the latter, so `firstSeatToMove` is
// true on both.
Json MatchState(Side sideOfFirstSeat) {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  return {{"turn", match.GetRoundNum()},
          {"firstSeatToMove", match.turnOwner() == sideOfFirstSeat},
          {"canAddMana", match.canAddMana},
          {"nextPawnId", Board::instance->GetNextPawnId()},
          {"nextCardId", match.nextHandCardId},
          {"myTriggers", TriggersState(sideOfFirstSeat)},
          {"enemyTriggers", TriggersState(Other(sideOfFirstSeat))},
          {"mine", SideState(sideOfFirstSeat)},
          {"enemy", SideState(Other(sideOfFirstSeat))}};
}

// With {"mine": {"mana": 5}} against {"mine": {"mana": 4}} the path grows from "" to "/mine" to
// "/mine/mana", and the line reads "/mine/mana: 5 against 4". Equal trees give an empty string.
std::string DescribeDifference(const Json& a, const Json& b, const std::string& path) {
  if (a == b) return {};
  std::string lines;
  // Goes deeper only when the sizes match. Otherwise an entry that only `b` has would go
  // unnoticed, so both containers are printed whole on one line.
  if (a.is_object() && b.is_object() && a.get_object().size() == b.get_object().size()) {
    for (const auto& [key, value] : JsonView(a).Entries()) {
      lines += DescribeDifference(value.json(), JsonView(b)[key].json(), fmt::format("{}/{}", path, key));
    }
  } else if (a.is_array() && b.is_array() && a.get_array().size() == b.get_array().size()) {
    for (size_t i = 0; i < a.get_array().size(); ++i) {
      lines += DescribeDifference(a.at(i), b.at(i), fmt::format("{}/{}", path, i));
    }
  } else {
    lines = fmt::format("  {}: {} against {}\n", path, ToText(a), ToText(b));
  }
  return lines;
}

}  // namespace gemward
