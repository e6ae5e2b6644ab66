#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "engine/core/random.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_bar.h"
#include "game/match/player_info.h"
#include "game/match/snapshot/match_snapshot.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_manager.h"
#include "game/skills/skill_texts.h"
#include "net/memory_connector.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"
#include "support/match/match_state.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// The minion with one more skill that it casts when it is summoned.
Piece OnPlay(Piece minion, std::string_view action, std::string_view info, const std::string& targets) {
  using namespace skill_texts;
  return minion.Skill(Do(action, info, targets + On("Summon_ThatMinion")));
}

// The seat's client has lost its state, as after a dropped connection, and asks the other for a snapshot.
void LoseStateAndAskForRecovery(const Seat& seat) {
  seat.client();
  Board::instance->RemoveAllPawn();
  GameSceneMgr::instance->hand(Side::Mine).RemoveAllCards();
  GameTurnMgr::instance->isRecovered = false;
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverStart));
}

// Counts on a client how often a player's ready flag goes up.
class ReadyFlags : public RoomListener {
 public:
  ReadyFlags(RoomClient& rooms, int playerId) : rooms_(rooms), key_(room_key::SnapshotReady(playerId)) {
    rooms.AddListener(*this);
  }
  ~ReadyFlags() override { rooms_.RemoveListener(*this); }

  void OnRoomPropertiesChanged(const net::Properties& changes) override {
    if (changes.Get<bool>(key_) == true) ++count;
  }

  int count = 0;

 private:
  RoomClient& rooms_;
  std::string key_;
};

class ReturningPlayerTest : public testing::TestWithParam<Side> {};
INSTANTIATE_TEST_SUITE_P(Seats, ReturningPlayerTest, testing::Values(Side::Mine, Side::Enemy),
                         [](const auto& info) { return IsMine(info.param) ? "TurnOwner" : "Waiting"; });

TEST_P(ReturningPlayerTest, AClientThatLostItsStateGetsTheMatchBackFromTheOthersSnapshot) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2), Minion(1, 4)}},
                               .enemy = {.board = {Minion(1, 1)}, .hand = {Minion(5, 5)}, .health = 15}});
  duel.mine().Play(0);
  duel.mine().Attack(0, duel.enemy().champion());
  const Seat& returning = IsMine(GetParam()) ? duel.mine() : duel.enemy();
  const Seat& connected = IsMine(GetParam()) ? duel.enemy() : duel.mine();

  LoseStateAndAskForRecovery(returning);
  connected.client().WaitFor("BlockPopup");
  duel.world().RunUntil([&] { return !connected.client().Shows("BlockPopup"); }, "the recovery");
  duel.Settle();
  for (const Seat* seat : {&returning, &connected}) {
    seat->client();
    EXPECT_TRUE(GameTurnMgr::instance->isRecovered);
  }
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2"));
  EXPECT_THAT(duel.mine().hand(), testing::SizeIs(1));
  EXPECT_EQ(duel.enemy().health(), 12);

  // The match goes on from there.
  duel.mine().Play(0);
  duel.mine().EndTurn();
  EXPECT_EQ(duel.table().SeatToAct(), Side::Enemy);
}

// The player whose turn it is rebuilds last. Until it has, its board stays shut behind the popup, though the
// other player has ended its part, and its first move is made on the board that the snapshot brings.
TEST(RecoveryTest, TheTurnOwnerCanActOnlyOnceItHasRebuiltItself) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2)}}});
  // The turn owner's own fetch of the snapshot comes back late.
  duel.mine().client().connection().SetDelay(std::chrono::seconds(1));
  duel.table().AllowForLatency(1);
  LoseStateAndAskForRecovery(duel.enemy());
  duel.world().RunUntil(
      [&] {
        duel.enemy().client();
        return GameTurnMgr::instance->isRecovered;
      },
      "the returning player's rebuild");
  duel.mine().client();
  ASSERT_FALSE(GameTurnMgr::instance->isRecovered);
  EXPECT_TRUE(duel.mine().client().Shows("BlockPopup"));
  EXPECT_EQ(duel.table().SeatToAct(), std::nullopt);

  duel.Settle();
  duel.mine().client();
  EXPECT_TRUE(GameTurnMgr::instance->isRecovered);
  duel.mine().Play(0);
  duel.mine().Attack(0, duel.enemy().champion());
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/3", "2/2"));
  EXPECT_EQ(duel.enemy().health(), 17);
}

