#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/preferences.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/collection/card_collection.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/collection/card_panel.h"
#include "game/menus/collection/champion_selection.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/menus/collection/deck_building.h"
#include "game/menus/collection/filter_panel.h"
#include "game/menus/collection/grid_card.h"
#include "game/menus/tutorial/tutorial_panel.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using testing::HasSubstr;

CollectionSceneMgr& Scene() { return *CollectionSceneMgr::instance; }
CardPanel& Grid() { return *Scene().cardPanel(); }
PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// On a window of the given size.
template <int Width, int Height>
class CollectionTestOn : public testing::Test {
 protected:
  CollectionTestOn() = default;
  explicit CollectionTestOn(Client::Options options) : player(world.AddClient(options)) {}

  void Enter(bool skipHelp = true) {
    EnterMainMenu(player, "Collector");
    OpenCollection(skipHelp);
  }
  void OpenCollection(bool skipHelp = true) {
    player.Tap("CollectionButton");
    player.WaitForScene(kCollectionScene);
    world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the collection");
    if (skipHelp && player.Shows("Help/Skip")) {
      player.Tap("Help/Skip");
      player.WaitUntilGone("Help/Skip");
    }
    Settle();
  }
  void Settle() {
    world.RunUntil([] { return !Grid().isFilling(); }, "the grid's fill");
    world.Run(0.3);
  }
  // The slot that shows the card, on the page shown.
  std::string SlotOf(const std::string& cardId) {
    const auto& slots = Grid().allCardSlot();
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i]->node().activeSelf() && slots[i]->myCardData() && slots[i]->myCardData()->cardId == cardId)
        return "Grid/Slot" + std::to_string(i + 1);
    ADD_FAILURE() << cardId << " is not on the page";
    return "Grid/Slot1";
  }
  std::vector<CardDataPtr> Shown() { return Grid().GetCurrentPageAllCardData(); }
  // Ctrl+A, as the window reports it.
  void SelectAll() {
    player.Use();
    Input::Get().SelectAll();
    world.Step();
  }
  // As a finger does: it stops over the place before it lets go, so the card that follows it catches up.
  void DragTo(const Spot& from, const Spot& to) {
    player.Press(from);
    player.MoveTo(to);
    world.Run(0.4);
    player.Release();
    Settle();
  }
  void Filter(const char* toggle) {
    player.Tap(toggle);
    Settle();
  }
  Ref<Node> DeckButtonNamed(const std::string& name) {
    player.Use();
    for (const Ref<Node>& child : player.Find("DeckList/Viewport/Content")->children())
      if (const Ref<Node> label = child->Find("Name"); label && label->Get<Text>()->text() == name)
        return child;
    ADD_FAILURE() << "no deck button " << name;
    return nullptr;
  }
  std::string UnlockedSlot() {
    const auto& slots = Grid().allCardSlot();
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i]->node().activeSelf() && !slots[i]->IsEmpty() && !slots[i]->GetIsLocked())
        return "Grid/Slot" + std::to_string(i + 1);
    ADD_FAILURE() << "every card on the page is locked";
    return "Grid/Slot1";
  }
  // A new deck for the first champion, through the add button and the picker.
  void StartNewDeck() {
    player.Scroll("DeckList", -30);
    player.Tap("AddDeck");
    player.WaitFor("ChampionPicker/Confirm");
    world.Run(0.6);
    player.Tap("ChampionPicker/Confirm");
    player.WaitFor("DeckEditor/Confirm");
    Settle();
  }

  World world{World::Options{.screenSize = Vec2(Width, Height)}};
  Client& player = world.AddClient();
};

using CollectionTest = CollectionTestOn<1600, 900>;
using CollectionSmallWindowTest = CollectionTestOn<1024, 768>;

TEST_F(CollectionTest, TheHelpOpensOnceOnEachDeviceAndPagesThroughItsPictures) {
  Enter(false);
  player.WaitFor("Help/Skip");
  EXPECT_EQ(Preferences::Get().GetInt("HaveReadCollectionTutorial"), 1);
  TutorialPanel& help = *player.Find("Help")->Get<TutorialPanel>();
  EXPECT_EQ(help.dotCount(), 3u);
  // Picture by picture, and a chapter at a time to the first picture of the next or of the one before.
  const struct {
    const char* button;
    int chapter, index;
  } steps[] = {{"Help/Right", 1, 0},       {"Help/Right", 1, 1},        {"Help/Left", 1, 0},
               {"Help/Right", 1, 1},       {"Help/RightForward", 2, 0}, {"Help/LeftForward", 1, 0},
               {"Help/RightForward", 2, 0}};
  for (const auto& step : steps) {
    player.Tap(step.button);
    EXPECT_EQ(std::pair(help.currentChapter(), help.currentIndexInChapter()),
              std::pair(step.chapter, step.index))
        << "after " << step.button;
  }
  // Past the last chapter the help closes, and opens again where it was.
  player.Tap("Help/RightForward");
  player.WaitUntilGone("Help/Skip");
  player.Use();
  help.Show();
  player.WaitFor("Help/Skip");
  EXPECT_EQ(help.currentChapter(), 2);
  player.Back();
  player.WaitUntilGone("Help/Skip");

  player.Tap("BackButton");
  player.WaitForScene(kMainScene);
  world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
  OpenCollection(false);
  EXPECT_FALSE(player.Shows("Help/Skip"));
}

