/*
 * Walks the card editor through its buttons and change methods and checks which copy of a card
 * each step touches. There are several: the cards loaded for the process, the editor's group that
 * Save writes to, the working copy behind tempCardData(), and the skill panel's own data. The
 * fixture opens the red folder, Select picks a card from it, and only then do the edits, the skill
 * panel, Save and Reset have a card to act on. Captions are read back as well, since text and data
 * can differ.
 */
#include <gtest/gtest.h>

#include "engine/assets/audio.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"
#include "game/tools/card_editor/card_editor_manager.h"
#include "game/tools/card_editor/skill_panel.h"
#include "game/tools/tool_launch.h"
#include "support/match/duel.h"
#include "support/world.h"

namespace gemward {
namespace {

// Goblin Runner: a red 1/1 minion for 1 with one skill.
constexpr char kRunner[] = "r_3";

class CardEditorTest : public testing::Test {
 protected:
  // The order follows the screens: the start menu has to be left before a folder can be opened,
  // and Select relies on the red folder's entries.
  CardEditorTest() {
    LaunchTool(kCardEditorTool);
    developer.WaitForScene(kCardEditorTool);
    developer.Tap("StartMenu/Start");
    developer.Tap("Folders/Red");
  }

  CardEditorManager& editor() { return *developer.Use().Find("Manager")->Get<CardEditorManager>(); }
  SkillPanel& panel() { return editor().skillPanel(); }

  void Select(const std::string& cardId) {
    const Ref<CardFolderButton> folder = developer.Find("Folders/Red")->Get<CardFolderButton>();
    for (const Ref<CardFileButton>& entry : folder->entries()) {
      if (entry->myCardData().cardId == cardId) return developer.Tap(entry->node());
    }
    // FAIL returns from this helper alone; the calling test goes on, with the failure recorded.
    FAIL() << cardId << " is not in the red folder";
  }
  // The editor's own copy of the card, as Save leaves it.
  const CardData& Stored(const std::string& cardId) {
    // This reads the group's list and not the working copy, so an edit shows here after a Save.
    // The id has to be one of the red group's cards.
    const std::vector<CardData>& cards = editor().GroupOf(CardData::Nature::Red)->cardsData;
    return *std::ranges::find(cards, cardId, &CardData::cardId);
  }
  std::string Caption(const std::string& path) { return developer.TextOf(path); }

