/*
 * Checks three filters of the skill system: conditions on the match, conditions on targets, and
 * card categories. Each case pairs skill text with its expected answer; CardsWith puts the text on
 * a spell named after the case's index, and SkillOfCase fetches the parsed skill back by that
 * index. The lookup goes through the shared CardDataManager instance, so a test sets up its Duel
 * or KnownCards before it asks for a skill. The cards from Cards serve all three tests.
 */
#include <fmt/ranges.h>

#include "game/board/board.h"
#include "game/skills/action_category.h"
#include "game/skills/known_cards.h"
#include "game/skills/skill_manager.h"
#include "game/skills/skill_texts.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using namespace skill_texts;
using Nature = CardData::Nature;
using Race = CardData::Race;

// Many expected answers hang on these exact stats. rider and mimic tie at 5 attack, rider and
// guard at 5 health, and guard alone costs 1. rider is a Dragon only through race1, mimic through
// Race::All.
std::vector<Piece> Cards() {
  return {Minion(3, 2).Cost(2).Of(Race::Dragon).Named("whelp"),
          Minion(5, 5)
              .Cost(5)
              .Of(Race::Human)
              .Set("race1", "Dragon")
              .Set("skillKeywords", JsonArray{"Blocker"})
              .Named("rider"),
          Minion(5, 1).Cost(2).Of(Race::All).Of(Nature::Blue).Named("mimic"),
          Minion(1, 5).Cost(1).Of(Race::Soldier).Of(Nature::Blue).Named("guard"),
          Spell(Do("Draw", "1")).Cost(3).Named("spell")};
}

// Defines a skill with each case's further fields, so that one duel can answer for all.
template <class Case, size_t Count>
std::vector<Piece> CardsWith(const Case (&cases)[Count]) {
  std::vector<Piece> cards = Cards();
  for (size_t i = 0; i < Count; ++i)
    cards.push_back(Spell(Do("Draw", "1", cases[i].first)).Named(std::to_string(i)));
  return cards;
}

// Expects a card named after the index, with at least one skill, in the current card data, and
// refers to that data without copying.
const SkillData& SkillOfCase(size_t index) {
  return *CardDataManager::instance->GetCardDataById(std::to_string(index))->skillList.front();
}

// The leading comma lets the text follow fields already written. With no tests the list is "[]",
// with which the first category case keeps all six ids.
std::string List(std::string_view list, std::string_view relationKey, const std::vector<std::string>& tests,
                 std::string_view relation) {
  return fmt::format(", {}: [{}], {}: {}", list, fmt::join(tests, ", "), relationKey, relation);
}