// The owned cards, a nature at a time; paging on from a nature's last page reaches the next nature.
TEST_F(CollectionTest, TheGridPagesThroughTheNaturesAndTheLibraryShowsWhatIsNotOwned) {
  Enter();
  const std::vector<CardData::Nature> natures = Grid().natureList();
  ASSERT_GE(natures.size(), 2u);
  EXPECT_EQ(Grid().GetCurrentNature(), natures[0]);
  // A tap reads the card; the back key closes its keyword panel first, then the card.
  player.Tap("Grid/Slot1");
  player.WaitFor("CardInfoPopup/Craft");
  player.Tap("CardInfoPopup/Keywords");
  world.Run(0.5);
  player.Back();
  world.Run(0.5);
  EXPECT_FALSE(Scene().cardInfoPopup()->skillKeywordPanelIsOn());
  EXPECT_TRUE(Scene().cardInfoPopup()->isShowing());
  player.Back();
  world.Run(0.3);
  EXPECT_FALSE(Scene().cardInfoPopup()->isShowing());
  // A click whose release comes in one slow frame is still a tap; a press held down is not.
  player.Press("Grid/Slot1");
  Input::Get().Release(Input::Get().pointer());
  player.app().Step(0.3);
  EXPECT_TRUE(Scene().cardInfoPopup()->isShowing());
  player.Back();
  world.Run(0.3);
  player.Hold("Grid/Slot1", 0.3);
  world.Run(0.3);
  EXPECT_FALSE(Scene().cardInfoPopup()->isShowing());
  const int firstNaturePages = [&] {
    int pages = 1;
    while (player.Shows("Grid/NextPage") && Grid().GetCurrentNature() == natures[0]) {
      player.Tap("Grid/NextPage");
      Settle();
      if (Grid().GetCurrentNature() == natures[0]) ++pages;
    }
    return pages;
  }();
  EXPECT_EQ(Grid().GetCurrentNature(), natures[1]);
  EXPECT_EQ(Grid().currentPage(), firstNaturePages);
  EXPECT_EQ(Grid().startIndex(), 0);
  for (const CardDataPtr& card : Shown()) EXPECT_EQ(card->nature, natures[1]);
  player.Tap("Grid/PreviousPage");
  Settle();
  EXPECT_EQ(Grid().GetCurrentNature(), natures[0]);

  player.Tap("LibraryButton");
  Settle();
  EXPECT_TRUE(Grid().GetLibraryState());
  bool sawLocked = false;
  for (const Ref<CardInCollection>& slot : Grid().allCardSlot()) {
    if (!slot->node().activeSelf() || slot->IsEmpty()) continue;
    const bool owned = GameSaveManager::instance->GetOwnedCardCountByCardID(slot->myCardData()->cardId) > 0;
    EXPECT_EQ(slot->GetIsLocked(), !owned) << slot->myCardData()->cardId;
    sawLocked |= !owned;
  }
  EXPECT_TRUE(sawLocked);
}

