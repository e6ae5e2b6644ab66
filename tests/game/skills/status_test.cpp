/*
 * Checks statuses as text records and as effects on pawns. Records are compared whole, so field
 * order and spelling count. The duels give a pawn new statuses through AddStatus, which applies
 * their effects, and saved ones through AddStatusForRecover, which leaves the stats alone.
 */
#include "game/skills/statuses/status.h"

#include "game/board/board.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using enum StatusType;

TEST(StatusTest, ARecordReadsBackAsItWasWritten) {
  EXPECT_EQ(Status::Create(BlockBuff, 12)->ToRecord(),
            "statusType=BlockBuff;sourceId=12;isEffectOverTime=False;lifetime=-1;blockerValue=1");
  for (const char* record : {
           "statusType=LightSeal;sourceId=3;isEffectOverTime=True;lifetime=2;stackCounter=2",
           "statusType=BuffMaxHealthAtk;sourceId=4;isEffectOverTime=False;lifetime=1;buffHealthVal=-2;"
           "buffAtkVal=5",
           "statusType=Charge;sourceId=5;isEffectOverTime=False;lifetime=1",
       }) {
    EXPECT_EQ(Status::FromRecord(record).value()->ToRecord(), record);
  }
  // No attack is given, so the record states it as 0.
  const std::string card = CardStatus::Create(31, nullptr, {{"hp", 1}, {"mana", -1}})->ToRecord();
  EXPECT_EQ(card,
            "cardStatusType=BuffValue;sourceId=31;isEffectOverTime=False;lifetime=-1;"
            "buffHealthVal=1;buffAtkVal=0;buffManaVal=-1");
  EXPECT_EQ(CardStatus::FromRecord(card).value()->ToRecord(), card);
}

TEST(StatusTest, AMalformedRecordFailsAndAnUnusedTypeIsSkipped) {
  const LogCapture quiet([](LogLevel level, std::string_view) { EXPECT_EQ(level, LogLevel::Warning); });
  // A record needs the exact type name, so Dash fails here although NameToStatus below maps it to
  // Charge. A trailing letter in a number, 0 in place of False and a repeated key fail too.
  for (const char* record : {
           "",
           "statusType=Dash;sourceId=1;isEffectOverTime=False;lifetime=1",
           "statusType=Gut;sourceId=1;isEffectOverTime=False;lifetime=1",
           "statusType=Rush;sourceId=1x;isEffectOverTime=False;lifetime=1",
           "statusType=Rush;sourceId=1;isEffectOverTime=0;lifetime=1",
           "statusType=Rush;sourceId=1;sourceId=2;isEffectOverTime=False;lifetime=1",
       }) {
    EXPECT_FALSE(Status::FromRecord(record)) << record;
  }
  // An unused type is read with success but yields a null pointer, so the result and the pointer
  // need separate checks.
  EXPECT_EQ(Status::FromRecord("statusType=Poison;sourceId=1;isEffectOverTime=False;lifetime=1"),
            StatusPtr());
  EXPECT_EQ(Status::NameToStatus("Dash"), Charge);
  EXPECT_EQ(Status::NameToStatus(""), None);
}

TEST(StatusTest, ABuffEndsAtItsTurnEndAndTakesAlongWhatCameWithIt) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Minion(1, 5).Damaged(2), Minion(1, 5).Damaged(2)}}});
  const auto buffed = duel.mine().pawn(0);
  const auto widened = duel.mine().pawn(1);
  buffed->AddStatus(Status::Create(BuffHealthAtk, 50, nullptr, {{"hp", 3}, {"atk", -2}, {"lifetime", 2}}));
  // Has no lifetime of its own; it shares source 50 with the buff above and so ends with it.
  buffed->AddStatus(Status::Create(Elusive, 50));
  widened->AddStatus(Status::Create(BuffMaxHealthAtk, 51, nullptr, {{"hp", 3}}));
  duel.mine().EndTurn();
  // At 3 health after the damage, the first pawn gains 3 and loses 2 attack, which may go below
  // zero. The second gains only maximum health.
  EXPECT_EQ(duel.mine().row(), (Seat::Ids{"-1/6", "1/3"}));
  duel.enemy().EndTurn();
  // Lifetime 2 runs out at the second turn end. Health falls from 6 to the maximum of 5, not back
  // to 3.
  EXPECT_EQ(duel.mine().row(), (Seat::Ids{"1/5", "1/3"}));
  EXPECT_FALSE(buffed->GetHasElusive());
  EXPECT_EQ(widened->GetMaxHp(), 8);
}

TEST(StatusTest, ALightSealLastsPastThePawnsNextChanceToAct) {
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.board = {Minion(1, 1), Minion(1, 1)}}, .enemy = {.board = {Minion(1, 1)}}});
  duel.mine().Attack(1, duel.enemy().champion());
  std::vector<int> lifetimes;
  for (const Ref<Pawn>& pawn : Board::instance->GetAllPawns()) {
    // No lifetime is given, so it comes from the pawn's state: 1 for the pawn that can still act
    // this turn, 3 for the one that has attacked and for the enemy's.
    pawn->AddStatus(Status::Create(LightSeal, 50, nullptr, {{"stackCounter", 1}}));
    lifetimes.push_back(pawn->GetStatusList().back()->lifetime);
  }
  EXPECT_EQ(lifetimes, (std::vector{1, 3, 3}));
}

TEST(StatusTest, RestoringChangesNeitherLifetimesNorStats) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Minion(4, 4), Minion(1, 1)}}});
  const auto pawn = duel.mine().pawn(0);
  for (const std::string record : {
           "statusType=LightSeal;sourceId=7;isEffectOverTime=False;lifetime=2;stackCounter=1",
           "statusType=BuffHealthAtk;source=2;sourceId=8;isEffectOverTime=False;lifetime=-1;buffHealthVal=1;"
           "buffAtkVal=1",
           "statusType=BlockBuff;sourceId=9;isEffectOverTime=False;lifetime=-1;blockerValue=-1",
       }) {
    pawn->AddStatusForRecover(Status::FromRecord(record).value());
    EXPECT_EQ(pawn->GetStatusList().back()->ToRecord(), record);
  }
  // The restored 1/1 buff adds nothing, as the stats are taken to include it already.
  EXPECT_EQ(duel.mine().row()[0], "4/4");
  EXPECT_EQ(Board::instance->GetBlockers(Side::Mine).size(), 1);
}

}  // namespace
}  // namespace gemward
