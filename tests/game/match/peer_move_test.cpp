/*
 * Sends room events by hand, as a faulty or foreign client might, and checks that the receiving
 * clients keep to the match. Moves are turned down for their content, for their sender, or because
 * the receiver has already counted them as applied. The checks rely on warnings, on the count of
 * moves and on the state of both clients, and on genuine moves still going through.
 */
#include <gmock/gmock.h>

#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/game_turn_mgr.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// Raises the event straight from the sender's room connection, with the content passed on as it
// is, so it can be malformed or out of turn.
void Forge(const Seat& sender, EventCode code, const std::string& content) {
  sender.client();
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(code), content);
}

TEST(PeerMoveTest, AMoveThatMakesNoSenseChangesNothingAndTheReplayGoesOn) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2)}},
                               .enemy = {.board = {Minion(1, 1), Minion(1, 1)}}});
  const int myPawn = duel.mine().pawn(0).uniqueId;
  using enum EventCode;
  // The main moves are held to the rules, and one that breaks them ends the match (ForgedMoveTest).
  const std::pair<EventCode, std::string> moves[] = {
      {EvUseCard, "{not json"},
      {EvUseSkill, R"({"a": 9999, "ci": -1, "c": 3})"},
      {EvAddSkillTrigger, fmt::format(R"({{"pawnUniqueId": {}, "cardId": "none"}})", myPawn)},
      {EvWhoPlayFirst, R"({"playerId": 2})"},
      {EvConceal, R"({"whoConceal": 77})"},
      {EvOpenManazone, "{}"},
      {static_cast<EventCode>(200), "{}"},
  };
  for (const auto& [code, content] : moves) {
    // Counted afresh for each move. Exactly one more warning shows that the move arrived and was
    // turned down, not that it got lost on the way.
    const size_t warnings = duel.world().warnings().size();
    Forge(duel.mine(), code, content);
    duel.world().Run(0.5);
    EXPECT_EQ(duel.world().warnings().size(), warnings + 1) << content;
    EXPECT_EQ(duel.table().Difference(), "") << content;
  }

  // A genuine move after all the bad ones: the replay has not stalled on any of them.
  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2"));
}

TEST(PeerMoveTest, OnlyItsOwnerCanEndATurn) {
  Duel duel(DuelForm::Online, {});
  Forge(duel.enemy(), EventCode::EvPrepareEndTurn, "{}");
  Forge(duel.enemy(), EventCode::EvEndTurn, "{}");
  // There is no event to wait for when nothing should happen, so the test just gives the forged
  // moves time to arrive.
  duel.world().Run(5);
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);
}

TEST(PeerMoveTest, MovesThatWereAppliedBeforeAReconnectionAreDropped) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}}});
  const std::string attack =
      fmt::format(R"({{"attackerIndex": {}, "mainAction": true}})", duel.mine().pawn(0).uniqueId);
  duel.enemy().client();
  // Sets the enemy's client up as one that has already applied two moves and now hears the events
  // from the start.
  GameTurnMgr::instance->SetActionCount(2, true);
  GameTurnMgr::instance->SetActionCount(0, false);
  for (int i = 0; i < 3; ++i) Forge(duel.mine(), EventCode::EvPwnAtkChamp, attack);
  duel.world().Run(5);

  duel.enemy().client();
  // On the enemy's client Side::Mine is its own champion. Of three attacks for 3 the first two are
  // dropped, so 20 falls to 17; all three would leave 11.
  EXPECT_EQ(GameSceneMgr::instance->champion(Side::Mine).GetHp(), 17);
}

// Someone in the room who is not in the match can neither act in it nor move its count of moves on.
TEST(PeerMoveTest, AMoveFromSomeoneElseInTheRoomIsDroppedUncounted) {
  // The third place leaves room for the stranger to join.
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}}, .roomPlaces = 3});
  const std::string attack = fmt::format(R"({{"attackerIndex": {}}})", duel.mine().pawn(0).uniqueId);
  const auto counts = [&duel] {
    std::vector<int> counts;
    for (Client* client : duel.table().clients())
      counts.push_back((client->Use(), GameTurnMgr::instance->GetActionCount()));
    return counts;
  };
  const std::vector<int> before = counts();

  Client& stranger = duel.world().AddClient({.launch = false});
  SignInDirectly(stranger, "Cy");
  RoomClient& rooms = Services::Get().rooms();
  rooms.Connect(std::to_string(GameConfigData::Get().currentGameVersion));
  duel.world().RunUntil([&rooms] { return rooms.isConnected(); }, "the rooms");
  rooms.JoinLobby("GameLobby");
  rooms.JoinRandomRoom("C0 = 0", 3);
  duel.world().RunUntil([&rooms] { return rooms.isInRoom(); }, "the room");
  const size_t warnings = duel.world().warnings().size();
  for (const EventCode code : {EventCode::EvPwnAtkChamp, EventCode::EvPrepareEndTurn, EventCode::EvEndTurn}) {
    stranger.Use();
    rooms.RaiseEvent(static_cast<uint8_t>(code), code == EventCode::EvPwnAtkChamp ? attack : "{}");
  }
  duel.world().Run(2);
  // Three events, each turned down with a warning by both players' clients, make six.
  EXPECT_EQ(duel.world().warnings().size(), warnings + 6);
  // Had a foreign event been counted, the players' counts would have moved on without a move of
  // theirs.
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(duel.enemy().health(), 20);
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);

  // The players' own moves go on being taken.
  duel.mine().Attack(0, duel.enemy().champion());
  EXPECT_EQ(duel.enemy().health(), 17);
  EXPECT_NE(counts(), before);
}

}  // namespace
}  // namespace gemward
