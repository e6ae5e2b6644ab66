/*
 * Sets up online duels, raises room events in one seat's name and checks what the other seat's
 * game makes of them. The content is written as JSON text by the small builders, and Forge sends
 * it straight to the room, past the sender's own input. The receiver's state, warnings and result
 * are then read. Instances and services belong to the client in use, so a seat's client has to be
 * chosen before they are read, and chosen again after steps that may have moved to another one.
 */
#include <gmock/gmock.h>

#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/online/match/event_code.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "net/memory_connector.h"
#include "net/message.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"
#include "support/match/match_state.h"

// A changed game sends, in its own turn, moves that its own input would never make. The honest game plays
// none of them: its match stays as it was, and ends as a win.
namespace gemward {
namespace {

using Result = GameSceneMgr::EndGameState;
using testing::HasSubstr;
using enum StatusType;

// Selects the seat's client before reading the shared instance. The reference stays with that
// seat's match, but a later read of the instance follows whichever client is then in use.
GameSceneMgr& MatchOf(const Seat& seat) {
  seat.client();
  return *GameSceneMgr::instance;
}

// The id is read from the seat's own game, where the seat is Side::Mine, so the same call works
// for both players.
int PlayerIdOf(const Seat& seat) { return MatchOf(seat).PlayerIdOf(Side::Mine); }

// What the sender's game raises in the room, past all that its own rules would ask.
void Forge(const Seat& sender, EventCode code, const std::string& content) {
  // Without this the event would go out through the room of whichever client was used last.
  sender.client();
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(code), content);
}

// The use of a spell's first skill as the sender's game writes it, with the amount that it says it paid.
std::string SpellUse(Duel& duel, int handIndex, int paid) {
  // The skill's own JSON is the base and the card's fields are added to it. The amount paid is a
  // parameter, apart from the card's cost, so a spell of cost 4 can claim to have been paid 0 or
  // 4.
  const Marked<Card> spell = duel.enemy().card(handIndex);
  JsonObject use = spell->myCardData->skillList.front()->ToJson();
  use.insert({{"ai", spell->myCardData->skillList.front()->actionInfo},
              {"cardId", spell->myCardData->cardId},
              {"isMine", true},
              {"fail", false},
              {"ci", spell.uniqueId},
              {"c", paid}});
  return ToText(use);
}

// The doubled braces come out of fmt as single ones. The main action flag is true for a pawn's own
// attack and false for one that claims to come from a skill.
std::string Attack(const Mark& attacker, const Mark& target, bool isMainAction = true) {
  return fmt::format(R"({{"attackerIndex": {}, "targetIndex": {}, "mainAction": {}}})", attacker.uniqueId,
                     target.uniqueId, isMainAction);
}

// There is no target index here: the event code it is sent with says that the champion is hit.
std::string AttackChampion(const Mark& attacker, bool isMainAction = true) {
  return fmt::format(R"({{"attackerIndex": {}, "mainAction": {}}})", attacker.uniqueId, isMainAction);
}

std::string PlayMinion(int cardUniqueId, int paid) {
  return fmt::format(R"({{"pawnIndex": 0, "cardUniqueId": {}, "manaUsed": {}}})", cardUniqueId, paid);
}

std::string Evolve(const Mark& pawn, const Mark& card, int paid) {
  return fmt::format(R"({{"pawnsId": [{}], "cId": {}, "mana": {}, "isEvolveSpecial": false}})", pawn.uniqueId,
                     card.uniqueId, paid);
}

// The owner is the sender, while the target is the receiver's id with a suffix: a receiver with id
// 7 would be written as 7_champ.
std::string ChampionSkillAtMyChampion(Duel& duel, int paid) {
  return fmt::format(R"({{"owner": {}, "c": {}, "t": ["{}_champ"]}})", PlayerIdOf(duel.enemy()), paid,
                     PlayerIdOf(duel.mine()));
}

const Piece kBlocker = Minion(1, 9).With(BlockBuff);
// The condition asks for Hp above 0, which a 1/1 meets. The evolve rows below are therefore
// refused for what was paid or for whose pawn it is, not for this condition.
const Piece kEvolve = Minion(6, 6).Cost(3).Skill(
    "{selectMethod: Choose, side: My, target: MinionOnly, targetCount: 1, action: Evolve,"
    " targetConditions: [{targetCompareParam: Hp, targetCompareOp: LargerThan, targetInfo: 0}]}");

// One row of the table: a starting position, what happens honestly in it, and the move to forge
// from there.
struct Forgery {
  const char* what;
  // Mine is the receiver and enemy is the sender, as in the duel itself.
  Position position;
  // The sender's honest moves of its turn, before the forged one.
  std::function<void(Duel&)> before;
  // Called after the honest moves, so the unique ids it looks up are those of the cards and pawns
  // as they then stand. It returns the event and its content and sends nothing itself.
  std::function<std::pair<EventCode, std::string>(Duel&)> forge;
};

TEST(ForgedMoveTest, AMoveThatTheReceiversRulesRefuseIsNotPlayedAndEndsTheMatchAsAWin) {
  using enum EventCode;
  const Forgery
      forgeries[] =
          {
              {"a 3/3 hits the champion past a Blocker",
               {.mine = {.board = {kBlocker}}, .enemy = {.board = {Minion(3, 3)}}},
               {},
               [](Duel& duel) { return std::pair(EvPwnAtkChamp, AttackChampion(duel.enemy().pawn(0))); }},
              {"the same pawn hits the champion a second time in one turn",
               {.enemy = {.board = {Minion(3, 3)}}},
               [](Duel& duel) { duel.enemy().Attack(0, duel.mine().champion()); },
               [](Duel& duel) { return std::pair(EvPwnAtkChamp, AttackChampion(duel.enemy().pawn(0))); }},
              {"a 3/3 that may not attack hits the champion",
               {.enemy = {.board = {Minion(3, 3).With(CannotAttack)}}},
               {},
               [](Duel& duel) { return std::pair(EvPwnAtkChamp, AttackChampion(duel.enemy().pawn(0))); }},
              {"a 3/3 hits a stealthed pawn",
               {.mine = {.board = {Minion(1, 9).With(Stealth)}}, .enemy = {.board = {Minion(3, 3)}}},
               {},
               [](Duel& duel) {
                 return std::pair(EvPawnAttack, Attack(duel.enemy().pawn(0), duel.mine().pawn(0)));
               }},
              {"a 3/3 hits the pawn beside a Blocker",
               {.mine = {.board = {kBlocker, Minion(1, 9)}}, .enemy = {.board = {Minion(3, 3)}}},
               {},
               [](Duel& duel) {
                 // Index 1 is the plain 1/9; the Blocker stands at index 0 and is what forbids the
                 // attack.
                 return std::pair(EvPawnAttack, Attack(duel.enemy().pawn(0), duel.mine().pawn(1)));
               }},
              {"a skill's attack that no skill made, past a Blocker",
               {.mine = {.board = {kBlocker}}, .enemy = {.board = {Minion(3, 3)}}},
               {},
               [](Duel& duel) {
                 // The same attack as in the first row, but marked as a skill's. The mark alone
                 // must not let it past the Blocker.
                 return std::pair(EvPwnAtkChamp,
                                  AttackChampion(duel.enemy().pawn(0), /*isMainAction=*/false));
               }},
              {"a second use of the champion skill in one turn, paid 0",
               {},
               [](Duel& duel) { duel.enemy().UseChampionSkill({duel.mine().champion()}); },
               [](Duel& duel) { return std::pair(EvChampUseSkill, ChampionSkillAtMyChampion(duel, 0)); }},
              {"the champion skill with too little mana, paid 0",
               {.enemy = {.mana = 1}},
               {},
               [](Duel& duel) { return std::pair(EvChampUseSkill, ChampionSkillAtMyChampion(duel, 0)); }},
              {"a cost-9 blue minion played with one red gem, paid 0",
               {.enemy = {.hand = {Minion(3, 3).Cost(9).Of(CardData::Nature::Blue)},
                          .mana = 1,
                          .gems = {"filler"}}},
               {},
               [](Duel& duel) { return std::pair(EvUseCard, PlayMinion(duel.enemy().card(0).uniqueId, 0)); }},
              {"a minion that is not in the hand",
               {},
               {},
               [](Duel&) { return std::pair(EvUseCard, PlayMinion(999, 0)); }},
              {"an affordable minion paid less than its cost",
               {.enemy = {.hand = {Minion(3, 3).Cost(3)}}},
               {},
               [](Duel& duel) { return std::pair(EvUseCard, PlayMinion(duel.enemy().card(0).uniqueId, 1)); }},
              {"an evolve paid 0",
               {.enemy = {.board = {Minion(1, 1)}, .hand = {kEvolve}}},
               {},
               [](Duel& duel) {
                 return std::pair(EvEvolvePawn, Evolve(duel.enemy().pawn(0), duel.enemy().card(0), 0));
               }},
              {"an evolve laid on the receiver's pawn",
               {.mine = {.board = {Minion(1, 1)}}, .enemy = {.board = {Minion(1, 1)}, .hand = {kEvolve}}},
               {},
               [](Duel& duel) {
                 // The amount is 3, which is the full cost of the card, so the payment is in order
                 // and the owner of the pawn is the one thing wrong.
                 return std::pair(EvEvolvePawn, Evolve(duel.mine().pawn(0), duel.enemy().card(0), 3));
               }},
              {"a spell paid 0",
               {.enemy = {.hand = {Spell("{action: Draw, actionInfo: 2, side: My}").Cost(4)}}},
               {},
               [](Duel& duel) { return std::pair(EvUseSkill, SpellUse(duel, 0, 0)); }},
              {"a spell beyond the usable mana, paid in full",
               {.enemy = {.hand = {Spell("{action: Draw, actionInfo: 2, side: My}").Cost(4)}, .mana = 3}},
               {},
               [](Duel& duel) { return std::pair(EvUseSkill, SpellUse(duel, 0, 4)); }},
              {"a second card into the mana zone in one turn",
               {.enemy = {.hand = {Minion(1, 1), Minion(2, 2)}}},
               [](Duel& duel) { duel.enemy().AddMana(0); },
               [](Duel& duel) {
                 // The first card has left the hand for the mana zone, so index 0 now names a
                 // different card, one that is really held.
                 return std::pair(EvAddMana,
                                  fmt::format(R"({{"cardUniqueId": {}}})", duel.enemy().card(0).uniqueId));
               }},
              {"an end of turn without its preparation",
               {.enemy = {.board = {Minion(1, 1).With(Stealth, {{"lifetime", 1}})}}},
               {},
               [](Duel&) { return std::pair(EvEndTurn, std::string("null")); }},
          };
  for (const Forgery& forgery : forgeries) {
    SCOPED_TRACE(forgery.what);
    Duel duel(DuelForm::Online, forgery.position);
    // Hands the turn to the sender, so that a move is not refused merely for coming out of turn.
    duel.mine().EndTurn();
    // Rows without honest moves leave this function empty, and calling an empty std::function
    // throws.
    if (forgery.before) forgery.before(duel);
    const auto [code, content] = forgery.forge(duel);
    // Building the forgery looked at the sender's cards, so the receiver's client is chosen again
    // before its state is described.
    duel.mine().client();
    // Taken after the honest moves, so their effects belong to the state that must be kept.
    const Json before = MatchState(Side::Mine);
    // Warnings that setting up the duel or the honest moves gave are left out by counting them
    // here and looking past that number later.
    const size_t warnings = duel.world().warnings().size();

    Forge(duel.enemy(), code, content);
    duel.world().Run(3);
    Client& receiver = duel.mine().client();
    // An empty description means no difference, and a failure prints what the forged move changed.
    EXPECT_EQ(DescribeDifference(before, MatchState(Side::Mine)), "");
    // A match that goes on has no final result and no result page to wait for, so the row ends
    // here and the next one still runs.
    if (!MatchOf(duel.mine()).HasEnded()) {
      ADD_FAILURE() << "The match goes on";
      continue;
    }
    EXPECT_EQ(MatchOf(duel.mine()).finalResult, Result::Win);
    // Copies the warnings from the remembered count onwards; with 2 before and 3 now, just the
    // last one is searched.
    EXPECT_THAT(std::vector(duel.world().warnings().begin() + static_cast<ptrdiff_t>(warnings),
                            duel.world().warnings().end()),
                testing::Contains(HasSubstr("against the rules")));
    // The win has to reach the player's screen as well as the match state.
    receiver.WaitFor("BattleResultPage");
  }
}

// The receiver spends what its own copy of the skill costs, whatever the use says was paid.
TEST(ForgedMoveTest, AChampionSkillCostsWhatTheReceiverHoldsItToCost) {
  Duel duel(DuelForm::Online, {});
  duel.mine().EndTurn();
  // Read before the event is sent, as the start from which the receiver's deduction is measured.
  const int mana = duel.enemy().mana();
  const int cost = ChampSkillManager::instance->skill(Side::Enemy).GetSkillCost();
  Forge(duel.enemy(), EventCode::EvChampUseSkill, ChampionSkillAtMyChampion(duel, 0));
  duel.world().Run(5);
  duel.mine().client();
  // The use said 0 was paid. Had the receiver believed it, the opponent's mana would still be at
  // its old count here.
  EXPECT_EQ(MatchOf(duel.mine()).info(Side::Enemy).GetUsableManaCount(), mana - cost);
  // The lost health shows that the skill was really played, and not just charged for.
  EXPECT_LT(duel.mine().health(), 20);
  EXPECT_FALSE(MatchOf(duel.mine()).HasEnded());
}

// An attack that a skill makes may go where the attacker could not go by itself: past a Blocker, and the
// turn it arrives.
TEST(ForgedMoveTest, ASkillsOwnAttackIsTakenWhereverItGoes) {
  // The hand holds a minion whose skill attacks the champion as it is played, with a Blocker on
  // the other side. Both rules that would stop an ordinary attack apply at once.
  Duel duel(DuelForm::Online,
            {.mine = {.board = {kBlocker}},
             .enemy = {.hand = {Minion(3, 3).Skill(
                           "{triggerType: CardPlay_ThatMinion, selectMethod: Self, action: RandomAttack,"
                           " actionInfo: hero}")}}});
  duel.mine().EndTurn();
  duel.enemy().Play(0);
  duel.Settle();
  // The full 3 attack came off 20 health; a hit taken by the Blocker would have left it at 20.
  EXPECT_EQ(duel.mine().health(), 17);
  EXPECT_FALSE(duel.table().HasEnded());
}

// A game that has rebuilt its match from the snapshot holds the opponent to the same rules: the skill that
// was used before the drop stays used for the turn.
TEST(ForgedMoveTest, AfterARecoveryTheOpponentsSkillStaysUsedForTheTurn) {
  Duel duel(DuelForm::Online, {});
  duel.mine().EndTurn();
  duel.enemy().UseChampionSkill({duel.mine().champion()});
  // Taken after the honest use, so it already includes that damage and a second use would lower it
  // further.
  const int health = duel.mine().health();
  duel.mine().client().connection().Drop(net::Endpoint::Rooms);
  // Waits first for the flag to fall and then for it to rise. It is still true just after the
  // drop, so waiting for true alone would end at once, before any recovery.
  for (const bool isRecovered : {false, true}) {
    duel.world().RunUntil(
        [&] {
          // The world moves between clients as it runs, so each check chooses the receiver's again
          // before reading its turn manager.
          duel.mine().client();
          return GameTurnMgr::instance->isRecovered == isRecovered;
        },
        isRecovered ? "the recovery" : "the drop");
  }
  duel.Settle();
  duel.mine().client();
  // Checks the rebuilt state itself before the forged use relies on it.
  EXPECT_TRUE(ChampSkillManager::instance->skill(Side::Enemy).usedThisTurn);

  Forge(duel.enemy(), EventCode::EvChampUseSkill, ChampionSkillAtMyChampion(duel, 0));
  duel.world().Run(3);
  EXPECT_EQ(duel.mine().health(), health);
  EXPECT_TRUE(MatchOf(duel.mine()).HasEnded());
  EXPECT_EQ(MatchOf(duel.mine()).finalResult, Result::Win);
}

// The opponent may concede for a player whose game is away from the match, and for nobody else.
TEST(ForgedMoveTest, AConcessionInThePlayersNameIsTakenOnlyWhileItsGameIsAway) {
  Duel duel(DuelForm::Online, {});
  // Names the receiver as the one who gives up, although the opponent sends it. The same text is
  // sent twice below, and what differs is where the receiver's game is.
  const std::string concession = fmt::format(R"({{"whoConceal": {}}})", PlayerIdOf(duel.mine()));
  const size_t warnings = duel.world().warnings().size();
  Forge(duel.enemy(), EventCode::EvConceal, concession);
  duel.world().Run(2);
  EXPECT_FALSE(MatchOf(duel.mine()).HasEnded());
  // An assertion that stops the test, because the next line reads the warning at this index, which
  // exists only if a new one came.
  ASSERT_GT(duel.world().warnings().size(), warnings);
  EXPECT_THAT(duel.world().warnings()[warnings], HasSubstr("concession in this player's name"));
  // The player can still end the turn, so the refused concession has not left the match stuck.
  duel.mine().EndTurn();
  EXPECT_FALSE(duel.table().HasEnded());

  // Back in the room, this player's game waits for a snapshot that it never gets.
  duel.mine().client().connection().Lose(
      [](net::Direction direction, net::Endpoint endpoint, const net::Message& message) {
        // Loses the request on its way to the server, so no snapshot comes back and the recovery
        // stays unfinished. Messages that do not contain this name still pass.
        return direction == net::Direction::ToServer && endpoint == net::Endpoint::Backend &&
               net::Encode(message).find("GetMatchSnapshot") != std::string::npos;
      });
  duel.mine().client().connection().Drop(net::Endpoint::Rooms);
  duel.world().RunUntil(
      [&] {
        duel.mine().client();
        // All three are needed: recovery not done, no longer disconnecting, and in the room again,
        // since outside it the concession could not arrive.
        return !GameTurnMgr::instance->isRecovered && !GameTurnMgr::instance->isDisconnecting &&
               Services::Get().rooms().isInRoom();
      },
      "the return to the room");
  Forge(duel.enemy(), EventCode::EvConceal, concession);
  duel.world().Run(2);
  // Now the concession counts, and the named player has lost.
  EXPECT_EQ(MatchOf(duel.mine()).finalResult, Result::Lose);
}

}  // namespace
}  // namespace gemward