// Follower and spell, and gold and normal, exclude each other: with both on, nothing could pass.
TEST_F(CollectionTest, EachPairOfFilterTogglesExcludesTheOther) {
  Enter();
  player.Tap("FilterButton");
  world.Run(0.5);
  Filter("FilterPanel/Types/Follower");
  for (const CardDataPtr& card : Shown()) EXPECT_EQ(card->cardType, CardData::Type::Minion);
  Filter("FilterPanel/Types/Spell");
  const Ref<Toggle> follower = player.Find("FilterPanel/Types/Follower")->Get<Toggle>();
  EXPECT_FALSE(follower->isOn());
  ASSERT_FALSE(Shown().empty());
  for (const CardDataPtr& card : Shown()) EXPECT_EQ(card->cardType, CardData::Type::Magic);

  Filter("FilterPanel/Gold/Normal");
  Filter("FilterPanel/Gold/Golden");
  EXPECT_FALSE(player.Find("FilterPanel/Gold/Normal")->Get<Toggle>()->isOn());
  EXPECT_EQ(Scene().filterPanel()->filters().size(), 2u);

  // The cost 7 toggle takes every cost from 7 up, and the reset shows the whole collection again.
  const FilterPanel& panel = *Scene().filterPanel();
  const CardSourceMap expensive =
      panel.Filtering(Scene().cardCollection()->ownedCardDataDict(), {{FilterPanel::FilterType::Cost, 7}});
  for (const auto& [nature, cards] : expensive)
    for (const CardDataPtr& card : cards) EXPECT_GE(card->cost, 7);
  player.Tap("FilterPanel/Reset");
  Settle();
  EXPECT_TRUE(panel.filters().empty());
  EXPECT_FALSE(Grid().isFiltering);

  // The races, sixteen to a page, keep their toggles across pages; the back key closes the page, then the
  // panel.
  player.Tap("FilterPanel/RaceButton");
  world.Run(0.5);
  const auto shownRaces = [&] {
    int shown = 0;
    for (const Ref<Node>& toggle : player.Find("FilterPanel/RacePage/Races")->children())
      shown += toggle->activeSelf();
    return shown;
  };
  EXPECT_EQ(shownRaces(), 16);
  EXPECT_FALSE(player.Shows("FilterPanel/RacePage/Previous"));
  player.Tap("FilterPanel/RacePage/Races/Race2");
  Settle();
  const CardData::Race dragon = panel.raceUsingList().at(1);
  for (const CardDataPtr& card : Shown()) EXPECT_TRUE(card->race0 == dragon || card->race1 == dragon);
  player.Tap("FilterPanel/RacePage/Next");
  EXPECT_EQ(shownRaces(), 6);
  EXPECT_FALSE(player.Shows("FilterPanel/RacePage/Next"));
  player.Tap("FilterPanel/RacePage/Previous");
  EXPECT_TRUE(player.Find("FilterPanel/RacePage/Races/Race2")->Get<Toggle>()->isOn());
  player.Back();
  world.Run(0.5);
  EXPECT_FALSE(panel.raceFilterPanelIsOn());
  EXPECT_TRUE(player.Shows("FilterButton/Tick"));
  player.Back();
  world.Run(0.5);
  EXPECT_FALSE(player.Shows("FilterButton/Tick"));
}

