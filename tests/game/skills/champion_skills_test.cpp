#include <gmock/gmock.h>

#include "engine/assets/asset_types.h"
#include "game/board/board.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/champions/champion_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/champions/champion_skills.h"
#include "game/skills/skill_texts.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using namespace skill_texts;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Pieces = std::vector<Piece>;

// The champion of `mine` in these positions, and the other one; each has a skill of its own.
constexpr char kMyChampion[] = "champ_0";  // whose skill costs 2
constexpr char kOtherChampion[] = "champ_5";

struct OwnedTemplate : TemplateInfo {
  Json json;
};

// Gives the seat's champion, on every client, a skill of that kind: "DealDamgeSkill", {"dealCount": 3}.
void GiveSkill(Duel& duel, Side seat, const std::string& kind, const std::string& fields = "{}") {
  const auto skill = std::make_shared<OwnedTemplate>();
  skill->json =
      JsonObject{{"name", "test_skill"}, {"components", JsonObject{{kind, ParseJson(fields).value()}}}};
  skill->root = skill->json;
  for (Client* client : duel.table().clients()) {
    client->Use();
    GameSceneMgr& match = *GameSceneMgr::instance;
    const std::string id = match.champion(duel.table().SideOn(*client, seat)).GetChampData()->id;
    match.ChampionVisualDict.at(id).championSkillObj = skill;
    ChampSkillManager::instance->SetupChampSkill();
  }
  duel.Settle();
}

// The seat's skill as its own client has it.
template <class T>
T& SkillOf(Seat& seat) {
  seat.client();
  return dynamic_cast<T&>(ChampSkillManager::instance->skill(seat.side()));
}

Position With(Position position) {
  position.mine.champion = kMyChampion;
  position.enemy.champion = kOtherChampion;
  return position;
}

DUEL_SUITE(ChampionSkillTest, kAllForms);

