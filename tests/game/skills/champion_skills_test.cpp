/*
 * Runs champion skills in simulated matches and checks what a use does to rows, hands, decks,
 * health and mana. With gives the two seats different champions, GiveSkill replaces one champion's
 * skill on every client, and the seat then uses it through the duel's helpers. The match managers
 * are reached through static instances, so Client::Use or Seat::client has to come first to choose
 * whose match is read. Two tables cover the skills with and without something to act on; the
 * single tests cover charging, choosing, winning and events between online clients.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <set>

#include "engine/assets/asset_types.h"
#include "engine/assets/binder.h"
#include "engine/assets/registered_types.h"
#include "engine/motion/particle_system.h"
#include "game/board/board.h"
#include "game/cards/panels/card_row.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/champions/champion_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/champions/champion_skills.h"
#include "game/skills/skill_texts.h"
#include "game/skills/statuses/card_status.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using namespace skill_texts;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Pieces = std::vector<Piece>;
using Ids = std::vector<std::string>;

// The champion of `mine` in these positions, and the other one; each has a skill of its own.
constexpr char kMyChampion[] = "champ_0";  // whose skill costs 2
// Must differ from the first: GiveSkill stores the skill under the champion's id, so two seats
// with one champion would share it.
constexpr char kOtherChampion[] = "champ_5";

// Keeps the JSON in the same object as the root that is set from it, so that both last as long as
// the shared pointer held by the clients' champion data.
struct OwnedTemplate : TemplateInfo {
  Json json;
};

// Gives the seat's champion, on every client, a skill of that kind: "DealDamgeSkill", {"dealCount": 3}.
void GiveSkill(Duel& duel, Side seat, const std::string& kind, const std::string& fields = "{}") {
  const auto skill = std::make_shared<OwnedTemplate>();
  // For "DealDamgeSkill" and {"dealCount": 3} this gives {"name": "test_skill", "components":
  // {"DealDamgeSkill": {"dealCount": 3}}}. Fields that are left out keep the skill's defaults, and
  // text that does not parse ends the test at value().
  skill->json =
      JsonObject{{"name", "test_skill"}, {"components", JsonObject{{kind, ParseJson(fields).value()}}}};
  // Comes after the JSON is complete, since the root is taken from it.
  skill->root = skill->json;
  for (Client* client : duel.table().clients()) {
    client->Use();
    GameSceneMgr& match = *GameSceneMgr::instance;
    // A seat may be a different side on each client, so the side is worked out anew for each
    // before the champion's id is read.
    const std::string id = match.champion(duel.table().SideOn(*client, seat)).GetChampData()->id;
    match.ChampionVisualDict.at(id).championSkillObj = skill;
    // Has to follow the change to the dictionary, which is where the new skill is put.
    ChampSkillManager::instance->SetupChampSkill();
  }
  duel.Settle();
}

// The seat's skill as its own client has it.
template <class T>
T& SkillOf(Seat& seat) {
  // Called for its effect: it makes the seat's client the current one before the instance is read.
  seat.client();
  // Throws if the skill is of another kind. A base type will do for a derived skill, so
  // PriestSkill also serves for PriestDestroyPawnSkill and ChampSkill for any of them.
  return dynamic_cast<T&>(ChampSkillManager::instance->skill(seat.side()));
}

// The skill of the seat, on each client.
template <class T>
std::vector<T*> SkillsOf(Duel& duel, Side seat) {
  // Each client has a skill object of its own, so a test that goes through this list sees whether
  // the clients agree.
  std::vector<T*> skills;
  for (Client* client : duel.table().clients()) {
    client->Use();
    skills.push_back(
        &dynamic_cast<T&>(ChampSkillManager::instance->skill(duel.table().SideOn(*client, seat))));
  }
  return skills;
}

// Works on its own copy and overwrites both champions, so a case describes just the zones and mana
// it cares about.
Position With(Position position) {
  position.mine.champion = kMyChampion;
  position.enemy.champion = kOtherChampion;
  return position;
}

// Puts the match, on every client, in a mode that pays silver coins or in one that does not, and gives the
// seat that many.
void SetCoins(Duel& duel, Side seat, int coins, bool paysCoins = true) {
  using GameMode = GameRoomManager::GameMode;
  const bool isOnline = duel.form() == DuelForm::Online;
  for (Client* client : duel.table().clients()) {
    client->Use();
    // Online, Casual pays and FriendMatch does not; in the other forms SinglePlay pays and
    // Training does not.
    GameRoomManager::instance->roomGameMode = paysCoins ? (isOnline ? GameMode::Casual : GameMode::SinglePlay)
                                              : isOnline ? GameMode::FriendMatch
                                                         : GameMode::Training;
    // In a mode that pays no coins the amount reads back as 0 whatever is set here, as the
    // Hunter's test expects.
    GameSceneMgr::instance->info(duel.table().SideOn(*client, seat)).SetCoinAmount(coins);
  }
}

// The person picks the card at `pick` of those the Prophet shows; the computer picks by itself.
void UseProphet(Duel& duel, int pick) {
  Client& client = duel.mine().client();
  // Goes through the table's player and not through the seat, because the test has to act in the
  // middle of the use.
  duel.table().PlayerOf(Side::Mine).UseChampionSkill({});
  if (duel.form() != DuelForm::AsBot) {
    // Chooses the person's client on each call, since the wait below asks again and again while
    // the world runs.
    const auto picker = [&client] { return client.Use(), GameSceneMgr::instance->selectCardPanel; };
    // Waits for the selecting state and for the button as well, so that the taps do not come
    // before the panel can take them.
    duel.world().RunUntil(
        [&] { return picker()->isSelecting() && client.Shows("SelectCardPanel/ConfirmButton"); },
        "the choice");
    // `pick` counts from 0 along the cards shown, and a number past the last one throws.
    client.Tap(picker()->node().GetInChildren<CardRow>()->cards().at(pick));
    // Leaves time for the tap on the card to be taken before the choice is confirmed.
    duel.world().Run(0.5);
    client.Tap("SelectCardPanel/ConfirmButton");
  }
  duel.Settle();
}

// Each TEST_P of this suite runs once in each form, which GetParam returns.
DUEL_SUITE(ChampionSkillTest, kAllForms);

// Each use costs 2 mana, whatever it does.
TEST_P(ChampionSkillTest, EachSkillDoesWhatItSays) {
  // A spell for the cases that need a card that is no pawn: Scout puts it under the deck, and the
  // cut in cost passes it by.
  const Piece seeDamage = Spell(Do("DealXDmg", "2", kMyHero));
  // One use of one skill. Without `play` the skill is used directly on `targets`, and without
  // those the use names no target.
  const struct Case {
    const char* kind;
    // The skill's settings as JSON; "{}" tests its defaults.
    const char* fields;
    Position position;
    // Picked by the person, or handed to the computer as its choice.
    std::function<std::vector<Mark>(Duel&)> targets;
    // Holds what is special to the case. The cost and the mark of a used skill are checked for all
    // cases in the loop below.
    std::function<void(Duel&)> check;
    // What comes before the use, and what makes it where the plain use will not.
    std::function<void(Duel&)> prepare = {};
    std::function<void(Duel&)> play = {};
  } cases[] = {
      {"DealDamgeSkill", R"({"dealCount": 3})",
       {.enemy = {.board = {Minion(1, 3), Minion(1, 3)}}},
       {},
       [](Duel& duel) {
         // Three points fall on three characters, 1 each: both pawns go from 3 health to 2 and the
         // champion from 20 to 19.
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/2", "1/2"));
         EXPECT_EQ(duel.enemy().health(), 19);
       }},
      {"SplitDmgSkill", R"({"dealCount": 4})", {}, {}, [](Duel& duel) { EXPECT_EQ(duel.enemy().health(), 16); }},
      {"DealChampionIncreaseDmgSkill", R"({"dealDamageValue": 2, "increaseTime": 2})", {}, {},
       [](Duel& duel) { EXPECT_EQ(duel.enemy().health(), 16); }},
      // It answers damage to its champion in its owner's turn.
      {"SplitDmgCounterSkill", "{}",
       {.mine = {.hand = {Spell(Do("DealXDmg", "2", kMyHero))}}, .enemy = {.board = {Minion(1, 3)}}},
       {},
       [](Duel& duel) {
         // The spell takes 2 from its own champion, and the skill answers with 2, split between
         // the pawn and the enemy champion. The loop still expects 2 mana to be gone in all, so
         // the spell itself must cost nothing.
         EXPECT_EQ(duel.mine().health(), 18);
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/2"));
         EXPECT_EQ(duel.enemy().health(), 19);
       },
       {},
       [](Duel& duel) { duel.mine().Play(0); }},
      {"ChampDealDmgToAllPawnThenExcessToChamp", R"({"champDamageSide": "Any"})",
       {.enemy = {.board = {Minion(1, 1), Minion(1, 2), Minion(1, 5)}}},
       {},
       [](Duel& duel) {
         // The default damage is 2. The 1/1 dies with 1 left over, the 1/2 dies exactly, and the
         // 1/5 becomes 1/3. The 1 left over goes to both champions, as the side is "Any".
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/3"));
         EXPECT_EQ(duel.mine().health(), 19);
         EXPECT_EQ(duel.enemy().health(), 19);
       }},
      // Seen from the client that plays the turn: there the computer's opponent is the player.
      {"ChampDealDmgToAllPawnThenExcessToChamp", R"({"champDamageSide": "Player", "dealDamageValue": 3})",
       {.enemy = {.board = {Minion(1, 1)}}},
       {},
       [](Duel& duel) {
         // 3 damage on a pawn with 1 health leaves 2 over, so the champion that is hit ends at 18.
         const bool isComputers = duel.form() == DuelForm::AsBot;
         EXPECT_EQ(duel.mine().health(), isComputers ? 20 : 18);
         EXPECT_EQ(duel.enemy().health(), isComputers ? 18 : 20);
       }},
      {"ChampDealDmgToAllPawnThenExcessToChamp", R"({"damagedType": "Damaged"})",
       {.enemy = {.board = {Minion(1, 1), Minion(1, 3).Damaged(1)}}},
       {},
       [](Duel& duel) {
         // Only the hurt pawn is hit. It stood at 1/2, so 2 damage kills it with nothing left over
         // for the champion.
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(duel.enemy().health(), 20);
       }},
      {"CommanderSkill", "{}", {.enemy = {.board = {Minion(2, 1)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) {
         // The blow deals 1, which kills the 2/1, and the kill gives the user a w_5.
         EXPECT_THAT(duel.enemy().row(), IsEmpty());
         EXPECT_THAT(duel.mine().rowIds(), ElementsAre("w_5"));
       }},
      {"CommanderSkill", "{}", {.enemy = {.board = {Minion(2, 3)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().champion()}; },
       [](Duel& duel) {
         // A hit on the champion kills no pawn, so none is given.
         EXPECT_EQ(duel.enemy().health(), 19);
         EXPECT_THAT(duel.mine().row(), IsEmpty());
       }},
      {"MechaSkill", R"({"powerStack": 2})", {.enemy = {.board = {Minion(1, 3)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) {
         // The stack is the damage: 3 - 2 leaves 1 health. The use then empties the stack.
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(SkillOf<MechaSkill>(duel.mine()).powerStack, 0);
       }},
      {"MechaSkill", R"({"powerStack": 3})",
       {.mine = {.board = {Minion(1, 2)}}, .enemy = {.board = {Minion(1, 1), Minion(1, 2)}}},
       {},
       [](Duel& duel) {
         // At 3 the use needs no target and deals 1 to both sides: the 1/1 dies, each 1/2 becomes
         // 1/1, and both champions drop to 19.
         EXPECT_THAT(duel.mine().row(), ElementsAre("1/1"));
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(duel.mine().health(), 19);
         EXPECT_EQ(duel.enemy().health(), 19);
       }},
      {"DestroyPawnSkill", R"({"minAtk": 2})", {.enemy = {.board = {Minion(1, 1), Minion(3, 3)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(1)}; },
       [](Duel& duel) {
         // The target has 3 attack, which meets the minimum of 2. Its health does not matter, as
         // it is destroyed and not damaged.
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(duel.enemy().graveyard().size(), 1);
       }},
      {"PutAllPawnToShieldWithCondition", "{}",
       {.enemy = {.board = {Minion(1, 1), Minion(1, 2), Minion(1, 3), Minion(1, 4)}}},
       {},
       [](Duel& duel) {
         // Four pawns are enough to move the whole row into the shields; the next case shows that
         // three are not.
         EXPECT_THAT(duel.enemy().row(), IsEmpty());
         EXPECT_EQ(duel.enemy().shields().size(), 4);
       }},
      {"PutAllPawnToShieldWithCondition", "{}", {.enemy = {.board = {Minion(1, 1), Minion(1, 2), Minion(1, 3)}}},
       {},
       [](Duel& duel) {
         // With three pawns nothing moves, yet the use is still paid for and marked as used.
         EXPECT_EQ(duel.enemy().row().size(), 3);
         EXPECT_THAT(duel.enemy().shields(), IsEmpty());
       }},
      {"DiscardTopCardSkill", "{}", {.enemy = {.deck = Pieces{"r_1", "r_2"}}}, {},
       [](Duel& duel) {
         // Position and deck list the top card first, so r_1 is the one discarded.
         EXPECT_THAT(duel.enemy().deck(), ElementsAre("r_2"));
         EXPECT_THAT(duel.enemy().graveyard(), ElementsAre("r_1"));
       }},
      {"DrawCardSkilld", R"({"drawCount": 2})", {.mine = {.deck = Pieces{"r_1", "r_2", "r_3"}}}, {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().hand(), ElementsAre("r_1", "r_2"));
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_3"));
       }},
      {"ScoutSkill", "{}", {.mine = {.deck = Pieces{"r_1", "r_2"}}}, {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().hand(), ElementsAre("r_1"));
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_2"));
       }},
      {"ScoutSkill", "{}", {.mine = {.deck = Pieces{seeDamage.Named("omen"), "r_2"}}}, {},
       [](Duel& duel) {
         // The top card is a spell here, so it goes under the deck and nothing is drawn, whereas
         // r_1 in the case before was drawn.
         EXPECT_THAT(duel.mine().hand(), IsEmpty());
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_2", "omen"));
       }},
      // With one card to show, the choice is the card: it goes under the deck, and is drawn from there.
      {"ProphetSkill", "{}", {.mine = {.deck = Pieces{"r_1"}}}, {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().hand(), ElementsAre("r_1"));
         EXPECT_THAT(duel.mine().deck(), IsEmpty());
       },
       {},
       [](Duel& duel) { UseProphet(duel, 0); }},
      // The computer's use spends its mana and nothing else.
      {"HunterSkill", R"({"specialCardId": "g_60"})", {}, {},
       [](Duel& duel) {
         const bool isComputers = duel.form() == DuelForm::AsBot;
         EXPECT_THAT(duel.mine().hand(), isComputers ? Ids{} : Ids{"g_60"});
         for (Client* client : duel.table().clients()) {
           client->Use();
           // The use takes 5 coins, and each client has to show the new amount, not just the
           // owner's.
           EXPECT_EQ(GameSceneMgr::instance->info(duel.table().SideOn(*client, Side::Mine)).GetCoinAmount(),
                     isComputers ? 5 : 0);
         }
       },
       [](Duel& duel) { SetCoins(duel, Side::Mine, 5); }},
      {"LostGuardianSkill", "{}",
       {.mine = {.deck = Pieces{"g_1", "r_1"}, .mana = 2, .gems = {"filler", "filler_Green"}}},
       {},
       [](Duel& duel) {
         // This case and the next differ only in the order of the gems. With the green one last,
         // g_1 matches and is drawn.
         EXPECT_THAT(duel.mine().hand(), ElementsAre("g_1"));
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_1"));
       }},
      {"LostGuardianSkill", "{}",
       {.mine = {.deck = Pieces{"g_1", "r_1"}, .mana = 2, .gems = {"filler_Green", "filler"}}},
       {},
       [](Duel& duel) {
         // With the green gem first there is no match, so g_1 goes under the deck and the hand
         // stays empty.
         EXPECT_THAT(duel.mine().hand(), IsEmpty());
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_1", "g_1"));
       }},
      {"SwapHealthAndAttackWithConditionSkill", "{}", {.enemy = {.board = {Minion(2, 5), Minion(5, 5)}}}, {},
       [](Duel& duel) { EXPECT_THAT(duel.enemy().row(), ElementsAre("5/2", "5/5")); }},
      {"AddLightSealSkill", R"({"stackCounter": 2})", {.enemy = {.board = {Minion(1, 1), Minion(1, 2)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(1)}; },
       [](Duel& duel) {
         // The other pawn shows that the seal goes to the target alone.
         EXPECT_FALSE(duel.enemy().pawn(0)->ContainStatus(StatusType::LightSeal));
         EXPECT_TRUE(duel.enemy().pawn(1)->ContainStatus(StatusType::LightSeal));
       }},
      {"ReduceHandCostSkill", "{}", {.mine = {.hand = {Minion(1, 1).Cost(3), seeDamage.Cost(3)}}}, {},
       [](Duel& duel) {
         // The pawn's cost falls from 3 to 2, while the spell beside it keeps its 3.
         EXPECT_EQ(duel.mine().card(0)->GetCardManaBoundedVal(), 2);
         EXPECT_EQ(duel.mine().card(1)->GetCardManaBoundedVal(), 3);
       }},
      {"BuffAllCardValueSkill", R"({"targetSide": "Any"})",
       {.mine = {.hand = {Minion(1, 1), seeDamage}}, .enemy = {.hand = {Minion(1, 1)}}},
       {},
       [](Duel& duel) {
         // The pawn card in each hand goes from 1/1 to 2/2, since the side is "Any".
         EXPECT_EQ(duel.mine().card(0)->GetCardAtkBoundedVal(), 2);
         EXPECT_EQ(duel.mine().card(0)->GetCardHPBoundedVal(), 2);
         EXPECT_EQ(duel.enemy().card(0)->GetCardHPBoundedVal(), 2);
       }},
      {"BuffPawnValueSkill", "{}", {.mine = {.board = {Minion(1, 1)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.mine().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.mine().row(), ElementsAre("2/2")); }},
      // Only the Dancer's buff brings a pawn out of hiding.
      {"BuffPawnValueSkill", "{}", {.mine = {.board = {Minion(1, 1).With(StatusType::Stealth)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.mine().pawn(0)}; },
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().row(), ElementsAre("2/2"));
         EXPECT_TRUE(duel.mine().pawn(0)->ContainStatus(StatusType::Stealth));
       }},
      {"DancerSkill", "{}", {.enemy = {.board = {Minion(1, 1)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.enemy().row(), ElementsAre("2/2")); }},
      {"DancerSkill", "{}", {.mine = {.board = {Minion(1, 1).With(StatusType::Stealth)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.mine().pawn(0)}; },
       [](Duel& duel) {
         // The same position as for BuffPawnValueSkill above with the opposite end: the numbers
         // rise alike, but Stealth is gone.
         EXPECT_THAT(duel.mine().row(), ElementsAre("2/2"));
         EXPECT_FALSE(duel.mine().pawn(0)->ContainStatus(StatusType::Stealth));
       }},
      {"PlagueDoctorSkill", "{}", {.enemy = {.board = {Minion(1, 1).Of(CardData::Nature::Green)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.mine().hand(), ElementsAre("g_35")); }},
      {"PlagueDoctorSkill_v2", "{}", {.enemy = {.board = {Minion(1, 1).Of(CardData::Nature::Yellow)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.mine().rowIds(), ElementsAre("y_44")); }},
      {"CopyPawnSkill", R"({"spawnCount": 2})", {.enemy = {.board = {Minion(3, 4).Damaged(2)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.mine().row(), ElementsAre("3/4", "3/4")); }},
      {"CopyPawnSkill", R"({"copyOriginal": false})", {.mine = {.board = {Minion(3, 4).Damaged(2)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.mine().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.mine().row(), ElementsAre("3/2", "3/2")); }},
      {"SpawnPawnSkill", R"({"spawnCount": 2, "attack": 2, "health": 3})", {}, {},
       [](Duel& duel) { EXPECT_THAT(duel.mine().row(), ElementsAre("2/3", "2/3")); }},
      {"SpawnPawnAndWinSkill", R"({"winCount": 3})", {.mine = {.board = {"w_5"}}}, {},
       [](Duel& duel) {
         // The use adds one w_5 to the one on the row. Two are short of the three needed, so the
         // match goes on.
         EXPECT_THAT(duel.mine().rowIds(), ElementsAre("w_5", "w_5"));
         EXPECT_FALSE(duel.table().HasEnded());
       }},
      {"SpawnRandomPawnSkill", R"({"spawnPawnCardIds": ["w_5"], "attackDict": {"w_5": 3}})", {}, {},
       [](Duel& duel) { EXPECT_THAT(duel.mine().row(), ElementsAre("3/1")); }},
      {"PriestSkill", R"({"fireStack": 2})", {.mine = {.deck = Pieces{"r_1", "r_2"}}}, {},
       [](Duel& duel) {
         // The use at a stack of 2 moves the top card of the deck into the shields and sets the
         // stack back to 0.
         EXPECT_THAT(duel.mine().shields(), ElementsAre("r_1"));
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_2"));
         EXPECT_EQ(SkillOf<PriestSkill>(duel.mine()).fireStack, 0);
       }},
      {"PriestDestroyPawnSkill", "{}", {.enemy = {.board = {Minion(1, 3), Minion(1, 1), Minion(1, 2)}}}, {},
       [](Duel& duel) {
         // Without a target given, the pawn with the least health is the one destroyed, and the
         // use adds 1 to the stack.
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/3", "1/2"));
         EXPECT_EQ(SkillOf<PriestSkill>(duel.mine()).fireStack, 1);
       }},
      {"PriestSummonSkill", "{}", {}, {}, [](Duel& duel) { EXPECT_THAT(duel.mine().rowIds(), ElementsAre("w_5")); }},
  };
  for (const Case& use : cases) {
    // All cases share one test, so the trace tells which skill and settings failed.
    SCOPED_TRACE(std::string(use.kind) + " " + use.fields);
    Duel duel(GetParam(), With(use.position));
    GiveSkill(duel, Side::Mine, use.kind, use.fields);
    // Comes after GiveSkill and before the mana is read, so the cost below measures the use alone.
    if (use.prepare) use.prepare(duel);
    const int mana = duel.mine().mana();
    if (use.play) {
      use.play(duel);
    } else {
      // An empty list is passed on as it is; a case with no targets relies on the skill, or on the
      // computer, to find its own.
      duel.mine().UseChampionSkill(use.targets ? use.targets(duel) : std::vector<Mark>());
    }
    use.check(duel);
    EXPECT_EQ(duel.mine().mana(), mana - 2);
    // Asked through the base class, as the kind differs from case to case.
    EXPECT_TRUE(SkillOf<ChampSkill>(duel.mine()).usedThisTurn);
  }

  // Ties the table to the registered types: a skill without a case, or a case for something that
  // is no registered skill, fails the test.
  std::set<std::string> withCase, kinds;
  for (const Case& use : cases) withCase.insert(use.kind);
  for (const std::string_view name : RegisteredTypeNames()) {
    // Each registered type is created to see whether it is a skill. The base class is left out
    // because it is no skill to be given to a champion.
    if (name != "ChampSkill" && std::dynamic_pointer_cast<ChampSkill>(CreateByName(name)))
      kinds.emplace(name);
  }
  // Catches a skill that has dropped out of the registry together with its case. A new skill needs
  // this number raised and a case in the table.
  EXPECT_EQ(kinds.size(), 30);
  EXPECT_EQ(withCase, kinds);
}

// A use that finds nothing to act on, or an empty zone, still ends; some are not spent at all.
TEST_P(ChampionSkillTest, WithNothingToActOnAUseEndsOrIsNotMade) {
  // The last two members have defaults, so an entry names them only when the skill needs settings
  // or a target.
  const struct Case {
    const char* kind;
    Position position;
    // True when the use is spent: 2 mana gone and the skill marked as used. False when neither
    // happens.
    bool isUsed;
    std::function<void(Duel&)> check;
    const char* fields = "{}";
    std::function<std::vector<Mark>(Duel&)> targets = {};
  } cases[] = {
      {"CopyPawnSkill", {}, false, {}},
      {"DestroyPawnSkill", {}, false, {}},
      {"MechaSkill", {}, false, {}},
      {"ReduceHandCostSkill", {.mine = {.hand = {Spell(Do("Draw", "0"))}}}, false, {}},
      {"PriestDestroyPawnSkill",
       {},
       true,
       [](Duel& duel) {
         // No pawn was there to destroy, but the use still charges the stack, on every client.
         for (const PriestSkill* skill : SkillsOf<PriestSkill>(duel, Side::Mine))
           EXPECT_EQ(skill->fireStack, 1);
       }},
      {"PlagueDoctorSkill", {}, true, [](Duel& duel) { EXPECT_EQ(duel.mine().hand().size(), 1); }},
      {"LostGuardianSkill",
       {.mine = {.deck = Pieces{}}},
       true,
       [](Duel& duel) { EXPECT_THAT(duel.mine().hand(), IsEmpty()); }},
      {"ProphetSkill",
       {.mine = {.deck = Pieces{}}},
       true,
       [](Duel& duel) { EXPECT_THAT(duel.mine().hand(), IsEmpty()); }},
      {"PutAllPawnToShieldWithCondition",
       {},
       true,
       [](Duel& duel) { EXPECT_THAT(duel.enemy().shields(), IsEmpty()); }},
      {"DiscardTopCardSkill",
       {.enemy = {.deck = Pieces{}}},
       true,
       [](Duel& duel) { EXPECT_THAT(duel.enemy().graveyard(), IsEmpty()); }},
      {"SpawnPawnSkill",
       {.mine = {.board = Pieces(7, Minion(1, 1))}},
       true,
       [](Duel& duel) { EXPECT_EQ(duel.mine().row().size(), 7); }},
      {"SpawnPawnAndWinSkill",
       {.mine = {.board = Pieces(7, Minion(1, 1))}},
       true,
       [](Duel& duel) { EXPECT_EQ(duel.mine().row().size(), 7); }},
      {"SpawnRandomPawnSkill",
       {.mine = {.board = Pieces(7, Minion(1, 1))}},
       true,
       [](Duel& duel) { EXPECT_EQ(duel.mine().row().size(), 7); },
       R"({"spawnPawnCardIds": ["w_5"]})"},
      {"PriestSummonSkill",
       {.mine = {.board = Pieces(7, Minion(1, 1))}},
       true,
       [](Duel& duel) {
         // Seven pawns fill the row, so none is added, yet the stack goes up as it does after a
         // summons that has room.
         EXPECT_EQ(duel.mine().row().size(), 7);
         for (const PriestSkill* skill : SkillsOf<PriestSkill>(duel, Side::Mine))
           EXPECT_EQ(skill->fireStack, 1);
       }},
      // The blow still lands; only the pawn that a kill gives has no room.
      {"CommanderSkill",
       {.mine = {.board = Pieces(7, Minion(1, 1))}, .enemy = {.board = {Minion(1, 1)}}},
       true,
       [](Duel& duel) {
         // The enemy pawn dies as usual, and the row stays at seven.
         EXPECT_THAT(duel.enemy().row(), IsEmpty());
         EXPECT_EQ(duel.mine().row().size(), 7);
       },
       "{}",
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; }},
      {"CopyPawnSkill",
       {.mine = {.board = Pieces(7, Minion(1, 1))}},
       true,
       [](Duel& duel) { EXPECT_EQ(duel.mine().row().size(), 7); },
       "{}",
       [](Duel& duel) { return std::vector<Mark>{duel.mine().pawn(0)}; }},
      {"CopyPawnSkill",
       {.mine = {.board = {Minion(1, 1)}}},
       true,
       [](Duel& duel) { EXPECT_EQ(duel.mine().row().size(), 1); },
       R"({"spawnCount": 0})",
       [](Duel& duel) { return std::vector<Mark>{duel.mine().pawn(0)}; }},
      {"PlagueDoctorSkill_v2",
       {.mine = {.board = Pieces(7, Minion(1, 1))},
        .enemy = {.board = {Minion(1, 1).Of(CardData::Nature::Yellow)}}},
       true,
       [](Duel& duel) { EXPECT_EQ(duel.mine().row().size(), 7); },
       "{}",
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; }},
      {"BuffAllCardValueSkill", {}, false, {}, R"({"targetSide": "Any"})"},
      {"AddLightSealSkill", {}, false, {}},
      {"ChampDealDmgToAllPawnThenExcessToChamp",
       {},
       true,
       [](Duel& duel) {
         // With no pawns on either side no damage is left over, so both champions keep their 20.
         EXPECT_EQ(duel.mine().health(), 20);
         EXPECT_EQ(duel.enemy().health(), 20);
       },
       R"({"champDamageSide": "Any"})"},
      {"ScoutSkill",
       {.mine = {.deck = Pieces{}}},
       true,
       [](Duel& duel) { EXPECT_THAT(duel.mine().hand(), IsEmpty()); }},
      // The champion is always there to be hit, and a swap of nobody is still a use.
      {"DealDamgeSkill", {}, true, [](Duel& duel) { EXPECT_EQ(duel.enemy().health(), 19); }},
      {"SwapHealthAndAttackWithConditionSkill", {}, true, {}},
  };
  for (const Case& use : cases) {
    SCOPED_TRACE(use.kind);
    Duel duel(GetParam(), With(use.position));
    GiveSkill(duel, Side::Mine, use.kind, use.fields);
    // Read after the skill is given and before it is used, so a use that is not made has to leave
    // exactly this amount.
    const int mana = duel.mine().mana();
    duel.mine().UseChampionSkill(use.targets ? use.targets(duel) : std::vector<Mark>());
    EXPECT_EQ(SkillOf<ChampSkill>(duel.mine()).usedThisTurn, use.isUsed);
    EXPECT_EQ(duel.mine().mana(), use.isUsed ? mana - 2 : mana);
    // Some entries have no check of their own, and calling an empty function would throw.
    if (use.check) use.check(duel);
  }
}

TEST_P(ChampionSkillTest, TheGuardianFindsNoMatchWithoutGems) {
  // No gems and no mana: a use could not be paid for here, so the test asks the skill for its
  // decision instead of using it.
  Duel duel(GetParam(), With({.mine = {.deck = Pieces{"r_1"}, .mana = 0}}));
  GiveSkill(duel, Side::Mine, "LostGuardianSkill");
  // The skill's own GetParam, not the test's: it works out the outcome of a use without making
  // one.
  const Json param = SkillOf<LostGuardianSkill>(duel.mine()).GetParam();
  // With no gem to compare, the top card counts as no match and is to go under the deck.
  EXPECT_EQ(JsonView(param)["result"].Int(), LostGuardianSkill::kToBottom);
}

// A card that a buff has raised comes after one that is as it was made, even made with other numbers than
// printed; and the computer buffs such a card before a pawn.
TEST(ChampionSkillChoiceTest, TheComputersBuffGoesToTheFirstHandCardThatNoBuffHasChanged) {
  const Piece card = Minion(1, 1).Cost(1);
  Duel duel(DuelForm::AsBot, With({.mine = {.board = {Minion(1, 1)}, .hand = {card, card, card}}}));
  // With "inHand" the buff looks at the cards in the hand as well as at the pawns.
  GiveSkill(duel, Side::Mine, "BuffPawnValueSkill", R"({"inHand": true})");
  // Makes this seat's client the current one before its cards are changed by hand.
  duel.mine().client();
  // Card 0 becomes 2/1 through a buff, so the computer should pass it over although it comes
  // first.
  duel.mine().card(0)->AddCardStatus(CardStatus::Create(0, nullptr, {{"atk", 1}, {"hp", 0}, {"mana", 0}}));
  // Card 1 is made 3/3 by an override, which does not count as a buff; its cost stays as it was.
  duel.mine().card(1)->OverrideCardValue(3, 3, BaseCard::kUnchanged);
  duel.mine().UseChampionSkill();
  EXPECT_EQ(duel.mine().card(0)->GetCardAtkBoundedVal(), 2);
  // The buff lands here: 3 + 1 = 4. Card 0 keeps its 2, card 2 its 1, and the pawn its 1/1.
  EXPECT_EQ(duel.mine().card(1)->GetCardAtkBoundedVal(), 4);
  EXPECT_EQ(duel.mine().card(2)->GetCardAtkBoundedVal(), 1);
  EXPECT_THAT(duel.mine().row(), ElementsAre("1/1"));
}

TEST_P(ChampionSkillTest, TheProphetSendsTheChosenCardToTheBottomAndDraws) {
  Duel duel(GetParam(), With({.mine = {.deck = Pieces{"r_1", "r_2", "r_3", "r_4"}}}));
  GiveSkill(duel, Side::Mine, "ProphetSkill");
  // Picks r_2, the second of the cards shown. The computer ignores this and chooses by itself.
  UseProphet(duel, 1);
  const std::vector<std::string> deck = duel.mine().deck();
  // One of the four cards was drawn.
  ASSERT_EQ(deck.size(), 3);
  // Three cards are shown, and r_4 is not among them. Once the chosen card is at the bottom and
  // the top one drawn, r_4 is second: r_1 or r_3, then r_4, then the chosen one.
  EXPECT_EQ(deck[1], "r_4");
  // Which card the computer sends down is not fixed, so only a person's choice is checked by name.
  if (GetParam() != DuelForm::AsBot) EXPECT_EQ(deck[2], "r_2");
  // The three cards shown end up in the hand, on top and at the bottom, none lost or doubled;
  // their order is left open.
  EXPECT_THAT((std::vector{duel.mine().hand().at(0), deck[0], deck[2]}),
              UnorderedElementsAre("r_1", "r_2", "r_3"));
}

// Training, a friend's match and a story pay no silver coins, so there the skill cannot be used; nor with
// too few coins.
TEST_P(ChampionSkillTest, TheHunterNeedsItsCoins) {
  // Each pair breaks one condition alone: 4 coins are one short of the 5 needed, and 5 would do in
  // a mode that pays them.
  for (const auto& [coins, paysCoins] : {std::pair{4, true}, std::pair{5, false}}) {
    SCOPED_TRACE(fmt::format("{} coins, paid: {}", coins, paysCoins));
    Duel duel(GetParam(), With({}));
    GiveSkill(duel, Side::Mine, "HunterSkill", R"({"specialCardId": "g_60"})");
    SetCoins(duel, Side::Mine, coins, paysCoins);
    const int mana = duel.mine().mana();
    duel.mine().UseChampionSkill();
    // A refused use gives no card and costs no mana.
    EXPECT_THAT(duel.mine().hand(), IsEmpty());
    EXPECT_EQ(duel.mine().mana(), mana);
    for (Client* client : duel.table().clients()) {
      client->Use();
      // The mode without coins reads 0 although 5 were set; in the other mode the 4 are still
      // there.
      EXPECT_EQ(GameSceneMgr::instance->info(duel.table().SideOn(*client, Side::Mine)).GetCoinAmount(),
                paysCoins ? coins : 0);
    }
  }
}

TEST_P(ChampionSkillTest, TheOwnerWinsWhenItsTurnEndsWithEnoughOfItsPawns) {
  // One w_5 stands on the row and the use adds the second, which meets a winCount of 2.
  Duel duel(GetParam(), With({.mine = {.board = {"w_5"}}}));
  GiveSkill(duel, Side::Mine, "SpawnPawnAndWinSkill", R"({"winCount": 2})");
  duel.mine().UseChampionSkill();
  // Having enough pawns does not win by itself; the count is taken when the turn ends.
  ASSERT_FALSE(duel.table().HasEnded());
  duel.mine().EndTurn();
  EXPECT_TRUE(duel.table().HasEnded());
  duel.mine().client();
  // The client's own player is the one at the other seat when the computer plays this one.
  using enum GameSceneMgr::EndGameState;
  EXPECT_EQ(GameSceneMgr::instance->finalResult, GetParam() == DuelForm::AsBot ? Lose : Win);
}

TEST_P(ChampionSkillTest, TurnsChargeTheStacks) {
  // Exactly the cost of the skill, so that its use leaves no mana.
  Duel duel(GetParam(), With({.mine = {.mana = 2}}));
  GiveSkill(duel, Side::Mine, "PriestSkill");
  duel.mine().UseChampionSkill();
  duel.mine().EndTurn();  // with all mana spent
  // One use and one turn ended without mana bring the stack to 2 on every client.
  for (const PriestSkill* skill : SkillsOf<PriestSkill>(duel, Side::Mine)) EXPECT_EQ(skill->fireStack, 2);

  // Given during the enemy's own turn, so the count starts from 2 with that turn already under
  // way.
  GiveSkill(duel, Side::Enemy, "MechaSkill", R"({"powerStack": 2})");
  duel.enemy().EndTurn();
  // The end of its owner's turn leaves a stack of 2 as it is.
  for (const MechaSkill* skill : SkillsOf<MechaSkill>(duel, Side::Enemy)) EXPECT_EQ(skill->powerStack, 2);
  duel.mine().EndTurn();
  // Once the turn has come round to its owner again the stack has grown by one, to 3.
  for (const MechaSkill* skill : SkillsOf<MechaSkill>(duel, Side::Enemy)) EXPECT_EQ(skill->powerStack, 3);
  duel.enemy().EndTurn();
  // A stack of 3 that its owner does not use is lost when the turn ends.
  for (const MechaSkill* skill : SkillsOf<MechaSkill>(duel, Side::Enemy)) EXPECT_EQ(skill->powerStack, 0);
}

TEST_P(ChampionSkillTest, TheGrowingBlowGrowsWithEachUseAndIsRemembered) {
  Duel duel(GetParam(), With({}));
  GiveSkill(duel, Side::Mine, "DealChampionIncreaseDmgSkill", R"({"dealDamageValue": 2})");
  duel.mine().UseChampionSkill();
  // Both turns have to pass, since the skill can be used once in a turn.
  duel.mine().EndTurn();
  duel.enemy().EndTurn();
  duel.mine().UseChampionSkill();
  // The first blow deals 2 and the second 3, so 20 - 2 - 3 = 15.
  EXPECT_EQ(duel.enemy().health(), 15);
  for (DealChampionIncreaseDmgSkill* skill : SkillsOf<DealChampionIncreaseDmgSkill>(duel, Side::Mine)) {
    const Json saved = skill->GetSnapShotJson();
    const Json empty = JsonObject{};
    // An empty snapshot sets the count to 0, which proves that the 2 further down comes from the
    // saved one and was not simply left over.
    skill->SetSnapShotJson(empty);
    EXPECT_EQ(skill->increaseTime, 0);
    skill->SetSnapShotJson(saved);
    // Two uses were made, and each raised the count by one.
    EXPECT_EQ(skill->increaseTime, 2);
  }
}

// A use queued for the side that is not in turn, as a reactive skill can, comes to nothing and ends.
TEST_P(ChampionSkillTest, AUseOutOfItsOwnersTurnEndsWithoutEffect) {
  Duel duel(GetParam(), With({.enemy = {.board = {Minion(1, 3)}}}));
  GiveSkill(duel, Side::Enemy, "DealDamgeSkill", R"({"dealCount": 2})");
  Client& client = duel.mine().client();
  // The enemy's side as this client sees it, because the action is queued on this client.
  const Side enemy = duel.table().SideOn(client, Side::Enemy);
  client.Use();
  // Puts the use straight into the queue, past the button, while it is the other seat's turn.
  ActionManager::instance->OnActionUseChampSkill(ChampSkillManager::instance->skill(enemy));
  duel.Settle();
  // Chosen again because the duel has run since, and the queue to be read is this client's.
  client.Use();
  // An empty queue shows that the action finished and holds up nothing behind it.
  EXPECT_TRUE(ActionManager::instance->isQueueEmpty());
  EXPECT_EQ(duel.mine().health(), 20);
  EXPECT_FALSE(SkillOf<ChampSkill>(duel.enemy()).usedThisTurn);
}

// Raises the use-skill event from the sender's client without making a use there, so what follows
// depends on how the other client takes the event.
void Forge(const Seat& sender, const JsonObject& use) {
  sender.client();
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvChampUseSkill), ToText(use));
}

// Whether the first seat's skill shows, on each client, that its owner is choosing.
std::vector<bool> IsCharging(Duel& duel) {
  // In the order of the table's clients, one entry for each.
  std::vector<bool> charging;
  for (Client* client : duel.table().clients()) {
    client->Use();
    const ChampSkill& skill = ChampSkillManager::instance->skill(duel.table().SideOn(*client, Side::Mine));
    // The sign of a choice in progress is the particle system named "Charge" under the skill's
    // button.
    charging.push_back(skill.champSkillButton->node().Find("Charge")->Get<ParticleSystem>()->IsPlaying());
  }
  return charging;
}

// The other player sees the skill charge while its owner chooses.
TEST(ChampionSkillMoveTest, BothClientsShowTheChoiceBeingMade) {
  Duel duel(DuelForm::Online, With({.enemy = {.board = {Minion(1, 1)}}}));
  GiveSkill(duel, Side::Mine, "PlagueDoctorSkill");
  // Uses the skill without a target, which leaves its owner choosing; the seat's own helper is not
  // used because the test has to look in between.
  duel.table().PlayerOf(Side::Mine).UseChampionSkill({});
  // Gives the news time to reach the other client.
  duel.world().Run(1);
  EXPECT_THAT(IsCharging(duel), ElementsAre(true, true));
  Client& player = duel.mine().client();
  // The pawn belongs to the enemy, but the node tapped is the one on the choosing player's client.
  player.Tap(duel.NodeOf(duel.enemy().pawn(0), duel.mine()));
  duel.Settle();
  EXPECT_THAT(IsCharging(duel), ElementsAre(false, false));
  EXPECT_EQ(duel.mine().hand().size(), 1);
}

// A choice that the end of the turn cuts off, among the board's creatures or among cards, stops on both
// clients: the news leaves while the turn is still its owner's, so the other client takes it.
TEST(ChampionSkillMoveTest, TheChoiceThatATimeOutEndsStopsOnBothClients) {
  // The first kind chooses among the pawns on the board, the second among cards in a panel.
  for (const char* kind : {"PlagueDoctorSkill", "ProphetSkill"}) {
    Duel duel(DuelForm::Online, With({.enemy = {.board = {Minion(1, 1)}}}));
    GiveSkill(duel, Side::Mine, kind);
    duel.table().PlayerOf(Side::Mine).UseChampionSkill({});
    duel.world().Run(1);
    ASSERT_THAT(IsCharging(duel), ElementsAre(true, true)) << kind;
    // Nobody acts, so the turn can pass only by running out of time; 150 bounds the wait.
    duel.world().RunUntil([&duel] { return duel.table().SeatToAct() == Side::Enemy; }, "the time-out", 150);
    duel.Settle();
    EXPECT_THAT(IsCharging(duel), ElementsAre(false, false)) << kind;
    // A message that came too late and was turned down would show as a warning here.
    EXPECT_THAT(duel.world().warnings(), testing::IsEmpty()) << kind;
  }
}

TEST(ChampionSkillMoveTest, AUseOfTheReceiversSkillIsRefusedAndTheReplayGoesOn) {
  Duel duel(DuelForm::Online, With({}));
  GiveSkill(duel, Side::Mine, "DealDamgeSkill");
  // Makes this client the current one, so that the player id below is read from its match.
  duel.mine().client();
  const int mine = GameSceneMgr::instance->PlayerIdOf(Side::Mine);
  const size_t warnings = duel.world().warnings().size();
  // The enemy sends the event but names the other player as the owner of the skill.
  Forge(duel.enemy(), {{"owner", mine}, {"c", 2}, {"t", JsonArray{fmt::format("{}_champ", mine)}}});
  duel.Settle();
  // Compared with the count from before, so that just the refusal itself is measured.
  EXPECT_EQ(duel.world().warnings().size(), warnings + 1);
  // The refused use takes none of the 5 mana.
  EXPECT_EQ(duel.mine().mana(), 5);
  // A real use right after it shows that the clients still follow each other: its default 1 damage
  // arrives.
  duel.mine().UseChampionSkill();
  EXPECT_EQ(duel.enemy().health(), 19);
}

TEST(ChampionSkillMoveTest, ATargetThatIsGoneIsSkippedAndTheUseEndsWithoutEffect) {
  Duel duel(DuelForm::Online, With({.mine = {.board = {Minion(1, 3)}}}));
  GiveSkill(duel, Side::Enemy, "CommanderSkill");
  // The turn must be the enemy's, or the event would fail for being out of turn and not for its
  // target.
  duel.mine().EndTurn();
  Client& receiver = duel.mine().client();
  // Read from the receiver's client, which the call above made current.
  const int enemy = GameSceneMgr::instance->PlayerIdOf(Side::Enemy);
  const int mine = GameSceneMgr::instance->PlayerIdOf(Side::Mine);
  // No pawn on the row has the number 999, so the target cannot be found.
  Forge(duel.enemy(), {{"owner", enemy}, {"c", 2}, {"t", JsonArray{fmt::format("{}_999", mine)}}});
  duel.world().Run(5);
  receiver.Use();
  // The skill counts as used even though its one target was skipped.
  EXPECT_TRUE(ChampSkillManager::instance->hasUsedSkill(Side::Enemy));
  // The receiver is not left waiting for the missing target.
  EXPECT_TRUE(GameTurnMgr::instance->IsIdle());
  EXPECT_THAT(duel.mine().row(), ElementsAre("1/3"));
  EXPECT_THAT(duel.mine().rowIds(), testing::SizeIs(1));
}

}  // namespace
}  // namespace gemward