// A new deck around the first champion: cards dragged in and out, a refused save, then a save the server
// keeps.
TEST_F(CollectionTest, ANewDeckIsBuiltByDraggingAndSavedWhole) {
  Enter();
  const size_t decksBefore = GameSaveManager::instance->cachedDeckInfoList.size();
  StartNewDeck();
  DeckBuilding& editor = *Scene().deckBuilding();
  ASSERT_TRUE(editor.myChampData());
  const CardDataPtr first = Shown().front();
  DragTo(SlotOf(first->cardId), "DeckEditor/Rows");
  EXPECT_EQ(editor.GetCurrentCardsInDeck(), 1);
  EXPECT_EQ(player.TextOf("DeckEditor/Header/Counter"), "1/40");
  DragTo(SlotOf(first->cardId), "DeckEditor/Rows");
  ASSERT_EQ(editor.GetDeck().at(first->cardId).amount, 2);
  EXPECT_EQ(editor.myDeckList().size(), 1u);

  // A row reads its card too; closed by its own button, the rows take the pointer again.
  player.Tap("DeckEditor/Rows/Viewport/Content/deck_row");
  player.WaitFor("CardInfoPopup/Close");
  EXPECT_EQ(Scene().cardInfoPopup()->cardData(), first);
  player.Tap("CardInfoPopup/Close");
  world.Run(0.3);

  // A row pulled back onto the grid gives one copy back.
  DragTo("DeckEditor/Rows/Viewport/Content/deck_row", "Grid/Slots");
  EXPECT_EQ(editor.GetDeck().at(first->cardId).amount, 1);

  player.Tap("DeckEditor/Confirm");
  player.WaitFor("Warning/OK");
  EXPECT_THAT(player.TextOf("Warning/Body"), HasSubstr("40"));
  player.Tap("Warning/OK");
  world.Run(0.5);

  // The rest from the champion's sample deck, whose cards every new account owns.
  const auto sample =
      std::ranges::find(GameSaveManager::instance->sampleDeckInfoList, editor.myChampData()->id,
                        [](const DeckInfoPtr& deck) { return deck->champId; });
  ASSERT_NE(sample, GameSaveManager::instance->sampleDeckInfoList.end());
  editor.RemoveCardFromDeck(first->cardId);
  for (const std::string& id : (*sample)->deckCardsId)
    editor.AddCardToDeck(CardDataManager::instance->GetCardDataById(id), true);
  ASSERT_EQ(editor.GetCurrentCardsInDeck(), GameConfigData::Get().maxCardInDeck);
  // A forty-first is refused at the drop.
  editor.RemoveCardFromDeck(editor.myDeckList().front());
  DragTo(UnlockedSlot(), "DeckEditor/Rows");
  ASSERT_EQ(editor.GetCurrentCardsInDeck(), 40);
  DragTo(UnlockedSlot(), "DeckEditor/Rows");
  EXPECT_EQ(editor.GetCurrentCardsInDeck(), 40);
  player.WaitFor("Warning/OK");
  EXPECT_EQ(player.TextOf("Warning/Body"), "The deck is full.");
  EXPECT_FALSE(player.Shows("Warning/TitlePart")) << "a warning without a title has no title bar";
  player.Tap("Warning/OK");
  world.Run(0.5);
  player.Tap("DeckEditor/Confirm");
  player.WaitFor("DeckArea/DeckList");
  Settle();
  ASSERT_EQ(GameSaveManager::instance->cachedDeckInfoList.size(), decksBefore + 1);
  const DeckInfoPtr saved = GameSaveManager::instance->cachedDeckInfoList.back();
  EXPECT_EQ(saved->deckCardsId.size(), 40u);
  EXPECT_THAT(saved->deckId, testing::StartsWith("deck_"));
  EXPECT_EQ(saved->deckId.size(), 29u);
  EXPECT_THAT(world.backend().AccountOf(GameSparksManager::instance->userId()).decks,
              HasSubstr(saved->deckId));

  // Renamed: the name reaches the stored deck with the save, and the player's text is kept as typed.
  player.Scroll("DeckList", -30);
  Ref<Node> button;
  for (const Ref<Node>& child : player.Find("DeckList/Viewport/Content")->children())
    if (const Ref<Node> name = child->Find("Name"); name && name->Get<Text>()->text() == saved->deckName)
      button = child;
  ASSERT_TRUE(button);
  player.Tap(button);
  player.WaitFor("DeckEditor/Confirm");
  Settle();
  EXPECT_EQ(editor.GetCurrentCardsInDeck(), 40);
  player.Tap("DeckEditor/Header/Menu");
  player.Tap("DeckSettings/NameField");
  // Ctrl+A selects the whole name, which Backspace then clears.
  SelectAll();
  EXPECT_TRUE(player.Shows("DeckSettings/NameField/Selection"));
  player.Type("\b");
  EXPECT_EQ(editor.deckName(), "");
  // A name cleared away is turned down by the server, which says why; the deck stays open as it was.
  player.Tap("DeckSettings/Close");
  world.Run(0.5);
  player.Tap("DeckEditor/Confirm");
  player.WaitFor("Warning/OK");
  EXPECT_EQ(player.TextOf("Warning/Body"), "A deck's name needs 1 to 40 characters on one line.");
  EXPECT_FALSE(player.Shows("ConnectionFail"));
  player.Tap("Warning/OK");
  world.Run(0.5);
  EXPECT_EQ(editor.GetCurrentCardsInDeck(), 40);
  EXPECT_EQ(GameSaveManager::instance->cachedDeckInfoList.back()->deckName, saved->deckName);
  player.Tap("DeckEditor/Header/Menu");
  player.Tap("DeckSettings/NameField");
  player.Type("x");
  SelectAll();
  player.Type("<b>Mine</b>");
  player.Tap("DeckSettings/Close");
  world.Run(0.5);
  player.Tap("DeckEditor/Confirm");
  player.WaitFor("DeckArea/DeckList");
  EXPECT_EQ(GameSaveManager::instance->cachedDeckInfoList.back()->deckName, "<b>Mine</b>");
  EXPECT_THAT(world.backend().AccountOf(GameSparksManager::instance->userId()).decks,
              HasSubstr("<b>Mine</b>"));
  EXPECT_EQ(GameSaveManager::instance->cachedDeckInfoList.size(), decksBefore + 1);

  // The main menu's picker offers it.
  player.Tap("BackButton");
  player.WaitForScene(kMainScene);
  world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
  player.Tap("Training");
  player.WaitFor("DeckSelection");
  world.Run(0.5);
  while (player.Tree().find("<B>MINE</B>") == std::string::npos && player.Shows("DeckPicker/Next"))
    player.Tap("DeckPicker/Next");
  EXPECT_THAT(player.Tree(), HasSubstr("\"<B>MINE</B>\""));

  // Back through the picker's own way to the collection, to delete it; the question shows the name as
  // written.
  player.Tap("DeckCollection");
  player.WaitForScene(kCollectionScene);
  world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the collection");
  Settle();
  player.Scroll("DeckList", -30);
  player.Tap(DeckButtonNamed("<b>Mine</b>"));
  player.WaitFor("DeckEditor/Confirm");
  player.Tap("DeckEditor/Header/Menu");
  player.Tap("DeckSettings/Delete");
  player.WaitFor("DeleteDeck/Yes");
  EXPECT_EQ(player.TextOf("DeleteDeck/Body"), "Delete the deck <b>Mine</b>?");
  player.Tap("DeleteDeck/Yes");
  world.RunUntil([] { return Scene().GetCollectionState() == CollectionState::Collection; }, "the delete");
  EXPECT_EQ(GameSaveManager::instance->cachedDeckInfoList.size(), decksBefore);
  EXPECT_THAT(world.backend().AccountOf(GameSparksManager::instance->userId()).decks,
              testing::Not(HasSubstr(saved->deckId)));
}