// Each use costs 2 mana, whatever it does.
TEST_P(ChampionSkillTest, EachSkillDoesWhatItSays) {
  const Piece seeDamage = Spell(Do("DealXDmg", "2", kMyHero));
  const struct Case {
    const char* kind;
    const char* fields;
    Position position;
    // Picked by the person, or handed to the computer as its choice.
    std::function<std::vector<Mark>(Duel&)> targets;
    std::function<void(Duel&)> check;
  } cases[] = {
      {"DealDamgeSkill", R"({"dealCount": 3})",
       {.enemy = {.board = {Minion(1, 3), Minion(1, 3)}}},
       {},
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/2", "1/2"));
         EXPECT_EQ(duel.enemy().health(), 19);
       }},
      {"SplitDmgSkill", R"({"dealCount": 4})", {}, {}, [](Duel& duel) { EXPECT_EQ(duel.enemy().health(), 16); }},
      {"DealChampionIncreaseDmgSkill", R"({"dealDamageValue": 2, "increaseTime": 2})", {}, {},
       [](Duel& duel) { EXPECT_EQ(duel.enemy().health(), 16); }},
      {"ChampDealDmgToAllPawnThenExcessToChamp", R"({"champDamageSide": "Any"})",
       {.enemy = {.board = {Minion(1, 1), Minion(1, 2), Minion(1, 5)}}},
       {},
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/3"));
         EXPECT_EQ(duel.mine().health(), 19);
         EXPECT_EQ(duel.enemy().health(), 19);
       }},
      {"ChampDealDmgToAllPawnThenExcessToChamp", R"({"damagedType": "Damaged"})",
       {.enemy = {.board = {Minion(1, 1), Minion(1, 3).Damaged(1)}}},
       {},
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(duel.enemy().health(), 20);
       }},
      {"CommanderSkill", "{}", {.enemy = {.board = {Minion(2, 1)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), IsEmpty());
         EXPECT_THAT(duel.mine().rowIds(), ElementsAre("w_5"));
       }},
      {"CommanderSkill", "{}", {.enemy = {.board = {Minion(2, 3)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().champion()}; },
       [](Duel& duel) {
         EXPECT_EQ(duel.enemy().health(), 19);
         EXPECT_THAT(duel.mine().row(), IsEmpty());
       }},
      {"MechaSkill", R"({"powerStack": 2})", {.enemy = {.board = {Minion(1, 3)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(SkillOf<MechaSkill>(duel.mine()).powerStack, 0);
       }},
      {"MechaSkill", R"({"powerStack": 3})",
       {.mine = {.board = {Minion(1, 2)}}, .enemy = {.board = {Minion(1, 1), Minion(1, 2)}}},
       {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().row(), ElementsAre("1/1"));
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(duel.mine().health(), 19);
         EXPECT_EQ(duel.enemy().health(), 19);
       }},
      {"DestroyPawnSkill", R"({"minAtk": 2})", {.enemy = {.board = {Minion(1, 1), Minion(3, 3)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(1)}; },
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/1"));
         EXPECT_EQ(duel.enemy().graveyard().size(), 1);
       }},
      {"PutAllPawnToShieldWithCondition", "{}",
       {.enemy = {.board = {Minion(1, 1), Minion(1, 2), Minion(1, 3), Minion(1, 4)}}},
       {},
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), IsEmpty());
         EXPECT_EQ(duel.enemy().shields().size(), 4);
       }},
      {"PutAllPawnToShieldWithCondition", "{}", {.enemy = {.board = {Minion(1, 1), Minion(1, 2), Minion(1, 3)}}},
       {},
       [](Duel& duel) {
         EXPECT_EQ(duel.enemy().row().size(), 3);
         EXPECT_THAT(duel.enemy().shields(), IsEmpty());
       }},
      {"DiscardTopCardSkill", "{}", {.enemy = {.deck = Pieces{"r_1", "r_2"}}}, {},
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().deck(), ElementsAre("r_2"));
         EXPECT_THAT(duel.enemy().graveyard(), ElementsAre("r_1"));
       }},
      {"DrawCardSkilld", R"({"drawCount": 2})", {.mine = {.deck = Pieces{"r_1", "r_2", "r_3"}}}, {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().hand(), ElementsAre("r_1", "r_2"));
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_3"));
       }},
      {"LostGuardianSkill", "{}",
       {.mine = {.deck = Pieces{"g_1", "r_1"}, .mana = 2, .gems = {"filler", "filler_Green"}}},
       {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().hand(), ElementsAre("g_1"));
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_1"));
       }},
      {"LostGuardianSkill", "{}",
       {.mine = {.deck = Pieces{"g_1", "r_1"}, .mana = 2, .gems = {"filler_Green", "filler"}}},
       {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().hand(), IsEmpty());
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_1", "g_1"));
       }},
      {"SwapHealthAndAttackWithConditionSkill", "{}", {.enemy = {.board = {Minion(2, 5), Minion(5, 5)}}}, {},
       [](Duel& duel) { EXPECT_THAT(duel.enemy().row(), ElementsAre("5/2", "5/5")); }},
      {"AddLightSealSkill", R"({"stackCounter": 2})", {.enemy = {.board = {Minion(1, 1), Minion(1, 2)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(1)}; },
       [](Duel& duel) {
         EXPECT_FALSE(duel.enemy().pawn(0)->ContainStatus(StatusType::LightSeal));
         EXPECT_TRUE(duel.enemy().pawn(1)->ContainStatus(StatusType::LightSeal));
       }},
      {"ReduceHandCostSkill", "{}", {.mine = {.hand = {Minion(1, 1).Cost(3), seeDamage.Cost(3)}}}, {},
       [](Duel& duel) {
         EXPECT_EQ(duel.mine().card(0)->GetCardManaBoundedVal(), 2);
         EXPECT_EQ(duel.mine().card(1)->GetCardManaBoundedVal(), 3);
       }},
      {"BuffAllCardValueSkill", R"({"targetSide": "Any"})",
       {.mine = {.hand = {Minion(1, 1), seeDamage}}, .enemy = {.hand = {Minion(1, 1)}}},
       {},
       [](Duel& duel) {
         EXPECT_EQ(duel.mine().card(0)->GetCardAtkBoundedVal(), 2);
         EXPECT_EQ(duel.mine().card(0)->GetCardHPBoundedVal(), 2);
         EXPECT_EQ(duel.enemy().card(0)->GetCardHPBoundedVal(), 2);
       }},
      {"BuffPawnValueSkill", "{}", {.mine = {.board = {Minion(1, 1)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.mine().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.mine().row(), ElementsAre("2/2")); }},
      {"DancerSkill", "{}", {.enemy = {.board = {Minion(1, 1)}}},
       [](Duel& duel) { return std::vector<Mark>{duel.enemy().pawn(0)}; },
       [](Duel& duel) { EXPECT_THAT(duel.enemy().row(), ElementsAre("2/2")); }},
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
      {"SpawnRandomPawnSkill", R"({"spawnPawnCardIds": ["w_5"], "attackDict": {"w_5": 3}})", {}, {},
       [](Duel& duel) { EXPECT_THAT(duel.mine().row(), ElementsAre("3/1")); }},
      {"PriestSkill", R"({"fireStack": 2})", {.mine = {.deck = Pieces{"r_1", "r_2"}}}, {},
       [](Duel& duel) {
         EXPECT_THAT(duel.mine().shields(), ElementsAre("r_1"));
         EXPECT_THAT(duel.mine().deck(), ElementsAre("r_2"));
         EXPECT_EQ(SkillOf<PriestSkill>(duel.mine()).fireStack, 0);
       }},
      {"PriestDestroyPawnSkill", "{}", {.enemy = {.board = {Minion(1, 3), Minion(1, 1), Minion(1, 2)}}}, {},
       [](Duel& duel) {
         EXPECT_THAT(duel.enemy().row(), ElementsAre("1/3", "1/2"));
         EXPECT_EQ(SkillOf<PriestSkill>(duel.mine()).fireStack, 1);
       }},
      {"PriestSummonSkill", "{}", {}, {}, [](Duel& duel) { EXPECT_THAT(duel.mine().rowIds(), ElementsAre("w_5")); }},
  };
  for (const Case& use : cases) {
    SCOPED_TRACE(std::string(use.kind) + " " + use.fields);
    Duel duel(GetParam(), With(use.position));
    GiveSkill(duel, Side::Mine, use.kind, use.fields);
    const int mana = duel.mine().mana();
    duel.mine().UseChampionSkill(use.targets ? use.targets(duel) : std::vector<Mark>());
    use.check(duel);
    EXPECT_EQ(duel.mine().mana(), mana - 2);
    EXPECT_TRUE(SkillOf<ChampSkill>(duel.mine()).usedThisTurn);
  }
}

}  // namespace
}  // namespace gemward