// The turn that has just come round to the connected player shows its banner before the room holds it: the
// snapshot waits for the turn, or the other player would be sent back into the turn before as its own.
TEST(RecoveryTest, ARequestDuringTheTurnBannerRebuildsIntoTheTurnThatBegan) {
  Duel duel(DuelForm::Online, {.mine = {.hand = {Minion(2, 2)}}});
  duel.mine().EndTurn();
  duel.table().PlayerOf(Side::Enemy).EndTurn();
  duel.world().RunUntil(
      [&] {
        duel.mine().client();
        return GameSceneMgr::instance->GetRoundNum() > TurnExtension::GetRoundNum();
      },
      "the banner of the connected player's turn");
  LoseStateAndAskForRecovery(duel.enemy());
  duel.world().RunUntil([&] { return !duel.mine().client().Shows("BlockPopup"); }, "the recovery");
  duel.Settle();
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);
  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("2/2"));
}

// A save that went out before the request holds the match as it was then, and the one that the request asks
// for raises the flag itself.
TEST(RecoveryTest, ASaveThatWentOutBeforeTheRequestRaisesNoReadyFlag) {
  Duel duel(DuelForm::Online, {.mine = {.hand = {Minion(2, 2)}}});
  duel.mine().client().connection().SetDelay(std::chrono::seconds(1));
  duel.table().AllowForLatency(1);
  const int adaId = Services::Get().rooms().localPlayer().actorNumber;
  GameSceneMgr::instance->SetSnapShot(false);
  duel.enemy().client();
  const ReadyFlags flags(Services::Get().rooms(), adaId);
  LoseStateAndAskForRecovery(duel.enemy());
  duel.world().RunUntil([&] { return !duel.mine().client().Shows("BlockPopup"); }, "the recovery");
  duel.Settle();
  EXPECT_EQ(flags.count, 1);
  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("2/2"));
}

// The asker may rebuild from a snapshot that it finds saved already and end its part before the other
// client's snapshot is out, as when its request crossed a ready flag: the other client goes on with its
// match, and takes the moves that follow.
TEST(RecoveryTest, ARequestThatTheAskerEndsBeforeTheSnapshotIsOutLeavesTheMatchGoingOn) {
  Duel duel(DuelForm::Online,
            {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(2, 2)}}, .enemy = {.board = {Minion(1, 1)}}});
  duel.mine().client();
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverStart));
  GameTurnMgr::instance->SendActionImmediately(EventCode::EvEnemyRecoverEnd);
  duel.Settle();
  for (const Seat* seat : {&duel.mine(), &duel.enemy()}) {
    EXPECT_FALSE(seat->client().Shows("BlockPopup"));
    EXPECT_TRUE(GameTurnMgr::instance->isRecovered);
  }
  duel.mine().Play(0);
  duel.mine().Attack(0, duel.enemy().pawn(0));
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/2", "2/2"));
  EXPECT_THAT(duel.enemy().row(), testing::IsEmpty());
}

// A client whose match waits to be replaced sends no counted move, as one that an action under way makes
// after a reconnection: reaching the other client once that client has rebuilt, it would be applied there
// over the snapshot, and nowhere else.
TEST(RecoveryTest, AMoveMadeWhileWaitingForTheSnapshotIsNotSent) {
  Duel duel(DuelForm::Online, {.mine = {.hand = {Minion(2, 2)}}});
  duel.mine().client().connection().SetDelay(std::chrono::seconds(1));
  duel.table().AllowForLatency(1);
  const int cardUniqueId = duel.mine().card(0)->cardUniqueId();
  GameTurnMgr& turns = *GameTurnMgr::instance;
  turns.isRecovered = false;
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverStart));
  duel.world().Run(0.5);
  duel.mine().client();
  turns.SendActionImmediately(EventCode::EvUseCard,
                              JsonObject{{"pawnIndex", 0}, {"cardUniqueId", cardUniqueId}, {"manaUsed", 0}});
  duel.world().RunUntil([&] { return !duel.enemy().client().Shows("BlockPopup"); }, "the recovery");
  duel.Settle();
  EXPECT_TRUE(duel.mine().row().empty());
  EXPECT_THAT(duel.mine().hand(), testing::SizeIs(1));
}

