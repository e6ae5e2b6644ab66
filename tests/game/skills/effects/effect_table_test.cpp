/*
 * Plays each EffectCase as a card S and compares the zones of both sides with what the case
 * promises. CardOf builds S, Ordinary sets the table around it, Summarise reads the position
 * afterwards, and Fits compares it line by line with the expected text. Further tests run the same
 * skills with empty zones, with full ones, from the opponent's side and with amounts of 0, and ask
 * merely that the game goes on in order.
 */
#include <fmt/ranges.h>

#include <set>
#include <sstream>

#include "game/board/board.h"
#include "game/data/config/game_config_data.h"
#include "game/data/util/text.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/effects/effect_cases.h"
#include "game/skills/effects/effect_rules.h"
#include "game/skills/effects/position_summary.h"
#include "game/skills/skill_parameters.h"
#include "game/skills/skill_texts.h"
#include "support/match/duel.h"

namespace gemward {

// gtest finds this through the namespace of EffectCase, so it has to stay outside the unnamed one.
// PrintToStringParamName names the tests with it, and names must differ within a suite: an action
// can have one case in the table.
void PrintTo(const EffectCase& effect, std::ostream* out) { *out << effect.action; }

namespace {

using namespace skill_texts;

// A skeleton stands in for the game's, which skills summon.
const Piece kSkeleton = Minion(1, 1).Named("d_6");

std::vector<Piece> Cards() { return PlainCards({kSkeleton}); }

bool NeedsPawn(const EffectCase& effect) {
  return EffectRules::Of(EnumFromName<SkillAction>(effect.action).value())->needsSourcePawn;
}

// The card S: a spell that costs 1, or a 2/3 where the action needs a pawn. `last` is a further skill.
Piece CardOf(const EffectCase& effect, const std::string& last = {}) {
  const std::string trigger = NeedsPawn(effect) ? On("CardPlay_ThatMinion") : "";
  const std::string skill = Do(effect.action, effect.info, effect.rest + trigger);
  // The skill under test comes after the one in before and ahead of last. A minion is built
  // without before.
  Piece card = NeedsPawn(effect)       ? Minion(2, 3).Skill(skill)
               : effect.before.empty() ? Spell(skill)
                                       : Spell(effect.before).Skill(skill);
  return (last.empty() ? card : card.Skill(last)).Cost(1).Named("S");
}

Position Ordinary(const Piece& played) { return OrdinaryPosition(played, {kSkeleton}); }

// What that position is once S has been played and has done nothing.
constexpr char kUntouched[] =
    "my.row = imp:1/2* drake:4/3(5); my.hand = wolf bolt; my.deck = imp bolt drake wolf; my.grave = wolf "
    "bolt drake;"
    "my.spent = S; my.out = ; my.shields = drake; my.gems = imp imp wolf drake bolt; my.mana = 4; my.health "
    "= 15;"
    "foe.row = wolf:3/2 drake:4/5; foe.hand = imp imp imp imp; foe.deck = wolf wolf wolf; foe.grave = imp;"
    "foe.spent = ; foe.out = ; foe.shields = wolf wolf; foe.gems = imp drake imp; foe.mana = 3; foe.health = "
    "20;"
    "manaZone = closed";
constexpr char kWithPawn[] = "my.row = imp:1/2* drake:4/3(5) S:2/3*; my.spent = ";

class EffectTableTest : public testing::TestWithParam<EffectCase> {
 protected:
  // It follows the skill under test, so the champion's maximum shows that the queue went on, and only once.
  static std::string Marker(const std::string& trigger) {
    // Adds 1 to the champion's maximum for good, 20 to 21. A 20 would mean that the queue stopped,
    // a 22 that the marker ran twice.
    return Do("OneOffMaxBuff", "0,1,-1", kMyHero + On(trigger));
  }