// A developer's client skips its own checks of a deck, but the server applies them: the save is refused with
// the rule that it breaks, and nothing is stored.
class DeveloperCollectionTest : public CollectionTest {
 protected:
  DeveloperCollectionTest() : CollectionTest({.develop = true}) {}
};

TEST_F(DeveloperCollectionTest, TheServerRefusesADeckThatTheGameWouldRefuse) {
  Enter();
  const size_t decksBefore = GameSaveManager::instance->cachedDeckInfoList.size();
  StartNewDeck();
  DragTo(SlotOf(Shown().front()->cardId), "DeckEditor/Rows");
  player.Tap("DeckEditor/Confirm");
  player.WaitFor("Warning/OK");
  EXPECT_EQ(player.TextOf("Warning/Body"), "A deck must hold exactly 40 cards.");
  EXPECT_EQ(GameSaveManager::instance->cachedDeckInfoList.size(), decksBefore);
  EXPECT_EQ(
      ParseJson(world.backend().AccountOf(GameSparksManager::instance->userId()).decks)->as_array().size(),
      decksBefore);
}

// A stored deck whose champion this client no longer knows: the collection and the editor open, saving is
// refused as invalid, and deleting it works.
TEST_F(CollectionTest, ADeckWhoseChampionIsGoneOpensAndCanBeDeleted) {
  EnterMainMenu(player, "Collector");
  auto lost = std::make_shared<DeckInfo>();
  lost->deckId = "lost";
  lost->champId = "champ_gone";
  lost->deckName = "Lost";
  lost->deckCardsId = {"r_1"};
  GameSaveManager::instance->cachedDeckInfoList.push_back(lost);
  OpenCollection();
  player.Scroll("DeckList", -30);
  Ref<Node> row;
  for (const Ref<Node>& child : player.Find("DeckList/Viewport/Content")->children())
    if (const Ref<Node> name = child->Find("Name"); name && name->Get<Text>()->text() == "Lost") row = child;
  ASSERT_TRUE(row);
  player.Tap(row);
  player.WaitFor("DeckEditor/Confirm");
  Settle();
  EXPECT_EQ(Scene().GetCollectionState(), CollectionState::DeckBuilding);
  player.Tap("DeckEditor/Confirm");
  player.WaitFor("Warning/OK");
  player.Tap("Warning/OK");
  world.Run(0.5);

  player.Tap("DeckEditor/Header/Menu");
  player.WaitFor("DeckSettings/Delete");
  player.Tap("DeckSettings/Delete");
  player.WaitFor("DeleteDeck/Yes");
  player.Tap("DeleteDeck/Yes");
  world.RunUntil([] { return Scene().GetCollectionState() == CollectionState::Collection; }, "the delete");
  EXPECT_TRUE(std::ranges::none_of(GameSaveManager::instance->cachedDeckInfoList,
                                   [](const DeckInfoPtr& deck) { return deck->deckId == "lost"; }));
}

// With every champion disabled the picker chooses nothing, and its confirm does nothing.
TEST_F(CollectionTest, APickerWithoutChampionsChoosesNothing) {
  EnterMainMenu(player, "Collector");
  for (const ChampionDataPtr& champion : ChampDataManager::instance->GetAllChampionDataList())
    ChampDataManager::instance->disableChampList.push_back(champion->id);
  OpenCollection();
  player.Scroll("DeckList", -30);
  player.Tap("AddDeck");
  world.Run(1);
  const ChampionSelection& picker = *player.Find("ChampionPicker")->Get<ChampionSelection>();
  EXPECT_TRUE(picker.allChampsData().empty());
  EXPECT_FALSE(picker.myChampData());
  player.Tap("ChampionPicker/Confirm");
  world.Run(0.5);
  EXPECT_EQ(Scene().GetCollectionState(), CollectionState::SelectChampion);
  player.Back();
  world.Run(1);
  EXPECT_EQ(Scene().GetCollectionState(), CollectionState::Collection);
}

