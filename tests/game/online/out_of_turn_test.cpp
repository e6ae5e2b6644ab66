/*
 * Raises moves from the opponent's client during the player's turn and checks that they change
 * nothing and leave one warning each. A case pairs a starting position with a function that builds
 * its moves, and the test calls that function once the duel is set up. At the end the player
 * attacks, to show that the turn can still be played.
 */
#include <gmock/gmock.h>

#include "game/match/game_scene_mgr.h"
#include "game/online/match/event_code.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"
#include "support/match/match_state.h"

namespace gemward {
namespace {

using testing::Contains;
using testing::HasSubstr;

// What the moves name, as the player's game knows them.
struct Names {
  int player;
  int opponent;
  int opponentsCard;
  int opponentsPawn;
  int playersPawn;
};

// The moves are built by a function because they name cards and pawns by unique ids, which are
// read from the duel. The name becomes part of the test's name, so it must be distinct and hold
// only letters, digits and underscores.
struct OutOfTurnMoves {
  const char* name;
  Position position;
  std::function<std::vector<std::pair<EventCode, Json>>(const Names&)> moves;
};

Json Draw(int target, int deckIndex, int handUniqueId) {
  return JsonObject{{"deckIndex", deckIndex}, {"target", target}, {"handUniqueId", handUniqueId}};
}

// The opponent's 5/5 stands by a card in its hand; the player has a 1/1 and ten cards in the deck.
Position Board() {
  return {.mine = {.board = {Minion(1, 1)}}, .enemy = {.board = {Minion(5, 5)}, .hand = {Minion(2, 2)}}};
}

Position EmptyDeck() {
  Position position = Board();
  // Board leaves the deck unset and so gets ten cards; an empty list given here means no cards at
  // all.
  position.mine.deck = std::vector<Piece>{};
  return position;
}

const OutOfTurnMoves kMoves[] = {
    {"ACardPlayedFromItsHand", Board(),
     [](const Names& names) {
       return std::vector<std::pair<EventCode, Json>>{
           {EventCode::EvUseCard,
            JsonObject{{"pawnIndex", 0}, {"cardUniqueId", names.opponentsCard}, {"manaUsed", 0}}}};
     }},
    {"AnAttackOnTheChampion", Board(),
     [](const Names& names) {
       return std::vector<std::pair<EventCode, Json>>{
           {EventCode::EvPwnAtkChamp,
            JsonObject{{"attackerIndex", names.opponentsPawn}, {"mainAction", true}}}};
     }},
    {"AnAttackOnAMinion", Board(),
     [](const Names& names) {
       return std::vector<std::pair<EventCode, Json>>{
           {EventCode::EvPawnAttack, JsonObject{{"attackerIndex", names.opponentsPawn},
                                                {"targetIndex", names.playersPawn},
                                                {"mainAction", true}}}};
     }},
    {"ADrawForItself", Board(),
     [](const Names& names) {
       return std::vector<std::pair<EventCode, Json>>{{EventCode::EvDrawCard, Draw(names.opponent, 0, 40)}};
     }},
    {"ADrawForThePlayer", Board(),
     [](const Names& names) {
       return std::vector<std::pair<EventCode, Json>>{{EventCode::EvDrawCard, Draw(names.player, 0, 40)}};
     }},
    {"SixDrawsFromThePlayersEmptyDeck", EmptyDeck(),
     [](const Names& names) {
       // One draw repeated six times, each of which must be dropped and warned about by itself.
       return std::vector<std::pair<EventCode, Json>>(
           6, {EventCode::EvDrawCard, JsonObject{{"deckIndex", -1}, {"target", names.player}}});
     }},
};

class OutOfTurnMoveTest : public testing::TestWithParam<OutOfTurnMoves> {};
INSTANTIATE_TEST_SUITE_P(, OutOfTurnMoveTest, testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the side whose turn it is makes moves. What the opponent's game sends in the player's turn is dropped
// with a warning, and the player's turn goes on as if it had not come.
TEST_P(OutOfTurnMoveTest, AMoveOfTheOpponentsInThePlayersTurnIsDropped) {
  Duel duel(DuelForm::Online, GetParam().position);
  Client& player = duel.mine().client();
  const GameSceneMgr& match = *GameSceneMgr::instance;
  // The ids are read before the opponent's client becomes current, so they are those that the
  // player's game knows.
  const Names names{match.PlayerIdOf(Side::Mine), match.PlayerIdOf(Side::Enemy),
                    duel.enemy().card(0).uniqueId, duel.enemy().pawn(0).uniqueId,
                    duel.mine().pawn(0).uniqueId};
  const Json before = MatchState(Side::Mine);
  const size_t warnings = duel.world().warnings().size();

  const auto moves = GetParam().moves(names);
  // Called to make the opponent's client current, so that the events below are sent from its side.
  duel.enemy().client();
  for (const auto& [code, move] : moves) {
    Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(code),
                                       move.is_null() ? std::nullopt : std::optional(ToText(move)));
  }
  // Leaves time for the moves to arrive and, were they accepted, to show in the state compared
  // below.
  duel.world().Run(5);
  player.Use();
  EXPECT_EQ(DescribeDifference(before, MatchState(Side::Mine)), "");
  // The count must be exact: the six draws add 6 warnings, each other case 1.
  EXPECT_EQ(duel.world().warnings().size(), warnings + moves.size());
  EXPECT_THAT(duel.world().warnings(), Contains(HasSubstr("out of turn")));
  EXPECT_EQ(duel.table().Difference(), "");

  // The player's 1/1 takes 1 from the champion, from 20 to 19, and the turn must still be the
  // player's afterwards.
  duel.mine().Attack(0, duel.enemy().champion());
  EXPECT_EQ(duel.enemy().health(), 19);
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);
}

}  // namespace
}  // namespace gemward