TEST(RecoveryTest, AurasOutliveARecoveryAndStillLeaveWithTheirGiver) {
  using namespace skill_texts;
  Piece lord = OnPlay(OnPlay(Minion(0, 5), "SustainBuffAll", "1,1", kFriends), "SustainSkillBuffAll",
                      "Assassin", kFriends);
  lord = OnPlay(lord, "SustainCardBuffAll", "1,0,0", kMyHand);
  const Piece banish =
      Spell(Do("Draw", "1")).Skill(Do("ReturnToDeck", "", Select("Rightmost", "My", "MinionOnly")));
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(1, 1).With(StatusType::Breaker)},
                                        .hand = {lord, banish, Minion(1, 1)}}});
  duel.mine().Play(0);
  LoseStateAndAskForRecovery(duel.enemy());
  duel.world().RunUntil([&] { return !duel.mine().client().Shows("BlockPopup"); }, "the recovery");
  duel.Settle();
  EXPECT_THAT(duel.mine().row(), ElementsAre("2/2", "0/5"));
  EXPECT_EQ(duel.mine().pawn(0)->GetStatusList().size(), 3);
  EXPECT_EQ(duel.mine().card(1)->cardStatusList.size(), 1);

  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("1/1"));
  EXPECT_EQ(duel.mine().pawn(0)->GetStatusList().size(), 1);
  EXPECT_TRUE(duel.mine().card(0)->cardStatusList.empty());
}

// Gives each side a value that the opening lacks in every field that the snapshot holds, and takes the
// record.
JsonObject TakeAfterEverythingChanged() {
  GameSceneMgr& match = *GameSceneMgr::instance;
  int value = 2;
  for (const Side side : kSides) {
    PlayerInfo& info = match.info(side);
    info.SetFatigueCount(value++);
    info.SetCoinAmount(value++);
    Champion& champion = match.champion(side);
    champion.SetOriginalMaxHp(30);
    champion.SetMaxHealth(28);
    champion.SetCurrentHp(value++);
    champion.SetOriginalAtk(1);
    champion.SetAtk(value++);
    champion.AddStatus(
        Status::Create(StatusType::Elusive, SkillManager::instance->TakeStatusSourceId(), nullptr, {}));
    ChampSkill& skill = ChampSkillManager::instance->skill(side);
    skill.manaCostOffset = -1;
    skill.usedThisTurn = true;
    match.deck(side).SetCurrentDeck({"filler_Blue", "filler", "filler_Green"}, 1, 2);
    info.SetDeckCardCount(3);
    info.SetShieldCardIdList({"filler_Violet"});
    info.SetGraveyardIdList({"filler_Green", "filler"});
    info.SetOutOfGameIdList({"filler_White"});
    info.AddMaxAndUsableManaCount(*CardDataManager::instance->GetCardDataById("filler_Green"), true, false);
    info.manaBar->SetManaNature(0, CardData::Nature::Violet);
    info.UseMana(2);
    for (const Ref<Card>& card : match.hand(side).cards()) {
      card->origCardManaVal = value++;
      card->origCardHPVal = value++;
      card->origCardAtkVal = value++;
      card->cardHPVal = value++;
      card->cardAtkVal = value++;
      card->cardManaVal = value++;
      card->SetHasShieldTrigger(SkillData::ShieldTriggerType::Normal);
      card->isShieldExplode = true;
      card->SetInsightVal(value++);
    }
    for (const Ref<Pawn>& pawn : Board::instance->GetPawns(side)) {
      pawn->SetActionPoint(value++);
      pawn->SetEvolveCounter(value++);
      pawn->SetAttacked(true);
      pawn->attackedCounter = value++;
      pawn->attackedChampionCounter = value++;
      pawn->SetInsightVal(value++);
      pawn->SetDeathCount(value++);
      // A guard that has blocked as often as it may is down.
      if (!pawn->GetIsBlocking()) pawn->SetBlockCount(value++);
    }
  }
  match.canAddMana = !match.canAddMana;
  return MatchSnapshot::Take();
}

