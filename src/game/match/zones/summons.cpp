/*
 * Puts pawns on the board by skill, from a zone or from nowhere, and turns pawns already there
 * into another card. The GameSceneMgr methods write card ids, indexes and optional stats into a
 * move, and the handlers turn these into picks and hand them to Summon, which checks the room,
 * empties the source and places the pawns. Both clients place the pawns, but only the acting
 * client queues their skills and fires the summon triggers, so that these are not started twice.
 */
#include <algorithm>

#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/data/config/game_config_data.h"
#include "game/match/zones/zone_move.h"
#include "game/skills/action_manager.h"
#include "game/skills/trigger_manager.h"

namespace gemward {
namespace zones {
namespace {

// The move that summons from each zone.
struct SummonSource {
  // The writer and SummonFrom both look up indexListKey here, so they agree on the key. The two
  // codes also have to stand in kRoutes with the handler for the same zone.
  Zone zone;
  EventCode own;
  EventCode other;
  std::string_view indexListKey;
};

using enum EventCode;
constexpr SummonSource kSummonSources[] = {
    {Zone::Deck, EvSpecialSummonFromDeck, EvEnemySpecialSummonFromDeck, "deckIndexList"},
    {Zone::Graveyard, EvSpecialSummonFromGraveyard, EvEnemySpecialSummonFromGraveyard, "graveyardIndexList"},
    {Zone::Mana, EvSpecialSummonFromManaZone, EvSpecialSummonFromEnemyManaZone, "manaBarIndexList"},
    {Zone::Hand, EvSpecialSummonFromHand, EvSpecialSummonFromEnemyHand, "cardUniqueIdList"},
};

const SummonSource& SourceOf(Zone zone) {
  const auto found = std::ranges::find(kSummonSources, zone, &SummonSource::zone);
  // Shields have no entry and end up here. This is not a BadMove, so OnZoneMove does not catch it.
  if (found == std::end(kSummonSources)) throw std::logic_error("nothing is summoned from that zone");
  return *found;
}

void PutStats(JsonObject& body, std::optional<PawnStats> stats) {
  // With neither key in the body, SetupOf falls back on the card's own stats.
  if (!stats) return;
  body["attack"] = stats->attack;
  body["health"] = stats->health;
}

void PutEffect(JsonObject& body, std::string_view key, const std::string& name) {
  if (!name.empty()) body[key] = name;
}

PawnSetup SetupOf(const Move& move, CardDataPtr card) {
  const auto attack = move.body["attack"].AsInt(), health = move.body["health"].AsInt();
  // Stats count only as a pair. A move with "attack" but no "health" gives the card's own values,
  // and "deathCount" is then not read either.
  if (!attack || !health) return PawnSetup::Of(std::move(card));
  return PawnSetup::Of(std::move(card), *attack, *health, move.body["deathCount"].Int());
}

// Its lasting skills are registered behind what is queued already, so they miss its own summon.
void QueueSkillsOf(Pawn& pawn) {
  const CardData& card = *pawn.GetCardData();
  for (const SkillDataPtr& skill : card.skillList) {
    if (skill->triggerType != TriggerType::Summon_ThatMinion) continue;
    ActionManager::instance->OnAction({.type = ActionManager::SkillActionOf(pawn.side()),
                                       .cardId = card.cardId,
                                       .skillData = skill,
                                       .source = pawn.node(),
                                       .checkContainSource = true});
  }
  if (SkillTrigger::LastingSkillsOf(card).empty()) return;
  ActionManager::instance->OnAction(
      {.type = ActionType::AddSkillTrigger, .cardId = card.cardId, .pawnUniqueId = pawn.pawnUniqueId()});
}

// The cards leave `source`, if they have one, once the rest of the move has proved sound.
void Summon(const Move& move, const std::optional<CardPicks>& source) {
  // An id without a definition yields null, which takes no room and is skipped below. With three
  // ids of which one is unknown, arriving is 2, so a row of 5 passes only if the limit is at least
  // 7.
  const std::vector<CardDataPtr> cards = move.Definitions();
  const int arriving =
      static_cast<int>(std::ranges::count_if(cards, [](const CardDataPtr& card) { return card != nullptr; }));
  Require(move.match.board->GetPawnCount(move.side) + arriving <= GameConfigData::Get().maxSummonOnBoardCount,
          "summons more than the row has room for");
  // All checks on the move lie before this line, so a refused summon leaves its source zone
  // untouched.
  if (source) TakeCards(*source);

  const bool isActing = move.match.IsActingClient();
  TriggerManager& triggers = *TriggerManager::instance;
  for (const CardDataPtr& card : cards) {
    if (!card) continue;
    // This trigger runs before the pawn exists and so cannot name it, whereas
    // Summon_AfterYouSummon below passes the pawn's node. Both run once for each card, not once
    // for the move. This one is also limited to the local player's summons.
    if (isActing && IsMine(move.side)) triggers.ActivateAllTriggers(TriggerType::Summon_WheneverYouSummon);
    const Ref<Pawn> pawn = move.match.board->SpecialSummonPawn(move.side, SetupOf(move, card), {},
                                                               move.body["summonVFXName"].String());
    if (!isActing) continue;
    QueueSkillsOf(*pawn);
    triggers.ActivateAllTriggers(TriggerType::Summon_AfterYouSummon, pawn->node());
  }
}

void SummonFrom(const Move& move, Side owner, Zone zone) {
  Summon(move, move.Picks(owner, zone, SourceOf(zone).indexListKey));
}

}  // namespace

void OnSpecialSummon(const Move& move) { Summon(move, std::nullopt); }

// The deck may belong to the other player than the one who gets the pawns, so its owner is read
// from the move. The zones below use move.side for both.
void OnSpecialSummonFromDeck(const Move& move) { SummonFrom(move, move.Player("deckOwnerId"), Zone::Deck); }

void OnSpecialSummonFromGraveyard(const Move& move) { SummonFrom(move, move.side, Zone::Graveyard); }

void OnSpecialSummonFromManaZone(const Move& move) { SummonFrom(move, move.side, Zone::Mana); }

void OnSpecialSummonFromHand(const Move& move) { SummonFrom(move, move.side, Zone::Hand); }

void OnReviveFromGraveyard(const Move& move) {
  const std::vector<std::string> cardIds = move.body["cardIdList"].Strings();
  if (cardIds.empty()) return;
  // Picks cannot be used here because it wants one id for each index, while a revival may repeat
  // one card. Index 4 with the same id three times takes one card from the graveyard and summons
  // three pawns.
  CardPicks pick(move.side, Zone::Graveyard);
  // PickAt comes first so that front() has a card to return. The count then demands that every
  // listed id equals that card's id.
  Require(pick.PickAt(move.body["graveyardIndexList"].At(0).Int(-1)) &&
              std::ranges::count(cardIds, pick.cardIds().front()) == std::ssize(cardIds),
          "names other cards than lies at its index");
  Summon(move, pick);
}

void OnTurnPawn(const Move& move) {
  const CardDataPtr card = move.Definition("cardId");
  if (!card) return;
  Board& board = *move.match.board;
  std::vector<Ref<Pawn>> pawns;
  // All pawns are looked up before the first is turned, so one bad id refuses the whole move. An
  // id listed twice is refused too, since the pawn would be turned and its skills queued twice.
  for (const JsonView id : move.body["pawnIdList"].Items()) {
    const Ref<Pawn> pawn = board.GetPawnByUniqueId(id.Int(-1));
    Require(pawn && std::ranges::count(pawns, pawn) == 0, "names a pawn that is not there");
    pawns.push_back(pawn);
  }
  for (const Ref<Pawn>& pawn : pawns) {
    board.TurnPawn(*pawn, SetupOf(move, card), move.body["turnVfxName"].String());
    if (move.match.IsActingClient()) QueueSkillsOf(*pawn);
  }
}

}  // namespace zones

void GameSceneMgr::SpecialSummon(Side side, const std::vector<std::string>& cardIds,
                                 std::optional<PawnStats> stats) {
  JsonObject body;
  zones::PutList(body, "cardIdList", cardIds);
  zones::PutStats(body, stats);
  zones::SendFor(side, EventCode::EvSpecialSummon, EventCode::EvEnemySpecialSummon, body);
}

void GameSceneMgr::SpecialSummonFromZone(Side side, const CardPicks& picks,
                                         const std::string& summonVFXName) {
  const zones::SummonSource& source = zones::SourceOf(picks.zone());
  JsonObject body;
  zones::PutPicks(body, source.indexListKey, picks);
  // Only a deck's owner is sent. For the graveyard, mana and hand the handler looks in the zone of
  // the side that gets the pawns, so those picks have to belong to `side`.
  if (picks.zone() == Zone::Deck) body["deckOwnerId"] = PlayerIdOf(picks.owner());
  zones::PutEffect(body, "summonVFXName", summonVFXName);
  zones::SendFor(side, source.own, source.other, body);
}

void GameSceneMgr::ReviveFromGraveyard(const CardPicks& pick, int copies, PawnStats stats, int deathCount,
                                       const std::string& summonVFXName) {
  JsonObject body{{"deathCount", deathCount}};
  // With no pick or no copies both lists stay out of the body. The move is still sent, and its
  // handler stops at the empty "cardIdList".
  if (pick.size() > 0 && copies > 0) {
    zones::PutList(body, "graveyardIndexList", pick.indexes());
    zones::PutList(body, "cardIdList", std::vector(copies, pick.cardIds().front()));
  }
  zones::PutEffect(body, "summonVFXName", summonVFXName);
  zones::PutStats(body, stats);
  zones::SendFor(pick.owner(), EventCode::EvReviveFromGraveyard, EventCode::EvEnemyReviveFromGraveyard, body);
}

void GameSceneMgr::TurnPawn(const std::vector<Ref<Pawn>>& pawns, const std::string& cardId,
                            std::optional<PawnStats> stats, const std::string& turnVfxName) {
  std::vector<int> pawnIds;
  pawnIds.reserve(pawns.size());
  // Pawns are named by unique id and looked up on the whole board, so the move needs no owner and
  // may mix pawns of both sides.
  for (const Ref<Pawn>& pawn : pawns) pawnIds.push_back(pawn->pawnUniqueId());
  JsonObject body{{"cardId", cardId}};
  zones::PutList(body, "pawnIdList", pawnIds);
  zones::PutStats(body, stats);
  zones::PutEffect(body, "turnVfxName", turnVfxName);
  SendMove(EventCode::EvTurnPawn, body);
}

}  // namespace gemward