// A champion of two natures with one main one: the first card of another nature closes the rest, and paging
// skips them; taking it out opens them again.
TEST_F(CollectionTest, TheChampionsLimitOnNaturesClosesTheOthers) {
  Enter();
  StartNewDeck();
  DeckBuilding& editor = *Scene().deckBuilding();
  const ChampionData& champion = *editor.myChampData();
  ASSERT_EQ(champion.noOfNature, 2);
  ASSERT_EQ(champion.mainNature.size(), 1u);
  const std::vector<CardData::Nature> natures = Grid().natureList();
  const auto other = std::ranges::find_if(
      natures, [&](CardData::Nature nature) { return nature != champion.mainNature[0]; });
  ASSERT_NE(other, natures.end());
  const CardDataPtr card = Scene().cardCollection()->ownedCardDataDict().at(*other).front();
  editor.AddCardToDeck(card, true);
  EXPECT_TRUE(Grid().reachNatureLimit());
  const NatureButtons& buttons = *player.Find("NatureButtons")->Get<NatureButtons>();
  for (const Ref<NatureButton>& button : buttons.listOfNatureButtons) {
    if (!button->node().activeSelf()) continue;
    const bool allowed = button->buttonNature() == *other || button->buttonNature() == champion.mainNature[0];
    EXPECT_EQ(button->node().Get<Button>()->interactable, allowed)
        << CardData::NatureToString(button->buttonNature());
  }
  for (int page = 0; page < Grid().maxPage() && player.Shows("Grid/NextPage"); ++page) {
    player.Tap("Grid/NextPage");
    Settle();
    EXPECT_TRUE(Grid().GetCurrentNature() == *other || Grid().GetCurrentNature() == champion.mainNature[0]);
  }
  const Ref<Node> otherButton =
      player.Find("NatureButtons")
          ->children()
          .at(static_cast<size_t>(std::ranges::find(natures, *other) - natures.begin()));
  // A shorter press is a click, however fast the game's clock runs meanwhile: a hold is timed as it is held.
  player.Use();
  Clock::Get().timeScale = 4;
  player.Hold(otherButton, 0.5);
  player.Use();
  Clock::Get().timeScale = 1;
  Settle();
  EXPECT_TRUE(editor.GetDeck().contains(card->cardId));
  EXPECT_EQ(Grid().GetCurrentNature(), *other);
  // Holding the nature's button takes all of its cards out.
  player.Hold(otherButton, 1.2);
  Settle();
  EXPECT_FALSE(editor.GetDeck().contains(card->cardId));
  EXPECT_FALSE(Grid().reachNatureLimit());
  for (const Ref<NatureButton>& button : buttons.listOfNatureButtons)
    EXPECT_TRUE(button->node().Get<Button>()->interactable);

  // Leaving an unsaved deck asks first, and then keeps nothing of it.
  editor.AddCardToDeck(card, true);
  player.Back();
  player.WaitFor("ConfirmBack/Yes");
  player.Tap("ConfirmBack/Yes");
  world.Run(0.5);
  EXPECT_EQ(Scene().GetCollectionState(), CollectionState::Collection);
  EXPECT_TRUE(player.Shows("DeckArea/DeckList"));
  EXPECT_TRUE(GameSaveManager::instance->cachedDeckInfoList.empty());
}

// A sample deck can be looked at, not changed: no drag moves a card, and the back key leaves without asking.
TEST_F(CollectionTest, ASampleDeckIsOnlyLookedAt) {
  Enter();
  player.Tap(DeckButtonNamed(GameSaveManager::instance->sampleDeckInfoList.front()->ShownName()));
  player.WaitFor("DeckEditor/Header/Counter");
  Settle();
  DeckBuilding& editor = *Scene().deckBuilding();
  const int cards = editor.GetCurrentCardsInDeck();
  EXPECT_EQ(cards, 40);
  EXPECT_FALSE(player.Shows("DeckEditor/Confirm"));
  EXPECT_FALSE(player.Shows("DeckEditor/Header/Menu"));
  DragTo("Grid/Slot1", "DeckEditor/Rows");
  EXPECT_EQ(editor.GetCurrentCardsInDeck(), cards);
  player.Back();
  world.Run(0.5);
  EXPECT_FALSE(player.Shows("ConfirmBack/Yes"));
  EXPECT_EQ(Scene().GetCollectionState(), CollectionState::Collection);
}