  World world;
  Client& developer = world.AddClient({.launch = false, .develop = true});
};

// The fixture has left the start menu, whose music plays at full volume and so fades in a second.
TEST_F(CardEditorTest, TheStartMenusMusicFadesOutAsItGoes) {
  developer.Use();
  EXPECT_TRUE(Audio::Get().IsMusicPlaying());
  // Halfway through the one-second fade the volume lies strictly between 0 and 1; after another
  // .7, at 1.2 in all, the music has stopped.
  world.Run(.5);
  EXPECT_TRUE(Audio::Get().IsMusicPlaying());
  EXPECT_GT(Audio::Get().musicVolume(), 0.f);
  EXPECT_LT(Audio::Get().musicVolume(), 1.f);
  world.Run(.7);
  EXPECT_FALSE(Audio::Get().IsMusicPlaying());
}

// Follows the cost through both copies: it starts at 1, is saved as 5, and becomes 7 in the
// working copy alone. Reset then brings back 1, not the saved 5.
TEST_F(CardEditorTest, SaveStoresACopySoThatLaterEditsAndResetLeaveItAlone) {
  Select(kRunner);
  editor().ChangeCost("5");
  editor().ChangeAtk("4");
  developer.Tap("Actions/Save");
  EXPECT_EQ(Stored(kRunner).cost, 5);

  // Edits after the save change the working copy only.
  editor().ChangeCost("7");
  EXPECT_EQ(Stored(kRunner).cost, 5);
  EXPECT_EQ(editor().tempCardData()->cost, 7);

  // Reset goes back to the card as it was selected, and the group keeps what was saved.
  developer.Tap("Actions/Reset");
  EXPECT_EQ(editor().tempCardData()->cost, 1);
  EXPECT_EQ(editor().tempCardData()->power, 1);
  EXPECT_EQ(Caption("Numbers/Cost/Value"), "1");
  EXPECT_EQ(Stored(kRunner).cost, 5);
  EXPECT_EQ(Stored(kRunner).power, 4);
}

// Text that is no number leaves the stored health at 1, so the caption and the data disagree on
// purpose here.
TEST_F(CardEditorTest, AWordForANumberChangesOnlyTheCaption) {
  Select(kRunner);
  editor().ChangeHp("lots");
  EXPECT_EQ(Caption("Numbers/Health/Value"), "lots");
  EXPECT_EQ(editor().tempCardData()->health, 1);
}

TEST_F(CardEditorTest, ASpellHidesItsAttackHealthAndRaceUntilItBecomesAMinion) {
  Select("r_5");
  EXPECT_FALSE(developer.Shows("Numbers/Attack/Value"));
  EXPECT_FALSE(developer.Shows("Preview/RaceLine"));
  // The change methods take the enum's value as an int. Turning the spell into a minion brings the
  // hidden fields back, and the race line then joins the two races with a slash.
  editor().ChangeType(static_cast<int>(CardData::Type::Minion));
  EXPECT_TRUE(developer.Shows("Numbers/Attack/Value"));
  editor().ChangeRace0(static_cast<int>(CardData::Race::Goblin));
  EXPECT_EQ(Caption("Preview/RaceLine"), "Goblin");
  editor().ChangeRace1(static_cast<int>(CardData::Race::Dragon));
  EXPECT_EQ(Caption("Preview/RaceLine"), "Goblin / Dragon");
}

TEST_F(CardEditorTest, TheSkillPanelsResetGivesBackTheSkillsItWasOpenedWith) {
  Select(kRunner);
  developer.Tap("Actions/Skills");
  // The skill blocks are reached by opening this folder, so the tap comes before anything inside
  // skill_block.
  developer.Tap("SkillsFolder");
  EXPECT_EQ(Caption("SkillsFolder/Count"), "Count : 1");
  developer.Tap("skill_block/Head/Delete");
  EXPECT_EQ(Caption("SkillsFolder/Count"), "Count : 0");
  EXPECT_TRUE(panel().GetTempCardData().skillList.empty());

  // Reset works inside the open panel: it restores the list, the count and the block without the
  // panel being closed and opened again.
  developer.Tap("SkillPanel/Buttons/Reset");
  EXPECT_EQ(panel().GetTempCardData().skillList.size(), 1u);
  EXPECT_EQ(Caption("SkillsFolder/Count"), "Count : 1");
  EXPECT_TRUE(developer.Shows("skill_block"));

  // Deleting all and closing leaves the card without skills; the caption says so.
  developer.Tap("SkillPanel/Buttons/DeleteAll");
  developer.Tap("SkillPanel/Buttons/Close");
  // The card's own flag is checked after Close, not just the panel's list, because the preview
  // describes the card.
  EXPECT_FALSE(editor().tempCardData()->hasSkill);
  EXPECT_EQ(Caption("Preview/Skill"), "No skill");
}

TEST_F(CardEditorTest, AnOptionListReusesItsRowsAndItsChoiceIsStoredInTheSkill) {
  Select(kRunner);
  developer.Tap("Actions/Skills");
  developer.Tap("SkillsFolder");
  developer.Tap("skill_block/Settings/Action");
  const int actions = static_cast<int>(SkillData::Action::Count);
  EXPECT_EQ(panel().optionCount(), actions);
  // The content's height is the number of options times a row height of 65, so it has to follow
  // the length of the list shown.
  EXPECT_FLOAT_EQ(panel().optionScrollContent()->size().y, 65.f * static_cast<float>(actions));
  const Ref<Node> first = panel().optionScrollContent()->child(0);

  developer.Tap("skill_block/Settings/Side");
  EXPECT_EQ(panel().optionCount(), 4);
  // Comparing addresses proves that the second, different list is shown in the same row node;
  // equal captions would not tell a reused row from a new one.
  EXPECT_EQ(&panel().optionScrollContent()->child(0), first.get());
  EXPECT_EQ(Caption("OptionTitle"), "Side");

  // The row's index stands for the enum value: child 2 is the enemy side. The choice has to reach
  // both the skill and the button's caption.
  developer.Tap(panel().optionScrollContent()->child(2));
  EXPECT_EQ(panel().GetTempCardData().skillList.at(0)->side, SkillData::Side::Enemy);
  EXPECT_EQ(Caption("skill_block/Settings/Side/Content"), "Enemy side");
}

TEST_F(CardEditorTest, ACountOfNoOriginGreysOutTheOriginAndTheParameter) {
  Select(kRunner);
  developer.Tap("Actions/Skills");
  developer.Tap("SkillsFolder");
  // Switching conditions on creates the first one, numbered from 0, so the block can be used
  // without adding another.
  developer.Tap("skill_block/HasConditions/Switch");
  EXPECT_EQ(Caption("condition_block/Title"), "Condition 0");
  ASSERT_EQ(panel().GetTempCardData().skillList.at(0)->skillConditions.size(), 1u);

  // Opens the item list anew for each choice and taps the row whose index equals the enum value,
  // which relies on the rows keeping the enum's order.
  const auto choose = [&](int item) {
    developer.Tap("condition_block/Buttons/Item");
    developer.Tap(panel().optionScrollContent()->child(item));
  };
  choose(static_cast<int>(SkillData::CompareItem::HeroHealth));
  EXPECT_EQ(Caption("condition_block/Origin/Content"), "No Need");
  EXPECT_EQ(Caption("condition_block/Param/Content"), "No Need");
  EXPECT_EQ(panel().GetTempCardData().skillList.at(0)->skillConditions.at(0).compareItem,
            SkillData::CompareItem::HeroHealth);
  // Going back to an item with an origin has to lift the greyed-out state again, with the own side
  // as the origin.
  choose(static_cast<int>(SkillData::CompareItem::HandCard));
  EXPECT_EQ(Caption("condition_block/Origin/Content"),
            SkillData::ItemOriginToString(SkillData::ItemOrigin::Mine));
}

// The cards that the editor copies are those that every match of the process reads.
TEST_F(CardEditorTest, WhatTheEditorSavesReachesNeitherTheLoadedCardsNorAMatch) {
  const CardDataPtr loaded = CardDataManager::instance->GetCardDataById(kRunner);
  // The skill is held through its own pointer, because a copy of the card that still shared its
  // skills would let the panel write into the loaded ones.
  const SkillDataPtr skill = loaded->skillList.at(0);
  const std::string fingerprint = CardDataManager::instance->EncryptString();
  Select(kRunner);
  editor().ChangeCost("9");
  editor().ChangeAtk("9");
  developer.Tap("Actions/Skills");
  developer.Tap("SkillsFolder");
  developer.Tap("skill_block/Settings/Action");
  developer.Tap(panel().optionScrollContent()->child(0));
  developer.Tap("SkillPanel/Buttons/Close");
  developer.Tap("Actions/Save");
  ASSERT_EQ(Stored(kRunner).cost, 9);

  developer.Use();
  // The same pointer shows that the entry was not replaced, the unchanged fields that it was not
  // written to in place, and the equal string covers the card set as a whole.
  EXPECT_EQ(CardDataManager::instance->GetCardDataById(kRunner), loaded);
  EXPECT_EQ(loaded->cost, 1);
  EXPECT_EQ(loaded->power, 1);
  EXPECT_EQ(loaded->skillList.at(0), skill);
  EXPECT_EQ(skill->action, SkillData::Action::Charge);
  EXPECT_EQ(CardDataManager::instance->EncryptString(), fingerprint);

  // The duel is set up after the save, so a leaked edit would give a card for 9 with 9 attack
  // instead of a 1/1 for 1.
  Duel duel(DuelForm::AgainstBot, {.mine = {.hand = {kRunner}, .mana = 3}});
  EXPECT_EQ(duel.mine().card(0)->myCardData->cost, 1);
  duel.mine().Play(0);
  EXPECT_EQ(duel.mine().row(), std::vector<std::string>{"1/1"});
}

}  // namespace
}  // namespace gemward