  // A stall, a logged error or a difference between the clients fails in the duel itself.
  static void ExpectOrderlyEnd(const Position& position, Side owner) {
    for (const DuelForm form : kAllForms) {
      SCOPED_TRACE(EnumName(form));
      Duel duel(form, position);
      duel.mine().Play(0);
      EXPECT_EQ((IsMine(owner) ? duel.mine() : duel.enemy()).champion()->GetMaxHp(), 21);
      EXPECT_EQ(duel.world().warnings(), Words());
      for (const Seat* seat : {&duel.mine(), &duel.enemy()}) {
        EXPECT_LE(seat->row().size(), 7);
        EXPECT_LE(seat->hand().size(), 9);
        EXPECT_LE(seat->gems().size(), 10);
      }
    }
  }
};
INSTANTIATE_TEST_SUITE_P(, EffectTableTest, testing::ValuesIn(EffectCases()),
                         testing::PrintToStringParamName());

TEST_P(EffectTableTest, ChangesWhatItSaysAndNothingElse) {
  const EffectCase& effect = GetParam();
  for (const DuelForm form : kAllForms) {
    SCOPED_TRACE(EnumName(form));
    Duel duel(form, Ordinary(CardOf(effect)));
    const int impId = duel.mine().pawn(0).uniqueId;
    // Each client has a board and a scene of its own behind the global instances, and Use()
    // switches to them. The imp is spent and the mana zone closed on every client, so that they
    // agree and an action that undoes either one shows up.
    for (Client* client : duel.table().clients()) {
      client->Use();
      Board::instance->GetPawnByUniqueId(impId)->UseActionPoint();
      GameSceneMgr::instance->canAddMana = false;
    }
    duel.mine().Play(0);

    Summary actual, expected;
    Summarise(duel.mine(), "my", actual);
    Summarise(duel.enemy(), "foe", actual);
    actual["manaZone"] = GameSceneMgr::instance->canAddMana ? "open" : "closed";
    // Later lines replace earlier ones: first the position with S played in vain, then S on the
    // row where it is a pawn, then the lines that the case names. A line that the case does not
    // name must therefore still read as before.
    Amend(expected, kUntouched);
    if (NeedsPawn(effect)) Amend(expected, kWithPawn);
    Amend(expected, form == DuelForm::AsBot && !effect.computersOutcome.empty() ? effect.computersOutcome
                                                                                : effect.outcome);
    for (const auto& [line, pattern] : expected)
      EXPECT_TRUE(Fits(actual.at(line), pattern))
          << line << " is \"" << actual.at(line) << "\", not \"" << pattern << '"';
  }
}

TEST_P(EffectTableTest, EndsWithoutTargetsAndWithEmptyZones) {
  // The empty deck has to be spelt out, since a camp that gives none still has fillers to draw.
  const Camp bare = {.deck = std::vector<Piece>(), .mana = 0};
  Position position = {.mine = bare, .enemy = bare, .cards = Cards()};
  position.mine.hand = {CardOf(GetParam(), Marker("CardPlay_ThatMinion"))};
  position.mine.mana = 1;
  ExpectOrderlyEnd(position, Side::Mine);
}

TEST_P(EffectTableTest, EndsWithFullRowsHandsAndMana) {
  Position position = Ordinary(CardOf(GetParam(), Marker("CardPlay_ThatMinion")));
  for (Camp* camp : {&position.mine, &position.enemy}) {
    camp->board.resize(7, "drake");
    camp->hand.resize(9, "wolf");
    camp->mana = 10;
  }
  // S needs a free place among the seven, and as a pawn it fills the row again.
  if (NeedsPawn(GetParam())) position.mine.board.pop_back();
  ExpectOrderlyEnd(position, Side::Mine);
}

TEST_P(EffectTableTest, EndsInTheOpponentsTurn) {
  const EffectCase& effect = GetParam();
  constexpr char kTrigger[] = "CardPlay_AfterSpellCast";
  Position position = Ordinary(Spell(Do("Draw", "0")));
  std::swap(position.mine, position.enemy);
  position.mine.hand.front() = Spell(Do("Draw", "0"));
  auto& row = position.enemy.board;
  // After the swap the ordinary row belongs to the opponent. The new pawn goes between imp and
  // drake, so it has a neighbour on either side, and the player's Draw 0 sets it off.
  row.insert(
      row.begin() + 1,
      Minion(2, 9).Skill(Marker(kTrigger)).Skill(Do(effect.action, effect.info, effect.rest + On(kTrigger))));
  ExpectOrderlyEnd(position, Side::Enemy);
}

// The cases whose amounts are all 0; those without an amount are left out.
std::vector<EffectCase> CasesWithoutAmounts() {
  using Parameter = EffectRules::Parameter;
  std::vector<EffectCase> changed;
  for (EffectCase effect : EffectCases()) {
    const EffectRules& rules = *EffectRules::Of(EnumFromName<SkillAction>(effect.action).value());
    const SkillParameters given(effect.info);
    Words items;
    // An item whose meaning is Amount becomes 0 and the others stay: "1" for Draw turns into "0".
    // If the text comes out the same, there was no amount or it was 0 already, and the case is
    // left out.
    for (size_t i = 0; i < given.size(); ++i)
      items.push_back(rules.ParameterAt(i, given.size()) == Parameter::Amount ? "0" : given.Text(i));
    const std::string info = fmt::to_string(fmt::join(items, ","));
    if (info == effect.info) continue;
    effect.info = info;
    changed.push_back(effect);
  }
  return changed;
}

// Borrows the helpers of its base. The tests written for EffectTableTest do not run again for
// these cases.
class EffectWithoutAmountTest : public EffectTableTest {};
INSTANTIATE_TEST_SUITE_P(, EffectWithoutAmountTest, testing::ValuesIn(CasesWithoutAmounts()),
                         testing::PrintToStringParamName());

// Where nothing is to be drawn, milled, moved or gained, the action still ends, once.
TEST_P(EffectWithoutAmountTest, EndsOnce) {
  ExpectOrderlyEnd(Ordinary(CardOf(GetParam(), Marker("CardPlay_ThatMinion"))), Side::Mine);
}

TEST(EffectCasesTest, EveryActionThatHasAnEffectHasACase) {
  std::set<std::string> withEffect, withCase;
  for (const SkillAction action : EnumValues<SkillAction>()) {
    if (EffectRules::Of(action)) withEffect.insert(EnumName(action));
  }
  for (const EffectCase& effect : EffectCases()) withCase.insert(effect.action);
  // The count has to be raised along with a new action that has an effect. Comparing the sets
  // finds both an action without a case and a case whose action has no effect.
  EXPECT_EQ(withEffect.size(), 127);
  EXPECT_EQ(withCase, withEffect);
}

}  // namespace
}  // namespace gemward
