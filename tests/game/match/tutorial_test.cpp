/*
 * Puts a scripted director in the place of a tutorial's own and plays against a bot to see what
 * the match reports to it and what it lets the director forbid. Each test builds its duel,
 * installs the director with Direct and from then on changes only the director's public fields,
 * which the game reads back through the overridden getters.
 */
#include <gmock/gmock.h>

#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/tutorial/tutorial_director.h"
#include "game/skills/skill_texts.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using namespace skill_texts;
using Stage = TutorialDirector::Stage;
using testing::ElementsAre;
using testing::IsEmpty;

// A stage script that stays at whichever step the test puts it, and notes each step reported to it.
class ScriptedTutorial : public TutorialDirector {
 public:
  void Awake() override { instance = this; }
  void Init() override {}
  Stage GetTutorialType() const override { return stage; }
  int GetCurrStepIndex() const override { return step; }
  void FinishStep(int stepId) override { finished.push_back(stepId); }
  int forceSummonPawnIndex() const override { return summonSlot; }

  Stage stage = Stage::TutorialStage1;
  int step = 0;
  int summonSlot = -1;
  std::vector<int> finished;
};

// The duel has to exist first. client() is called for its effect, not its result, so that the node
// and the instance set in Awake belong to the client of `mine`.
ScriptedTutorial& Direct(Duel& duel) {
  duel.mine().client();
  return Node::Create("Tutorial").Add<ScriptedTutorial>();
}

TEST(TutorialTest, EachMoveFinishesTheStepsThatWaitForItAndNoOthers) {
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.board = {Minion(1, 1)},
                      .hand = {Minion(1, 1), Minion(1, 1), Spell(Do("Draw", "0")), Minion(1, 1)}},
             .enemy = {.board = {Minion(1, 3)}}});
  ScriptedTutorial& tutorial = Direct(duel);
  // The cases share one duel and use up the hand from the front, so their order matters: card 0
  // becomes a gem, the next minion is played, and only then is the spell at index 0 for step 39.
  // EndTurn comes last because it gives the turn away.
  const struct {
    Stage stage;
    int step;
    std::function<void()> move;
  } cases[] = {
      {Stage::TutorialStage1, 5, [&] { duel.mine().AddMana(0); }},
      {Stage::TutorialStage1, 6, [&] { duel.mine().Play(0); }},
      {Stage::TutorialStage2, 39, [&] { duel.mine().Play(0); }},
      {Stage::TutorialStage1, 13, [&] { duel.mine().Attack(0, duel.enemy().pawn(0)); }},
      {Stage::TutorialStage1, 7, [&] { duel.mine().EndTurn(); }},
  };
  for (const auto& entry : cases) {
    tutorial.stage = entry.stage;
    tutorial.step = entry.step;
    tutorial.finished.clear();
    entry.move();
    EXPECT_THAT(tutorial.finished, ElementsAre(entry.step)) << entry.step;
  }

  // The same number means nothing in another stage.
  tutorial.stage = Stage::TutorialStage1_Old;
  tutorial.step = 7;
  tutorial.finished.clear();
  duel.enemy().EndTurn();
  EXPECT_THAT(tutorial.finished, IsEmpty());
}

TEST(TutorialTest, AStepCanAllowOneTargetAndOneSlotOnly) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Minion(3, 3)}, .hand = {Minion(1, 1)}},
                                   .enemy = {.board = {Minion(1, 1), Minion(1, 1)}}});
  ScriptedTutorial& tutorial = Direct(duel);
  tutorial.step = 26;
  // Step 26 refuses even pawn 0, the target that step 13 accepts below, so the refusal comes from
  // the step and not from the pawn.
  EXPECT_THROW(duel.mine().Attack(0, duel.enemy().pawn(0)), HarnessError);
  tutorial.step = 13;
  EXPECT_THROW(duel.mine().Attack(0, duel.enemy().pawn(1)), HarnessError);
  EXPECT_THROW(duel.mine().Attack(0, duel.enemy().champion()), HarnessError);
  duel.mine().Attack(0, duel.enemy().pawn(0));
  EXPECT_EQ(duel.enemy().row(), std::vector<std::string>{"1/1"});

  tutorial.summonSlot = 0;
  EXPECT_THROW(duel.mine().Play(0, {}, 1), HarnessError);
  duel.mine().Play(0, {}, 0);
  // The 3/3 lost 1 health to the 1/1 it killed, and the new minion stands before it because it
  // went into slot 0.
  EXPECT_EQ(duel.mine().row(), (std::vector<std::string>{"1/1", "3/2"}));
}

TEST(TutorialTest, NoTimerEndsATutorialsTurn) {
  Duel duel(DuelForm::AgainstBot, {});
  Direct(duel);
  duel.mine().EndTurn();
  duel.enemy().EndTurn();
  duel.world().Run(GameConfigData::Get().totalTime + 10);
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);
}

}  // namespace
}  // namespace gemward