TEST(SkillConditionTest, TheMatchIsMeasuredFromTheOwnersSide) {
  const auto test = [](const char* item, const char* param, const char* operation, const char* info,
                       const char* more = "") {
    // The info is quoted because it may hold a comma itself, as in "Dragon, 3". Text in more lands
    // inside the same braces, so it belongs to this one test.
    return fmt::format("{{compareItem: {}, compareParam: {}, compareOp: {}, compareInfo: \"{}\"{}}}", item,
                       param, operation, info, more);
  };
  const auto all = [](const std::vector<std::string>& tests, const char* relation = "None") {
    return List("skillConditions", "conditionsRelation", tests, relation);
  };
  const auto custom = [&](const char* type, const char* info) {
    return all({fmt::format("{{conditionType: Custom, customCondition: {{type: {}}}, customInfo: \"{}\"}}",
                            type, info)});
  };
  // With this field a side's total is measured less the other side's. Health of 20 against 17
  // gives me 3, larger than 2 but not than 3, and gives the enemy -3, smaller than 2.
  constexpr char kVersus[] = ", conditionType: CompareWithEnemy";
  // After the attack, healthy holds for me alone and shielded for the enemy alone. So AND fails
  // for both sides, OR holds for both, and None gives {true, false}, the answer of the first test
  // by itself.
  const std::string healthy = test("HeroHealth", "TotalCount", "EqualTo", "20");
  const std::string shielded = test("Shield", "TotalCount", "LargerThan", "0");
  // Whether it holds for me, and for the enemy.
  const std::pair<std::string, std::array<bool, 2>> cases[] = {
      {all({healthy}), {true, false}},
      {all({test("HeroHealth", "TotalCount", "EqualTo", "20", ", itemOrigin: Enemy")}), {false, true}},
      {all({test("HeroHealth", "TotalCount", "LargerThan", "0", ", itemOrigin: BothPlayer")}),
       {false, false}},
      {all({healthy, shielded}), {true, false}},
      {all({healthy, shielded}, "AND"), {false, false}},
      {all({healthy, shielded}, "OR"), {true, true}},
      {all({test("HeroHealth", "TotalCount", "LargerThan", "2", kVersus)}), {true, false}},
      {all({test("HeroHealth", "TotalCount", "LargerThan", "3", kVersus)}), {false, false}},
      {all({test("HeroHealth", "TotalCount", "SmallerThan", "2", kVersus)}), {false, true}},
      {all({test("ManaMaxCount", "TotalCount", "EqualTo", "0", kVersus)}), {true, true}},
      {all({test("Board", "RaceCount", "EqualTo", "Dragon, 3", ", itemOrigin: BothPlayer")}), {true, true}},
      {all({test("Graveyard", "RaceCount", "EqualTo", "Solider,1")}), {true, false}},
      {all({test("Graveyard", "DifferentNatureCount", "EqualTo", "2")}), {true, false}},
      {all({test("Graveyard", "TypeCount", "EqualTo", "Spell,1")}), {true, false}},
      {all({test("Graveyard", "CostCount", "EqualTo", "5,1")}), {true, false}},
      {all({test("Graveyard", "SkillKeywordCount", "EqualTo", "Blocker,1")}), {true, false}},
      {all({test("Board", "TotalCount", "SmallerThan", "9")}), {true, true}},
      {all({test("MinionOnBoard", "TotalCount", "SmallerThan", "9")}), {true, false}},
      {all({test("MinionOnBoard", "MinionAtk", "LargerThan", "2")}), {true, false}},
      {all({test("MinionOnBoard", "MinionAtk", "LargerThan", "3")}), {false, false}},
      {all({test("MinionOnBoard", "StatusCount", "EqualTo", "Gut,1")}), {true, false}},
      {custom("HaveCertainStatus", "Gut,true"), {true, true}},
      {custom("HaveCertainStatus", "Stealth,true"), {false, false}},
      {custom("Attacked", "true"), {true, true}},
      {custom("AttackXByYTimes", "Champion,1"), {true, true}},
      {custom("AttackXByYTimes", "Pawn,1"), {false, false}},
      {custom("UsedChampionSkill", "false"), {true, true}},
  };
  // The enemy is given no minions, so even MinionOnBoard SmallerThan 9 fails for it. The MinionAtk
  // cases follow whelp's 3 attack: larger than 2 holds and larger than 3 fails, despite the 5 of
  // rider and mimic.
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Piece("whelp").With(StatusType::Gut), "rider", "mimic"},
                                            .graveyard = {"guard", "rider", "spell"}},
                                   .enemy = {.shields = 2, .health = 18},
                                   .cards = CardsWith(cases)});
  // Has to precede the checks: the Attacked and Champion cases need an attack, and the comparisons
  // with the enemy need its health at 17.
  duel.mine().Attack(0, duel.enemy().champion());
  ASSERT_EQ(duel.enemy().health(), 17);
  const Ref<Node> source = duel.mine().pawn(0)->node();
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The second argument picks the side, mine first. The source is my whelp both times, so
    // HaveCertainStatus answers alike for both sides.
    const std::array holds = {SkillManager::IsConditionFullfill(SkillOfCase(i), true, source),
                              SkillManager::IsConditionFullfill(SkillOfCase(i), false, source)};
    EXPECT_EQ(holds, cases[i].second) << cases[i].first;
  }
}