// Whatever the snapshot writes, it reads back: a match restored from it over another is the match it was
// taken from, and writes the same record again.
TEST(RecoveryTest, ASnapshotBringsBackAllThatItHolds) {
  using namespace skill_texts;
  Piece lord = OnPlay(OnPlay(Minion(0, 5), "SustainSkillBuffAll", "Assassin", kFriends), "SustainBuffAll",
                      "1,1", kMyHero);
  lord = OnPlay(lord, "SustainCardBuffAll", "1,0,0", kMyHand);
  const Piece echo = Minion(2, 2).Skill(Do("DealXDmg", "1", kFoes + On("DeathEcho")));
  Duel duel(
      DuelForm::Online,
      {.mine = {.board = {Minion(1, 1).With(StatusType::Breaker), echo.With(StatusType::BlockBuff)},
                .hand = {lord, Minion(1, 1), Minion(2, 2).Of(CardData::Nature::Blue)},
                .shields = 2},
       .enemy = {
           .board = {Minion(3, 1).With(StatusType::Charge)}, .hand = {lord, Minion(5, 5)}, .shields = 3}});
  duel.mine().client();
  const Json opening = MatchSnapshot::Take();
  duel.mine().Play(0);
  duel.mine().Attack(0, duel.enemy().champion());
  duel.mine().EndTurn();
  duel.enemy().Play(0);
  duel.mine().client();
  const Json taken = TakeAfterEverythingChanged();
  const Json before = MatchState(Side::Mine);

  // The test changes all that the in-game rebuild reads.
  std::vector<std::string> unchanged;
  for (const auto& [key, value] : JsonView(taken).Entries()) {
    if (JsonView(opening)[key].json() == value.json()) unchanged.emplace_back(key);
  }
  EXPECT_THAT(unchanged, ElementsAre("firstPlayerId", "publicCoinAmount", "mode", "startTime"));

  ASSERT_TRUE(MatchSnapshot::RestoreInGame(opening));
  ASSERT_TRUE(MatchSnapshot::RestoreInGame(taken));
  EXPECT_EQ(DescribeDifference(taken, MatchSnapshot::Take()), "");
  EXPECT_EQ(DescribeDifference(before, MatchState(Side::Mine)), "");
}

// One field of one entry of a hand, a row or a champion record.
Json MutantField(Random& random, const JsonObject& record) {
  static const char* const kFields[] = {"",
                                        "-1",
                                        "2147483647",
                                        "x",
                                        "True",
                                        "False,c9,p",
                                        "p-1,c,c0",
                                        "statusType=Nope",
                                        "statusType=Breaker;sourceId=x;lifetime=",
                                        "1!2!99"};
  JsonObject mutant = record;
  auto entry = mutant.begin() + random.Range(0, static_cast<int>(mutant.size()));
  const std::string field = kFields[random.Range(0, static_cast<int>(std::size(kFields)))];
  if (!entry->value().is_string()) {
    entry->value() = field;
    return mutant;
  }
  std::vector<std::string> fields;
  const std::string text(entry->value().as_string());
  for (size_t begin = 0; begin <= text.size();) {
    const size_t end = std::min(text.find('|', begin), text.size());
    fields.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  fields[random.Range(0, static_cast<int>(fields.size()))] = field;
  entry->value() = fmt::format("{}", fmt::join(fields, "|"));
  return mutant;
}

// What a mutated record may hold in place of a value.
Json Mutant(Random& random, const Json& value) {
  if (value.is_object() && !value.as_object().empty() && random.Range(0, 2) == 0)
    return MutantField(random, value.as_object());
  const std::string text = value.is_string() ? std::string(value.as_string()) : std::string();
  switch (random.Range(0, 9)) {
    case 0: return nullptr;
    case 1: return 99999;
    case 2: return -7;
    case 3: return "x|y,,z!!|";
    case 4: return Json(std::string_view(text).substr(0, text.size() / 2));
    case 5: return Json(std::string_view(text + "|" + text));
    case 6: return JsonArray{1, "a"};
    case 7: return JsonObject{{"filler|5", "1|2|3"}, {"nothing|x", 4}};
    default: return text.empty() ? Json("") : Json(std::string(text.rbegin(), text.rend()));
  }
}

TEST(RecoveryTest, AMutatedSnapshotIsReadWithoutHarm) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(3, 3).With(StatusType::Breaker), Minion(1, 2)},
                                        .hand = {Minion(2, 2), Minion(1, 4)},
                                        .graveyard = {Camp::kFiller},
                                        .shields = 2},
                               .enemy = {.board = {Minion(1, 1)}, .hand = {Minion(5, 5)}, .shields = 3}});
  duel.mine().client();
  const JsonObject snapshot = MatchSnapshot::Take();
  Random random(11);
  for (int round = 0; round < 150; ++round) {
    JsonObject mutant = snapshot;
    for (int i = random.Range(1, 4); i > 0; --i) {
      auto entry = mutant.begin() + random.Range(0, static_cast<int>(mutant.size()));
      if (random.Range(0, 4) == 0) {
        mutant.erase(entry);
      } else {
        entry->value() = Mutant(random, entry->value());
      }
    }
    const Json record = mutant;
    duel.mine().client();
    EXPECT_TRUE(MatchSnapshot::RestoreInGame(record)) << ToText(record);
    duel.world().Step();
  }
  const Json array = JsonArray{snapshot};
  EXPECT_FALSE(MatchSnapshot::RestoreInGame(array));

  // The sound record brings the match back.
  const Json sound = snapshot;
  duel.mine().client();
  EXPECT_TRUE(MatchSnapshot::RestoreInGame(sound));
  duel.world().Run(1);
  EXPECT_EQ(duel.table().Difference(), "");
}