// The carousel wraps both ways, and the story waits for the picture to settle.
TEST_F(CollectionTest, TheChampionCarouselWrapsAndTellsEachStory) {
  Enter();
  player.Scroll("DeckList", -30);
  player.Tap("AddDeck");
  player.WaitFor("ChampionPicker/Confirm");
  world.Run(0.6);
  const ChampionSelection& picker = *player.Find("ChampionPicker")->Get<ChampionSelection>();
  const size_t count = picker.allChampsData().size();
  ASSERT_GE(count, 3u);
  player.Tap("ChampionPicker/Previous");
  world.Run(1);
  EXPECT_EQ(picker.myChampData(), picker.allChampsData().back());
  player.Tap("ChampionPicker/Next");
  world.Run(1);
  EXPECT_EQ(picker.myChampData(), picker.allChampsData().front());
  const Ref<Button> next = player.Find("ChampionPicker/Next")->Get<Button>();
  next->onClick();
  world.Step();
  next->onClick();
  world.Run(1);
  EXPECT_EQ(picker.currentIndex(), 1) << "a press while the carousel turns only makes its sound";
  player.Tap("ChampionPicker/StoryButton");
  player.WaitFor("ChampionPicker/Story/Box/Close");
  EXPECT_EQ(player.TextOf("ChampionPicker/Story/Box/Name"), "Orrin");
  world.Run(0.5);
  player.Back();
  world.Run(0.6);
  EXPECT_FALSE(player.Shows("ChampionPicker/Story/Box"));
  EXPECT_EQ(Scene().GetCollectionState(), CollectionState::SelectChampion);

  // The picker's own back button, over the collection's, leaves it as the back key does.
  player.Tap("ChampionPicker/Back");
  world.Run(1);
  EXPECT_EQ(Scene().GetCollectionState(), CollectionState::Collection);
  EXPECT_FALSE(player.Shows("ChampionPicker/Confirm"));
  player.Tap("AddDeck");
  player.WaitFor("ChampionPicker/Confirm");
}

// A login elsewhere holds the grid for good and offers the way back to the title, whatever a craft does.
TEST_F(CollectionTest, ALoginElsewhereHoldsTheGrid) {
  Enter();
  (*GameSparksManager::OnMultiLoginDetected)();
  world.Run(0.5);
  EXPECT_TRUE(Scene().isCardInputBlocked());
  EXPECT_FALSE(Scene().isCraftPending());
  Scene().OnCraftCardByDustFinished(false, JsonView());
  EXPECT_TRUE(Scene().isCardInputBlocked());
}

// With the keyword panel in, the detail still shows its whole rule and its close button, and the panel's
// text stands at a size that a small window keeps legible, in a list that scrolls rather than shrinks it.
TEST_F(CollectionSmallWindowTest, TheKeywordPanelLeavesTheRuleAndTheCloseButtonInView) {
  Enter();
  player.Tap(SlotOf(Shown().front()->cardId));
  player.WaitFor("CardInfoPopup/Keywords");
  world.Run(0.5);
  player.Tap("CardInfoPopup/Keywords");
  world.Run(0.5);
  ASSERT_TRUE(Scene().cardInfoPopup()->skillKeywordPanelIsOn());
  const Ref<Node> rule = player.Find("CardInfoPopup/Rule");
  const Rect area = rule->rect();
  for (const float x : {0.02f, 0.5f, 0.98f}) {
    for (const float y : {0.02f, 0.5f, 0.98f}) {
      const Vec2 point = Canvas::LocalToScreen(*rule, glm::mix(area.min, area.max, Vec2(x, y)));
      EXPECT_EQ(Pointer::NodeAt(point), rule) << "the rule at " << x << ", " << y;
    }
  }
  // Taller than the panel, its middle lies out of view.
  const Text& explanations =
      *player.Find("CardInfoPopup/KeywordPanel/List")->Find("Viewport/Content/Explanations")->Get<Text>();
  const float pixelsPerUnit = glm::distance(Canvas::LocalToScreen(explanations.node(), Vec2(0)),
                                            Canvas::LocalToScreen(explanations.node(), Vec2(100, 0))) /
                              100;
  EXPECT_GE(explanations.size * pixelsPerUnit, 16.f);
  EXPECT_LE(explanations.PreferredHeight(), explanations.node().size().y + 1) << "shrunk to fit";
  EXPECT_THAT(explanations.text(), HasSubstr("Shield trigger"));
  player.Tap("CardInfoPopup/Close");
  world.Run(0.5);
  EXPECT_FALSE(Scene().cardInfoPopup()->isShowing());
}

class CollectionCraftTest : public CollectionTest {
 protected:
  void SetUp() override {
    Enter();
    card = Shown().front();
    price = CardDataManager::instance->GetCraftNeedDustByCardData(*card);
  }
  void GiveDust(int dust) {
    world.backend().EditAccount(GameSparksManager::instance->userId(),
                                [dust](server::Account& account) { account.dust = dust; });
    Profile().SetPlayerDust(dust);
  }
  int ServerDust() { return world.backend().AccountOf(GameSparksManager::instance->userId()).dust; }
  void AskToCraft() {
    player.Tap(SlotOf(card->cardId));
    player.WaitFor("CardInfoPopup/Craft");
    world.Run(0.5);
    player.Tap("CardInfoPopup/Craft");
  }

  CardDataPtr card;
  int price = 0;
};