TEST(TargetConditionTest, EachTestKeepsTheRightCandidates) {
  const auto among = [](const char* target, const char* param, const char* operation, const char* info = "") {
    return Select("All", "My", target) +
           fmt::format(
               ", targetConditions: [{{targetCompareParam: {}, targetCompareOp: {}, targetInfo: \"{}\"}}]",
               param, operation, info);
  };
  // HighestAtk LargerThan keeps nobody, since no one beats the 5 of rider and mimic, yet
  // LowestCost SmallerThan keeps guard, whose 1 is itself the lowest. The hero passes both EqualTo
  // and NotEqualTo on Race. Cards in hand fail Damaged even when asked for false.
  const std::pair<std::string, const char*> cases[] = {
      {among("Anyone", "Hp", "LargerThan", "3"), "guard hero"},
      {among("Anyone", "Cost", "EqualTo", "2"), "whelp mimic"},
      {among("Anyone", "HighestAtk", "LargerOrEqualTo"), "rider mimic"},
      {among("Anyone", "HighestAtk", "LargerThan"), ""},
      {among("Anyone", "LowestCost", "SmallerThan"), "guard"},
      {among("Anyone", "Race", "EqualTo", "Dragon"), "whelp rider mimic hero"},
      {among("Anyone", "Race", "NotEqualTo", "Dragon"), "guard hero"},
      {among("Anyone", "Nature", "NotEqualTo", "Red"), "mimic guard"},
      {among("Anyone", "SkillKeyword", "NotEqualTo", "Blocker"), "whelp mimic guard"},
      {among("Anyone", "Status", "EqualTo", "Gut"), "whelp"},
      {among("Anyone", "Damaged", "EqualTo", "true"), "rider"},
      {among("Anyone", "Type", "EqualTo", "Minion"), ""},
      {among("Card", "Type", "EqualTo", "Minion"), "guard"},
      {among("Card", "HighestCost", "LargerThan"), "spell"},
      {among("Card", "Damaged", "EqualTo", "false"), ""},
  };
  // rider is down to 3 health, so Hp LargerThan 3 drops it. The enemy's 9 attack would upset the
  // HighestAtk cases if candidates came from both sides.
  const Duel duel(
      DuelForm::AgainstBot,
      {.mine = {.board = {Piece("whelp").With(StatusType::Gut), Piece("rider").Damaged(2), "mimic", "guard"},
                .hand = {"guard", "spell"}},
       .enemy = {.board = {Minion(9, 9)}},
       .cards = CardsWith(cases)});
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<std::string> kept;
    for (const Ref<Node>& node : SkillManager::GetCandidates(SkillOfCase(i), Side::Mine)) {
      // A candidate that is neither card nor pawn counts as the hero. Joining the names makes
      // their order part of the check.
      const Ref<Card> card = node->Get<Card>();
      kept.push_back(card                ? card->myCardData->cardId
                     : node->Get<Pawn>() ? node->Get<Pawn>()->GetId()
                                         : "hero");
    }
    EXPECT_EQ(fmt::to_string(fmt::join(kept, " ")), cases[i].second) << cases[i].first;
  }
}

TEST(ActionCategoryTest, EachCategoryKeepsTheRightCards) {
  const auto test = [](const char* type, const char* operation, const char* info = "") {
    return fmt::format("{{categoryType: {}, categoryOperation: {}, categoryInfo: \"{}\"}}", type, operation,
                       info);
  };
  const auto all = [](const std::vector<std::string>& tests, const char* relation = "None") {
    return List("actionCategories", "actionCategoryRelation", tests, relation);
  };
  const std::string blue = test("Nature", "EqualTo", "Blue");
  // mimic passes both EqualTo and NotEqualTo Dragon here, unlike in the target conditions. Cost
  // Smallest, joined by AND to Red, keeps whelp at 2 although the Blue guard costs 1, so the
  // minimum is taken among the Red cards. Ties survive, as in Health Largest.
  const std::pair<std::string, const char*> cases[] = {
      {all({}), "whelp rider mimic guard spell whelp_g"},
      {all({test("Race", "EqualTo", "Dragon")}), "whelp rider mimic whelp_g"},
      {all({test("Race", "NotEqualTo", "Dragon")}), "mimic guard spell"},
      {all({test("CardId", "EqualTo", "whelp")}), "whelp whelp_g"},
      {all({test("CardType", "EqualTo", "Spell"), blue}), "spell"},
      {all({test("CardType", "EqualTo", "Spell"), blue}, "OR"), "mimic guard spell"},
      {all({test("Keyword", "NotEqualTo", "Blocker"), test("Power", "LargerThan", "3")}, "AND"), "mimic"},
      {all({test("Health", "Largest")}), "rider guard"},
      {all({test("Nature", "EqualTo", "Red"), test("Cost", "Smallest")}, "AND"), "whelp whelp_g"},
  };
  std::vector<Piece> cards = CardsWith(cases);
  // Has whelp's stats under another id; CardId EqualTo whelp is expected to keep both.
  cards.push_back(Cards().front().Named("whelp_g"));
  const KnownCards known(cards);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const SkillData& skill = SkillOfCase(i);
    const auto kept =
        ActionCategory::GetIdListByCategory({"whelp", "rider", "mimic", "guard", "spell", "whelp_g"},
                                            skill.actionCategories, skill.actionCategoryRelation);
    EXPECT_EQ(fmt::to_string(fmt::join(kept, " ")), cases[i].second) << cases[i].first;
  }
}

}  // namespace
}  // namespace gemward