// A card that this game does not know is left out of its zone, and a counter that no match reaches keeps its
// value: either would stop the match later, when a move names that card or the counter runs over.
TEST(RecoveryTest, WhatASnapshotNamesWronglyIsSkippedAndTheRestIsTaken) {
  Duel duel(DuelForm::Online, {.mine = {.graveyard = {Camp::kFiller}, .shields = 2}});
  duel.mine().client();
  const Json sound = MatchSnapshot::Take();
  const auto mine = [](std::string_view key) {
    return fmt::format("{}_{}", GameSceneMgr::instance->PlayerIdOf(Side::Mine), key);
  };
  const struct {
    std::string key;
    Json mutant;
    Json taken;
  } cases[] = {
      {mine("shieldList"), "filler,nothing,filler", "filler,filler"},
      {mine("graveyardList"), "nothing,filler", "filler"},
      {mine("outOfGameList"), "filler,nothing", "filler"},
      {mine("deckList"), "nothing,filler", "filler"},
      {mine("fatigueCount"), 2'147'483'647, JsonView(sound)[mine("fatigueCount")].json()},
      {mine("coinAmount"), -4, JsonView(sound)[mine("coinAmount")].json()},
      {"nextHandCardId", 2'147'483'647, JsonView(sound)["nextHandCardId"].json()},
      {"nextPawnId", 0, JsonView(sound)["nextPawnId"].json()},
      {"statusSourceId", "7", JsonView(sound)["statusSourceId"].json()},
  };
  for (const auto& [key, mutant, taken] : cases) {
    Json record = sound;
    record.as_object()[key] = mutant;
    ASSERT_TRUE(MatchSnapshot::RestoreInGame(record));
    EXPECT_EQ(MatchSnapshot::Take()[key], taken) << key;
  }
}

TEST(RecoveryTest, AFailedSaveIsTriedAgainAfterAPauseAndNoMoreOnceTheRoomIsLeft) {
  Duel duel(DuelForm::Online, {.mine = {.hand = {Minion(2, 2)}}});
  // The waiting client's requests reach no backend.
  duel.enemy().client().connection().Lose(
      [](net::Direction direction, net::Endpoint endpoint, const net::Message&) {
        return direction == net::Direction::ToServer && endpoint == net::Endpoint::Backend;
      });
  const auto failures = [&] {
    return std::ranges::count_if(duel.world().warnings(), [](const std::string& line) {
      return line.find("OnSaveMatchSnapshotFinished Failed") != std::string::npos;
    });
  };
  duel.mine().Play(0);
  duel.world().Run(60);
  const auto whileInRoom = failures();
  EXPECT_GE(whileInRoom, 2);
  EXPECT_LE(whileInRoom, 6);

  duel.enemy().client();
  Services::Get().rooms().LeaveRoom();
  duel.world().Run(30);
  EXPECT_LE(failures(), whileInRoom + 1);
}

TEST(RecoveryTest, ARoutineSaveIsNotRepeatedOnceTheClientHasLostItsState) {
  Duel duel(DuelForm::Online, {.mine = {.hand = {Minion(2, 2)}}});
  // The waiting client's saves reach the backend, but their replies do not come back.
  duel.enemy().client().connection().Lose(
      [](net::Direction direction, net::Endpoint endpoint, const net::Message&) {
        return direction == net::Direction::ToClient && endpoint == net::Endpoint::Backend;
      });
  const auto failures = [&] {
    return std::ranges::count_if(duel.world().warnings(), [](const std::string& line) {
      return line.find("OnSaveMatchSnapshotFinished Failed") != std::string::npos;
    });
  };
  duel.mine().Play(0);
  duel.world().RunUntil([&] { return failures() > 0; }, "a failed save");
  // As after a dropped connection: a repeat would put this stale match over the snapshot of a recovery.
  duel.enemy().client();
  GameTurnMgr::instance->isRecovered = false;
  duel.world().Run(30);
  EXPECT_EQ(failures(), 1);
}

}  // namespace
}  // namespace gemward