// Yes holds every input until the reply, so that a second yes cannot pay twice; the reply's card and dust
// reach the grid.
TEST_F(CollectionCraftTest, ACraftIsPaidOnceAndItsCardReachesTheGrid) {
  GiveDust(price * 3);
  const int owned = GameSaveManager::instance->GetOwnedCardCountByCardID(card->cardId);
  AskToCraft();
  player.WaitFor("YesNoPopup/Yes");
  EXPECT_THAT(player.TextOf("YesNoPopup/Body"), HasSubstr(std::to_string(price)));
  player.Press("YesNoPopup/Yes");
  player.Release();
  EXPECT_TRUE(Scene().isCraftPending());
  EXPECT_FALSE(player.ReachablePoint(*player.Find("CardInfoPopup/Craft")));
  player.WaitFor("GiftReceivePopup/Collect");
  EXPECT_FALSE(player.Shows("CardInfoPopup/Craft"));
  player.Tap("GiftReceivePopup/Collect");
  world.RunUntil([] { return !Scene().isCraftPending(); }, "the reward popup");
  Settle();

  EXPECT_EQ(GameSaveManager::instance->GetOwnedCardCountByCardID(card->cardId), std::min(owned + 1, 3));
  EXPECT_EQ(ServerDust(), owned >= 3 ? price * 2 + price / 4 : price * 2);
  EXPECT_EQ(Profile().GetPlayerDust(), ServerDust());

  // The reply comes before the question has faded out; the next cards' buttons still take the pointer: a
  // second craft, and the close button of a third card.
  card = Shown().at(1);
  price = CardDataManager::instance->GetCraftNeedDustByCardData(*card);
  GiveDust(price);
  AskToCraft();
  player.WaitFor("YesNoPopup/Yes");
  player.Tap("YesNoPopup/Yes");
  player.WaitFor("GiftReceivePopup/Collect");
  player.Tap("GiftReceivePopup/Collect");
  world.RunUntil([] { return !Scene().isCraftPending(); }, "the second reward popup");
  Settle();
  EXPECT_LT(ServerDust(), price) << "the second craft was paid";
  player.Tap(SlotOf(Shown().at(2)->cardId));
  player.WaitFor("CardInfoPopup/Close");
  world.Run(0.5);
  player.Tap("CardInfoPopup/Close");
  world.Run(0.5);
  EXPECT_FALSE(Scene().cardInfoPopup()->isShowing());
}

// A fourth copy comes back as its worth in dust: the reward is dust, and the collection keeps three.
TEST_F(CollectionCraftTest, AFourthCopyComesBackAsDust) {
  for (const CardDataPtr& shown : Shown())
    if (GameSaveManager::instance->GetOwnedCardCountByCardID(shown->cardId) == 3) card = shown;
  ASSERT_EQ(GameSaveManager::instance->GetOwnedCardCountByCardID(card->cardId), 3);
  price = CardDataManager::instance->GetCraftNeedDustByCardData(*card);
  GiveDust(price);
  AskToCraft();
  player.WaitFor("YesNoPopup/Yes");
  EXPECT_THAT(player.TextOf("YesNoPopup/Body"), HasSubstr("A fourth comes back to you as dust"));
  player.Tap("YesNoPopup/Yes");
  player.WaitFor("GiftReceivePopup/Collect");
  EXPECT_EQ(Profile().GetPlayerDust(), price / 4);
  player.Tap("GiftReceivePopup/Collect");
  world.RunUntil([] { return !Scene().isCraftPending(); }, "the reward popup");
  EXPECT_EQ(GameSaveManager::instance->GetOwnedCardCountByCardID(card->cardId), 3);
  EXPECT_EQ(ServerDust(), price / 4);
}

// A client that believes it has the dust still gets only what the server's own balance allows.
TEST_F(CollectionCraftTest, TheServerRefusesWhatItsOwnBalanceAndTablesDoNotAllow) {
  GiveDust(price - 1);
  Profile().SetPlayerDust(price * 10);
  AskToCraft();
  player.Tap("YesNoPopup/Yes");
  world.RunUntil([] { return !Scene().isCraftPending(); }, "the refusal");
  EXPECT_EQ(ServerDust(), price - 1);

  // A request built by hand, naming another rarity, and so another price.
  GiveDust(price * 10);
  std::optional<bool> answered;
  const int wrong = (static_cast<int>(card->rarity) + 1) % 6;
  GameSparksManager::instance->CraftCardByDust(
      card->cardId, wrong, {&player.app(), [&](bool success, JsonView) { answered = success; }});
  world.RunUntil([&] { return answered.has_value(); }, "the crafted request");
  EXPECT_FALSE(*answered);
  EXPECT_EQ(ServerDust(), price * 10);
}

// Not enough dust by the client's own count asks nothing of the server.
TEST_F(CollectionCraftTest, TooLittleDustSaysSoAndSendsNothing) {
  GiveDust(0);
  AskToCraft();
  player.WaitFor("ConfirmPopup/OK");
  EXPECT_THAT(player.TextOf("ConfirmPopup/Body"), HasSubstr("Dust"));
  EXPECT_FALSE(Scene().isCraftPending());
}

}  // namespace
}  // namespace gemward
