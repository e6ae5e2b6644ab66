// The collection in a real window, driven by the desktop's own pointer, wheel and keys from outside (see
// collection_in_window.sh), as a new player goes through it: the help, the grid and its pages, a card with
// its links and keywords, two crafts, the filters, the deck list's wheel, the champion picker, a new deck
// built by dragging, a name that will not do, a save, an edit left unsaved, a delete, and the back key in
// each state. For each step it prints what to do, waits until the step has taken effect, and keeps a picture
// of the steps that show something new.

#include <chrono>
#include <cmath>
#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/loaders/group_bot_match_data.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/collection/card_panel.h"
#include "game/menus/collection/champion_selection.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/menus/collection/deck_building.h"
#include "game/menus/collection/filter_panel.h"
#include "game/menus/collection/grid_card.h"
#include "game/menus/decks/deck_cell.h"
#include "game/menus/decks/deck_selection.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/tutorial/tutorial_panel.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "lab/commands.h"
#include "lab/measures.h"
#include "lab/window_match.h"
#include "lab/window_walk.h"
#include "support/packed_content.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;

// In the game's time, for the card that follows the pointer in a drag to catch up with it before it is let
// go.
constexpr double kCatchUpSeconds = 0.4;
// Frames that a target must stand still, uncovered, before it is aimed at: a popup that is still sliding in
// is not clicked.
constexpr int kStillFrames = 8;
// The card whose rule links another card and a keyword.
constexpr char kLinkingCard[] = "r_17";
constexpr char kDeckName[] = "Window Deck";
constexpr int kDust = 5000;
// The walk to a match runs the game's clock this much faster, from the collection to the match's end: each
// step still waits until what it asked for has taken effect.
constexpr float kDeckMatchTimeScale = 4;
// The training room that the walk's match is drawn to: its computer plays at random, and loses soonest.
constexpr char kQuickestRoom[] = "StrayRoom";

struct CollectionWindowFlags {
  Path folder;
  // Of each step.
  double patience = 30;
  // Of the game's clock, outside the loads of a scene.
  float timeScale = 1;
  World::Options world;
};

CollectionSceneMgr& Scene() { return *CollectionSceneMgr::instance; }
CardPanel& Grid() { return *Scene().cardPanel(); }
DeckBuilding& Editor() { return *Scene().deckBuilding(); }

// Where to aim, in screen points; empty while there is nothing to aim at.
using Aim = std::function<std::optional<Vec2>(Client&)>;

// One thing the player does, and how to tell that it has been taken.
struct Step {
  // Moves: whatever `moves` says, frame by frame, until the step is done.
  enum class Kind { Click, Drag, Wheel, Key, Type, Moves };

  std::string name;
  Kind kind = Kind::Click;
  Aim from;
  Aim to;
  int notches = 0;
  std::string keys;
  int times = 1;
  std::function<bool(Client&)> done;
  // A picture once it has been taken, named after the step.
  bool shot = false;
  // Set-up that no pointer does, run once before the step is asked for.
  std::function<void(Client&)> prepare;
  // Whether the step is not needed, looked at once it is due: say a page that shows what the next step wants.
  std::function<bool(Client&)> skip;
  std::function<std::optional<PointerMove>(Client&)> moves;
  // Seconds that the step may take, or between two of its moves; 0 for the walk's own.
  double patience = 0;
};

Aim At(std::string path) {
  return [path](Client& client) -> std::optional<Vec2> {
    const Ref<Node> node = client.Find(path);
    if (!node) return std::nullopt;
    return client.ReachablePoint(*node);
  };
}

Aim AtNode(std::function<Ref<Node>(Client&)> find) {
  return [find](Client& client) -> std::optional<Vec2> {
    const Ref<Node> node = find(client);
    return node ? client.ReachablePoint(*node) : std::nullopt;
  };
}

// The middle of the letters of the card's rule that the link of that id covers, on its first line.
Aim AtLink(std::string link) {
  return [link](Client& client) -> std::optional<Vec2> {
    const Ref<Node> rule = client.Find("CardInfoPopup/Rule");
    if (!rule || !client.ReachablePoint(*rule)) return std::nullopt;
    const Text& text = *rule->Get<Text>();
    const Rect area = rule->rect();
    std::optional<Rect> hit;
    // Each row from the top, every other point of it, in whole steps.
    for (int row = 1; area.max.y - static_cast<float>(row) > area.min.y; ++row) {
      const float y = area.max.y - static_cast<float>(row);
      if (hit && y < hit->min.y - 2) break;
      for (int column = 0; area.min.x + 1 + 2 * static_cast<float>(column) < area.max.x; ++column) {
        const float x = area.min.x + 1 + 2 * static_cast<float>(column);
        if (text.LinkAt(Canvas::LocalToScreen(*rule, Vec2(x, y))) != link) continue;
        hit = hit ? Rect{glm::min(hit->min, Vec2(x, y)), glm::max(hit->max, Vec2(x, y))}
                  : Rect{Vec2(x, y), Vec2(x, y)};
      }
    }
    if (!hit) return std::nullopt;
    return Canvas::LocalToScreen(*rule, hit->center());
  };
}

// The first child of the node that the pointer can reach, such as the top row in view of a list.
Aim AtFirstChild(std::string path) {
  return [path](Client& client) -> std::optional<Vec2> {
    const Ref<Node> parent = client.Find(path);
    if (!parent) return std::nullopt;
    for (const Ref<Node>& child : parent->children())
      if (const std::optional<Vec2> point =
              child->activeSelf() ? client.ReachablePoint(*child) : std::nullopt)
        return point;
    return std::nullopt;
  };
}

Ref<Node> DeckButtonNamed(Client& client, const std::string& name) {
  const Ref<Node> content = client.Find("DeckList/Viewport/Content");
  if (!content) return nullptr;
  for (const Ref<Node>& child : content->children())
    if (const Ref<Node> label = child->Find("Name"); label && label->Get<Text>()->text() == name)
      return child;
  return nullptr;
}

// The slot of the first card on the page that may go into the deck.
Ref<Node> UnlockedSlot(Client&) {
  for (const Ref<CardInCollection>& slot : Grid().allCardSlot())
    if (slot->node().activeSelf() && !slot->IsEmpty() && !slot->GetIsLocked()) return slot->node();
  return nullptr;
}

Ref<Node> SlotOf(const std::string& cardId) {
  for (const Ref<CardInCollection>& slot : Grid().allCardSlot())
    if (slot->node().activeSelf() && slot->myCardData() && slot->myCardData()->cardId == cardId)
      return slot->node();
  return nullptr;
}

float ScrollValue(Client& client, std::string_view path) {
  const Ref<Node> list = client.Find(path);
  return list ? list->Get<ScrollView>()->value() : -1;
}

bool InState(CollectionState state) {
  return CollectionSceneMgr::instance && Scene().GetCollectionState() == state;
}

// The grid has stopped turning its cards over.
bool Settled() { return CollectionSceneMgr::instance && !Grid().isFilling(); }

bool PopupOpen() { return Scene().cardInfoPopup()->isShowing(); }

// Nothing loads, waits for the server or turns over: what a step did would show by now.
bool AtRest() {
  return !SceneLoader::instance->isLoading() && !Pointer::Get().blocked &&
         (!CollectionSceneMgr::instance || Settled());
}

bool PopupShows(const std::string& cardId) {
  const CardDataPtr& card = Scene().cardInfoPopup()->cardData();
  return Scene().cardInfoPopup()->isShowing() && card && card->cardId == cardId;
}

int HelpPage(Client& client) {
  const TutorialPanel& help = *client.Find("Help")->Get<TutorialPanel>();
  return help.currentChapter() * 100 + help.currentIndexInChapter();
}

size_t OwnDecks() { return GameSaveManager::instance->cachedDeckInfoList.size(); }

// The champion's sample deck, whose cards every new account owns: a deck that may be saved.
const DeckInfo& SampleDeckOf(const std::string& champId) {
  const std::vector<DeckInfoPtr>& samples = GameSaveManager::instance->sampleDeckInfoList;
  const auto sample =
      std::ranges::find(samples, champId, [](const DeckInfoPtr& deck) { return deck->champId; });
  if (sample == samples.end()) throw HarnessError("the champion has no sample deck");
  return **sample;
}

void FillFromSample(Client&) {
  DeckBuilding& editor = Editor();
  while (!editor.myDeckList().empty()) editor.RemoveCardFromDeck(editor.myDeckList().front());
  for (const std::string& id : SampleDeckOf(editor.myChampData()->id).deckCardsId)
    editor.AddCardToDeck(CardDataManager::instance->GetCardDataById(id), true);
}

Step ClickStep(std::string name, Aim aim, std::function<bool(Client&)> done, bool shot = false) {
  return Step{.name = std::move(name),
              .kind = Step::Kind::Click,
              .from = std::move(aim),
              .done = std::move(done),
              .shot = shot};
}

// The back key.
Step BackStep(std::string name, std::function<bool(Client&)> done, bool shot = false) {
  return Step{.name = std::move(name),
              .kind = Step::Kind::Key,
              .keys = "Escape",
              .done = std::move(done),
              .shot = shot};
}

// The analyser takes the std::function that At makes for a leak, as it cannot follow the library's handling
// of it; the sanitizer build checks it for real.
Step WheelStep(std::string name, std::string path, int notches, std::function<bool(Client&)> done,
               bool shot = false) {
  return Step{.name = std::move(name),
              .kind = Step::Kind::Wheel,
              .from = At(std::move(path)),
              .notches = notches,
              .done = std::move(done),
              .shot = shot};
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)

Step DragStep(std::string name, Aim from, Aim to, std::function<bool(Client&)> done) {
  return Step{.name = std::move(name),
              .kind = Step::Kind::Drag,
              .from = std::move(from),
              .to = std::move(to),
              .done = std::move(done)};
}

std::vector<Step> Steps() {
  using Kind = Step::Kind;
  const auto shows = [](std::string path) { return [path](Client& c) { return c.Shows(path); }; };
  const auto gone = [](std::string path) { return [path](Client& c) { return !c.Shows(path); }; };
  // Counts taken when a step is asked for, for the step to compare with.
  const auto page = std::make_shared<int>(0);
  const auto decks = std::make_shared<size_t>(0);
  const auto inDeck = std::make_shared<int>(0);

  std::vector<Step> steps = {
      ClickStep(
          "help", At("CollectionButton"),
          [](Client& c) { return InState(CollectionState::Collection) && c.Shows("Help/Right"); }, true),
      ClickStep(
          "help_next", At("Help/Right"), [page](Client& c) { return HelpPage(c) != *page; }, true),
      ClickStep(
          "grid", At("Help/Skip"), [](Client& c) { return !c.Shows("Help/Skip") && Settled(); }, true),
      ClickStep("next_page", At("Grid/NextPage"),
                [page](Client&) { return Grid().currentPage() == *page + 1; }),
      ClickStep(
          "second_nature", At("NatureButtons/Nature2"),
          [](Client&) { return Settled() && Grid().GetCurrentNature() == Grid().natureList().at(1); }, true),
  };
  steps[1].prepare = [page](Client& c) { *page = HelpPage(c); };
  steps[3].prepare = [page](Client&) { *page = Grid().currentPage(); };

  // Every card, owned or not; a card with links: to another card, and back with the back key; to a keyword,
  // and its explanations.
  steps.push_back(ClickStep("library", At("LibraryButton"),
                            [](Client&) { return Grid().GetLibraryState() && Settled(); }));
  Step card = ClickStep(
      "card_detail", AtNode([](Client&) { return SlotOf(kLinkingCard); }),
      [](Client&) { return PopupShows(kLinkingCard); }, true);
  card.prepare = [](Client&) { Grid().JumpToCard(kLinkingCard); };
  steps.push_back(std::move(card));
  steps.push_back(ClickStep(
      "card_link", AtLink("Card|r_38"), [](Client&) { return PopupShows("r_38"); }, true));
  steps.push_back(BackStep("back_from_link", [](Client&) { return PopupShows(kLinkingCard); }));
  steps.push_back(ClickStep("keyword_link", AtLink("Keyword|ShieldTrigger"), shows("KeywordPopup/OK"), true));
  steps.push_back(BackStep("back_from_keyword", gone("KeywordPopup/OK")));
  // The panel leaves the close button where the pointer reaches it.
  steps.push_back(ClickStep(
      "keywords", At("CardInfoPopup/Keywords"),
      [](Client& c) {
        const Ref<Node> close = c.Find("CardInfoPopup/Close");
        return Scene().cardInfoPopup()->skillKeywordPanelIsOn() && close && c.ReachablePoint(*close);
      },
      true));
  steps.push_back(BackStep("back_from_keywords",
                           [](Client&) { return !Scene().cardInfoPopup()->skillKeywordPanelIsOn(); }));

  // A craft, paid for with the dust that the account was given.
  steps.push_back(ClickStep("craft_confirm", At("CardInfoPopup/Craft"), shows("YesNoPopup/Yes"), true));
  steps.push_back(ClickStep("craft_reward", At("YesNoPopup/Yes"), shows("GiftReceivePopup/Collect"), true));
  steps.push_back(ClickStep(
      "crafted", At("GiftReceivePopup/Collect"),
      [](Client&) { return !Scene().isCraftPending() && !PopupOpen() && Settled(); }, true));
  // After a craft the next cards' buttons take the pointer: a second craft, and a third card closed by its
  // own button.
  steps.push_back(ClickStep("card_again", At("Grid/Slot1"), [](Client&) { return PopupOpen(); }));
  steps.push_back(ClickStep("craft_again", At("CardInfoPopup/Craft"), shows("YesNoPopup/Yes")));
  // Its picture's wait also lets the reward finish fading in, before which its button takes no click.
  steps.push_back(
      ClickStep("craft_again_reward", At("YesNoPopup/Yes"), shows("GiftReceivePopup/Collect"), true));
  steps.push_back(ClickStep("crafted_again", At("GiftReceivePopup/Collect"),
                            [](Client&) { return !Scene().isCraftPending() && !PopupOpen() && Settled(); }));
  steps.push_back(ClickStep("third_card", At("Grid/Slot2"), [](Client&) { return PopupOpen(); }));
  steps.push_back(
      ClickStep("closed_by_button", At("CardInfoPopup/Close"), [](Client&) { return !PopupOpen(); }));

  // The filters: each pair of toggles excludes the other; the back key closes the races, then the panel.
  const auto toggled = [](std::string path) {
    return [path](Client& c) { return c.Find(path) && c.Find(path)->Get<Toggle>()->isOn() && Settled(); };
  };
  steps.push_back(ClickStep("filters", At("FilterButton"), shows("FilterButton/Tick"), true));
  steps.push_back(
      ClickStep("followers", At("FilterPanel/Types/Follower"), toggled("FilterPanel/Types/Follower")));
  steps.push_back(ClickStep(
      "spells", At("FilterPanel/Types/Spell"),
      [toggled](Client& c) {
        return toggled("FilterPanel/Types/Spell")(c) &&
               !c.Find("FilterPanel/Types/Follower")->Get<Toggle>()->isOn();
      },
      true));
  steps.push_back(ClickStep(
      "races", At("FilterPanel/RaceButton"),
      [](Client&) { return Scene().filterPanel()->raceFilterPanelIsOn(); }, true));
  steps.push_back(
      BackStep("back_from_races", [](Client&) { return !Scene().filterPanel()->raceFilterPanelIsOn(); }));
  steps.push_back(BackStep("back_from_filters", gone("FilterButton/Tick")));
  steps.push_back(ClickStep("filters_reopened", At("FilterButton"), shows("FilterButton/Tick")));
  steps.push_back(ClickStep("filters_reset", At("FilterPanel/Reset"), [](Client& c) {
    return !c.Find("FilterPanel/Types/Spell")->Get<Toggle>()->isOn();
  }));
  steps.push_back(BackStep("filters_closed", gone("FilterButton/Tick")));

  // The deck list scrolls under the wheel, down to the add button and back.
  steps.push_back(WheelStep(
      "deck_list_down", "DeckArea/DeckList", -2,
      [](Client& c) { return ScrollValue(c, "DeckArea/DeckList") < 0.99f; }, true));
  steps.push_back(WheelStep("deck_list_up", "DeckArea/DeckList", 2,
                            [](Client& c) { return ScrollValue(c, "DeckArea/DeckList") > 0.999f; }));
  steps.push_back(WheelStep("deck_list_bottom", "DeckArea/DeckList", -30,
                            [](Client& c) { return ScrollValue(c, "DeckArea/DeckList") < 0.001f; }));

  // The champion picker: a champion on, its story, and back to the collection.
  steps.push_back(ClickStep(
      "champions", At("AddDeck"),
      [](Client&) {
        return InState(CollectionState::SelectChampion) &&
               !CollectionSceneMgr::instance->deckBuilding()->node().activeInHierarchy();
      },
      true));
  steps.push_back(ClickStep("next_champion", At("ChampionPicker/Next"), [](Client& c) {
    const Ref<Node> picker = c.Find("ChampionPicker");
    const ChampionSelection& selection = *picker->Get<ChampionSelection>();
    return selection.currentIndex() == 1 && !selection.GetScrollViewIsUpdating();
  }));
  steps.push_back(
      ClickStep("champion_story", At("ChampionPicker/StoryButton"), shows("ChampionPicker/Story/Box"), true));
  steps.push_back(BackStep("back_from_story", gone("ChampionPicker/Story/Box")));
  steps.push_back(ClickStep("back_from_picker", At("ChampionPicker/Back"),
                            [](Client&) { return InState(CollectionState::Collection); }));

  // A new deck around the first champion, dragged card by card.
  steps.push_back(WheelStep("deck_list_bottom_again", "DeckArea/DeckList", -30,
                            [](Client& c) { return ScrollValue(c, "DeckArea/DeckList") < 0.001f; }));
  steps.push_back(ClickStep("champions_again", At("AddDeck"), [](Client& c) {
    const Ref<Node> picker = c.Find("ChampionPicker");
    return InState(CollectionState::SelectChampion) && picker &&
           !picker->Get<ChampionSelection>()->GetScrollViewIsUpdating();
  }));
  steps.push_back(ClickStep(
      "deck_editor", At("ChampionPicker/Confirm"),
      [](Client& c) { return InState(CollectionState::DeckBuilding) && Settled(); }, true));
  for (int i = 1; i <= 3; ++i) {
    Step step =
        DragStep(fmt::format("drag_card_{}", i), AtNode(UnlockedSlot), At("DeckEditor/Rows"),
                 [inDeck](Client&) { return Editor().GetCurrentCardsInDeck() == *inDeck + 1 && Settled(); });
    step.prepare = [inDeck](Client&) { *inDeck = Editor().GetCurrentCardsInDeck(); };
    step.shot = i == 3;
    steps.push_back(std::move(step));
  }
  Step out =
      DragStep("drag_row_out", AtFirstChild("DeckEditor/Rows/Viewport/Content"), At("Grid/Slots"),
               [inDeck](Client&) { return Editor().GetCurrentCardsInDeck() == *inDeck - 1 && Settled(); });
  out.prepare = [inDeck](Client& c) {
    FillFromSample(c);
    *inDeck = Editor().GetCurrentCardsInDeck();
  };
  steps.push_back(std::move(out));
  Step in = DragStep("drag_card_back", AtNode(UnlockedSlot), At("DeckEditor/Rows"), [](Client&) {
    return Editor().GetCurrentCardsInDeck() == GameConfigData::Get().maxCardInDeck;
  });
  steps.push_back(std::move(in));
  steps.push_back(WheelStep(
      "rows_down", "DeckEditor/Rows", -3, [](Client& c) { return ScrollValue(c, "DeckEditor/Rows") < 0.99f; },
      true));

  // A name cleared away is turned down, and says why; then a name of the player's own.
  steps.push_back(
      ClickStep("deck_settings", At("DeckEditor/Header/Menu"), shows("DeckSettings/NameField"), true));
  steps.push_back(
      ClickStep("name_field", At("DeckSettings/NameField"), [](Client&) { return Screen::Get().wantsText; }));
  // Ctrl+A selects the whole name, and Backspace clears it.
  steps.push_back(Step{.name = "name_selected",
                       .kind = Kind::Key,
                       .keys = "ctrl+a",
                       .done = [](Client& c) { return c.Shows("DeckSettings/NameField/Selection"); },
                       .shot = true});
  steps.push_back(Step{.name = "name_cleared", .kind = Kind::Key, .keys = "BackSpace", .done = [](Client&) {
                         return Editor().deckName().empty();
                       }});
  steps.push_back(ClickStep("settings_closed", At("DeckSettings/Close"), gone("DeckSettings/NameField")));
  steps.push_back(ClickStep("name_refused", At("DeckEditor/Confirm"), shows("Warning/OK"), true));
  steps.push_back(ClickStep("warning_closed", At("Warning/OK"), gone("Warning/OK")));
  steps.push_back(
      ClickStep("deck_settings_again", At("DeckEditor/Header/Menu"), shows("DeckSettings/NameField")));
  steps.push_back(ClickStep("name_field_again", At("DeckSettings/NameField"),
                            [](Client&) { return Screen::Get().wantsText; }));
  steps.push_back(Step{.name = "named",
                       .kind = Kind::Type,
                       .keys = kDeckName,
                       .done = [](Client&) { return Editor().deckName() == kDeckName; },
                       .shot = true});
  steps.push_back(ClickStep("named_closed", At("DeckSettings/Close"), gone("DeckSettings/NameField")));
  Step save = ClickStep(
      "saved", At("DeckEditor/Confirm"),
      [decks](Client&) { return InState(CollectionState::Collection) && OwnDecks() == *decks + 1; }, true);
  save.prepare = [decks](Client&) { *decks = OwnDecks(); };
  steps.push_back(std::move(save));

  // The saved deck opened again, changed, and left without saving after the question.
  const auto ownDeck = [](Client& c) { return DeckButtonNamed(c, kDeckName); };
  steps.push_back(WheelStep(
      "saved_in_list", "DeckArea/DeckList", -30,
      [](Client& c) { return ScrollValue(c, "DeckArea/DeckList") < 0.001f; }, true));
  steps.push_back(ClickStep("deck_opened", AtNode(ownDeck),
                            [](Client&) { return InState(CollectionState::DeckBuilding) && Settled(); }));
  steps.push_back(DragStep(
      "edited", AtFirstChild("DeckEditor/Rows/Viewport/Content"), At("Grid/Slots"),
      [](Client&) { return Editor().GetCurrentCardsInDeck() == GameConfigData::Get().maxCardInDeck - 1; }));
  steps.push_back(BackStep("confirm_back", shows("ConfirmBack/No"), true));
  steps.push_back(ClickStep("kept_editing", At("ConfirmBack/No"), [](Client& c) {
    return !c.Shows("ConfirmBack/No") && InState(CollectionState::DeckBuilding);
  }));
  steps.push_back(BackStep("confirm_back_again", shows("ConfirmBack/Yes")));
  steps.push_back(ClickStep("left_unsaved", At("ConfirmBack/Yes"), [](Client&) {
    return InState(CollectionState::Collection) &&
           GameSaveManager::instance->cachedDeckInfoList.back()->deckCardsId.size() ==
               static_cast<size_t>(GameConfigData::Get().maxCardInDeck);
  }));

  // Deleted, after its question.
  steps.push_back(WheelStep("list_bottom_for_delete", "DeckArea/DeckList", -30,
                            [](Client& c) { return ScrollValue(c, "DeckArea/DeckList") < 0.001f; }));
  Step reopen = ClickStep("deck_reopened", AtNode(ownDeck),
                          [](Client&) { return InState(CollectionState::DeckBuilding); });
  reopen.prepare = [decks](Client&) { *decks = OwnDecks(); };
  steps.push_back(std::move(reopen));
  steps.push_back(
      ClickStep("settings_for_delete", At("DeckEditor/Header/Menu"), shows("DeckSettings/Delete")));
  steps.push_back(ClickStep("delete_question", At("DeckSettings/Delete"), shows("DeleteDeck/Yes"), true));
  steps.push_back(ClickStep("deleted", At("DeleteDeck/Yes"), [decks](Client& c) {
    return InState(CollectionState::Collection) && OwnDecks() == *decks - 1 && !DeckButtonNamed(c, kDeckName);
  }));

  // Out of the collection.
  steps.push_back(BackStep("left", [](Client&) {
    return Scenes::Get().activeName() == kMainScene && !SceneLoader::instance->isLoading();
  }));
  return steps;
}

// What the walk to a match learns on the way, for its steps and for the checks at its end.
struct DeckMatch {
  // The cards to drag into the deck, in the order in which the grid shows them.
  std::vector<std::string> plan;
  size_t decksBefore = 0;
  // Where the grid stood when a click to find a card was asked for.
  CardData::Nature natureShown = CardData::Nature::Count;
  int pageShown = 0;
  DeckInfoPtr saved;
  std::optional<MatchByPointer> person;
  // The match's room as the main menu filled it; it is gone once the match has been left.
  GameRoomManager::GameMode mode = GameRoomManager::GameMode::Rank;
  GameRoomManager::PlayerData mine;
  std::string room;
};

// The sample deck's cards, nature by nature and page by page as the grid shows them.
std::vector<std::string> InGridOrder(const DeckInfo& sample) {
  std::vector<CardDataPtr> cards;
  cards.reserve(sample.deckCardsId.size());
  for (const std::string& id : sample.deckCardsId)
    cards.push_back(CardDataManager::instance->GetCardDataById(id));
  const std::vector<CardData::Nature>& natures = Grid().natureList();
  std::ranges::stable_sort(cards, {}, [&](const CardDataPtr& card) {
    return std::tuple(std::ranges::find(natures, card->nature) - natures.begin(), card->cost, card->id,
                      card->isGoldCard);
  });
  std::vector<std::string> ids;
  ids.reserve(cards.size());
  for (const CardDataPtr& card : cards) ids.push_back(card->cardId);
  return ids;
}

// What to click for the grid to show the card: the button of its nature, else the page button towards it.
Ref<Node> TowardsCard(Client& client, const std::string& cardId) {
  const CardPanel& grid = Grid();
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
  const std::vector<CardData::Nature>& natures = grid.natureList();
  const auto nature = std::ranges::find(natures, card->nature);
  if (nature == natures.end()) throw HarnessError(cardId + " is of no nature that the grid shows");
  if (grid.GetCurrentNature() != card->nature)
    return client.Find(fmt::format("NatureButtons/Nature{}", nature - natures.begin() + 1));
  const CardDataManager::CardList& list = grid.GetCardDataDict().at(card->nature);
  const auto at = std::ranges::find(list, cardId, [](const CardDataPtr& each) { return each->cardId; });
  return client.Find(at - list.begin() < grid.startIndex() ? "Grid/PreviousPage" : "Grid/NextPage");
}

Ref<Node> CellOf(Client& client, const DeckInfoPtr& deck) {
  for (int cell = 0; cell < DeckSelection::kDecksPerPage; ++cell) {
    Ref<Node> node = client.Find(fmt::format("DeckPicker/Decks/Deck{}", cell));
    if (node && node->Get<DeckCell>()->deckInfo() == deck) return node;
  }
  return nullptr;
}

// Sets the dice of the game's rules so that the training table draws the room: the table's own draw, with
// the first seed that gives it.
void DrawTrainingRoom(const std::string& room) {
  const auto group =
      PackedBundles().at("main_scene_asset")->LoadData<GroupBotMatchData>("TrainingBotMatchData");
  if (!group) throw HarnessError("the main menu's bundle has no training rooms");
  constexpr uint64_t kSeeds = 1000;
  for (uint64_t seed = 1; seed < kSeeds; ++seed) {
    Random dice(seed);
    const std::shared_ptr<SinglePlayRoomData> drawn = group->GetBotMatchData(dice);
    if (!drawn || drawn->assetName != room) continue;
    Random::Rules().Seed(seed);
    return;
  }
  throw HarnessError(fmt::format("no seed below {} draws the training room {}", kSeeds, room));
}

bool InMainMenu() {
  return Scenes::Get().activeName() == kMainScene && !SceneLoader::instance->isLoading() &&
         MainSceneMgr::instance && MainSceneMgr::instance->isSceneAssetReady;
}

// A new player's way from the main menu to a match with a deck of their own: into the collection, a new deck
// around the first champion dragged card by card, saved, back to the main menu, picked in its deck picker,
// and a training match with it played to its end and left.
std::vector<Step> DeckMatchSteps(const std::shared_ptr<DeckMatch>& state) {
  std::vector<Step> steps = {
      ClickStep("collection", At("CollectionButton"),
                [](Client& c) { return InState(CollectionState::Collection) && c.Shows("Help/Skip"); }),
      ClickStep("help_skipped", At("Help/Skip"),
                [](Client& c) { return !c.Shows("Help/Skip") && Settled(); }),
      WheelStep("deck_list_bottom", "DeckArea/DeckList", -30,
                [](Client& c) { return ScrollValue(c, "DeckArea/DeckList") < 0.001f; }),
      ClickStep("champions", At("AddDeck"),
                [](Client& c) {
                  const Ref<Node> picker = c.Find("ChampionPicker");
                  return InState(CollectionState::SelectChampion) && picker &&
                         picker->Get<ChampionSelection>()->myChampData() &&
                         !picker->Get<ChampionSelection>()->GetScrollViewIsUpdating();
                }),
      ClickStep("deck_editor", At("ChampionPicker/Confirm"),
                [](Client&) { return InState(CollectionState::DeckBuilding) && Settled(); }),
  };

  // Each card found in the grid, turning to its nature and its page, and dragged into the deck.
  const int deckSize = GameConfigData::Get().maxCardInDeck;
  for (int i = 0; i < deckSize; ++i) {
    const auto wanted = [state, i] {
      // Made once the editor shows the champion's cards.
      if (state->plan.empty()) state->plan = InGridOrder(SampleDeckOf(Editor().myChampData()->id));
      return state->plan.at(i);
    };
    const auto shown = [wanted](Client&) { return Settled() && SlotOf(wanted()); };
    // From a nature's button to the card's page in it takes a second click.
    for (int click = 1; click <= 2; ++click) {
      Step find = ClickStep(
          fmt::format("find_card_{}_{}", i + 1, click),
          AtNode([wanted](Client& c) { return TowardsCard(c, wanted()); }), [shown, state](Client& c) {
            return shown(c) || (Settled() && std::pair(Grid().GetCurrentNature(), Grid().currentPage()) !=
                                                 std::pair(state->natureShown, state->pageShown));
          });
      find.skip = shown;
      find.prepare = [state](Client&) {
        state->natureShown = Grid().GetCurrentNature();
        state->pageShown = Grid().currentPage();
      };
      steps.push_back(std::move(find));
    }
    Step put = DragStep(fmt::format("drag_card_{}", i + 1),
                        AtNode([wanted](Client&) { return SlotOf(wanted()); }), At("DeckEditor/Rows"),
                        [i](Client&) { return Editor().GetCurrentCardsInDeck() == i + 1 && Settled(); });
    put.shot = i + 1 == deckSize;
    steps.push_back(std::move(put));
  }
  Step save = ClickStep("saved", At("DeckEditor/Confirm"), [state](Client&) {
    return InState(CollectionState::Collection) && OwnDecks() == state->decksBefore + 1;
  });
  save.prepare = [state](Client&) { state->decksBefore = OwnDecks(); };
  steps.push_back(std::move(save));
  Step menu = BackStep("main_menu", [](Client&) { return InMainMenu(); });
  menu.prepare = [state](Client&) { state->saved = GameSaveManager::instance->cachedDeckInfoList.back(); };
  steps.push_back(std::move(menu));

  // The training cell, brought into reach when the carousel stands elsewhere.
  const auto trainingInReach = [](Client& c) {
    const Ref<Node> cell = c.Find("Training");
    return cell && c.ReachablePoint(*cell);
  };
  Step modes = DragStep("modes", At("Story"), At("Casual"), trainingInReach);
  modes.skip = trainingInReach;
  steps.push_back(std::move(modes));
  steps.push_back(ClickStep("training", At("Training"), [](Client& c) {
    // The picker has filled its cells.
    return c.Shows("PlayButton") && DeckSelection::instance && DeckSelection::instance->pageTotal() > 0;
  }));
  for (int page = 1; page <= 2; ++page) {
    const auto onPage = [state](Client& c) { return static_cast<bool>(CellOf(c, state->saved)); };
    Step turn = ClickStep(fmt::format("deck_page_{}", page), At("DeckPicker/Next"), onPage);
    turn.skip = onPage;
    steps.push_back(std::move(turn));
  }
  steps.push_back(ClickStep(
      "deck_chosen", AtNode([state](Client& c) { return CellOf(c, state->saved); }),
      [state](Client&) { return MainSceneMgr::instance->GetSelectedDeckInfo() == state->saved; }, true));
  Step start = ClickStep(
      "match", At("PlayButton"),
      [](Client& c) {
        return Scenes::Get().activeName() == kGameScene && GameSceneMgr::instance &&
               !SceneLoader::instance->isLoading() && c.Shows("ConfirmHand");
      },
      true);
  start.prepare = [state](Client& c) {
    DrawTrainingRoom(kQuickestRoom);
    state->person.emplace(c);
  };
  steps.push_back(std::move(start));
  Step play{.name = "played",
            .kind = Step::Kind::Moves,
            .done = [state](Client&) { return state->person->hasLeft() && InMainMenu(); },
            .shot = true,
            .prepare =
                [state](Client&) {
                  state->mode = GameRoomManager::instance->roomGameMode;
                  state->mine = GameRoomManager::instance->myPlayerData;
                  state->room = SinglePlayModeManager::instance->storyScriptData->assetName;
                },
            .moves = [state](Client&) { return state->person->Next(); },
            // The computer's turn, and the match's end with its rewards, take a while.
            .patience = 120};
  steps.push_back(std::move(play));
  return steps;
}

// The match was dealt from the deck that was built, saved and picked.
void CheckTheMatchsDeck(const DeckMatch& state) {
  const DeckInfo& saved = *state.saved;
  const auto sorted = [](std::vector<std::string> ids) {
    std::ranges::sort(ids);
    return ids;
  };
  if (state.mode != GameRoomManager::GameMode::Training) throw HarnessError("the match was no training");
  if (state.room != kQuickestRoom)
    throw HarnessError(fmt::format("the training table drew {}, not {}", state.room, kQuickestRoom));
  if (state.mine.champID != saved.champId || sorted(state.mine.deckCardIdArray) != sorted(saved.deckCardsId))
    throw HarnessError("the match was not given the deck that was picked");
  std::vector<std::string> left = sorted(saved.deckCardsId);
  for (const std::string& id : state.person->deckAtStart()) {
    const auto at = std::ranges::find(left, id);
    if (at == left.end()) throw HarnessError(id + " was dealt from a deck that does not hold it");
    left.erase(at);
  }
  if (state.person->deckAtStart().empty()) throw HarnessError("the match was seen with no deck");
  std::cout << ToText(JsonObject{{"room", state.room},
                                 {"deck", saved.deckId},
                                 {"champion", saved.champId},
                                 {"cards", static_cast<int>(saved.deckCardsId.size())},
                                 {"dealt_from_it", static_cast<int>(state.person->deckAtStart().size())},
                                 {"computer_turns", state.person->computerTurns()},
                                 {"result", state.person->result()}})
            << std::endl;
}

// The pause before a drag lets go, in the real milliseconds that the script waits, at the clock's pace.
int HoldMillis(float timeScale) { return static_cast<int>(std::lround(kCatchUpSeconds * 1000 / timeScale)); }

// Opens the main menu of a new account in a real window and takes the steps from there; `check` looks at what
// they left.
void RunWindowSteps(
    const CollectionWindowFlags& flags, const std::function<std::vector<Step>()>& makeSteps,
    const std::function<void()>& check = [] {}) {
  World world(flags.world);
  Client& client = world.AddClient({.launch = false});
  EnterMainMenu(client, "Wanderer");
  world.backend().EditAccount(GameSparksManager::instance->userId(),
                              [](server::Account& account) { account.dust = kDust; });
  GameSaveManager::instance->playerProfile.SetPlayerDust(kDust);
  world.Run(1);
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());

  const std::vector<Step> steps = makeSteps();
  size_t next = 0;
  bool asked = false;
  // Asked once already, with nothing come of it.
  bool again = false;
  Asking asking;
  bool prepared = false;
  Steadiness aim(kStillFrames);
  bool isDone = false;
  std::vector<std::string> shots;
  auto stepStarted = SteadyClock::now();
  WindowWalk walk(world, client, window, flags.patience);
  const auto nextStep = [&] {
    ++next;
    stepStarted = SteadyClock::now();
    // Each step has the patience to itself.
    walk.RestartPatience(next < steps.size() && steps[next].patience > 0 ? steps[next].patience
                                                                         : flags.patience);
    asked = prepared = again = isDone = false;
    aim.Reset();
  };
  const bool finished = walk.Run(
      [&](double) {
        // A load of a scene holds the clock still, and gives it back as it found it.
        if (!SceneLoader::instance->isLoading()) Clock::Get().timeScale = flags.timeScale;
        if (next == steps.size()) return true;
        const Step& step = steps[next];
        if (asked) {
          if (!isDone && !step.done(client)) {
            // Nothing came of it, and the screen is at rest: given again, aimed afresh. The match's moves see
            // to their own.
            if (step.kind != Step::Kind::Moves && AtRest() && asking.AskAgain()) {
              std::cout << ToText(JsonObject{{"again", step.name}}) << std::endl;
              asked = false;
              again = true;
              aim.Reset();
            }
            return false;
          }
          isDone = true;
          // What the step opened has finished sliding and fading in before its picture.
          if (step.shot && !IsStill()) return false;
          if (step.shot) {
            const Path shot = flags.folder / fmt::format("{:02}_{}.png", next + 1, step.name);
            if (!window.SaveScreenshot(shot)) throw HarnessError("cannot write " + shot.string());
            shots.push_back(shot.filename().string());
          }
          std::cout << ToText(JsonObject{
                           {"done", step.name},
                           {"seconds",
                            Rounded(
                                std::chrono::duration<double>(SteadyClock::now() - stepStarted).count())}})
                    << std::endl;
          nextStep();
          return false;
        }
        if (SceneLoader::instance->isLoading() || Pointer::Get().blocked) return false;
        if (!prepared) {
          prepared = true;
          if (step.skip && step.skip(client)) {
            nextStep();
            return false;
          }
          if (step.prepare) step.prepare(client);
        }
        if (step.kind == Step::Kind::Moves) {
          if (step.done(client)) {
            asked = true;
          } else if (const std::optional<PointerMove> move = step.moves(client)) {
            if (!move->shot.empty()) {
              const Path shot =
                  flags.folder / fmt::format("{:02}_{}_{}.png", next + 1, step.name, move->shot);
              if (!window.SaveScreenshot(shot)) throw HarnessError("cannot write " + shot.string());
              shots.push_back(shot.filename().string());
            }
            std::cout << ToText(MoveLine(walk, *move, HoldMillis(flags.timeScale))) << std::endl;
            walk.RestartPatience();
          }
          return false;
        }
        // What was given before may yet take effect while it is aimed afresh.
        if (again && step.done(client)) {
          asked = true;
          return false;
        }
        std::optional<Vec2> from = step.from ? step.from(client) : std::optional(Vec2(0));
        const std::optional<Vec2> to = step.to ? step.to(client) : from;
        if (!aim.Steady(from && to ? from : std::nullopt)) return false;
        JsonObject ask{{"step", step.name}};
        switch (step.kind) {
          case Step::Kind::Click: ask["click"] = walk.WindowPoint(*from); break;
          case Step::Kind::Drag:
            ask["drag"] = walk.WindowPoint(*from);
            ask["to"] = walk.WindowPoint(*to);
            ask["hold_ms"] = HoldMillis(flags.timeScale);
            break;
          case Step::Kind::Wheel:
            ask["wheel"] = walk.WindowPoint(*from);
            ask["notches"] = step.notches;
            break;
          case Step::Kind::Key:
            ask["key"] = step.keys;
            ask["times"] = step.times;
            break;
          case Step::Kind::Type: ask["type"] = step.keys; break;
          case Step::Kind::Moves: break;
        }
        std::cout << ToText(asking.Asked(std::move(ask))) << std::endl;
        asked = true;
        return false;
      },
      IsStill);

  // Also when a step was not taken, to show why.
  const Path last = flags.folder / "last.png";
  if (!window.SaveScreenshot(last)) throw HarnessError("cannot write " + last.string());
  if (!finished)
    throw HarnessError(fmt::format("stopped at step {} of {}, {}\n{}", next + 1, steps.size(),
                                   steps[next].name, client.Describe()));
  // Any error logged while the window ran fails here.
  world.Step();
  check();
  std::cout << ToText(JsonObject{{"steps", static_cast<int>(steps.size())}, {"shots", ToJsonArray(shots)}})
            << std::endl;
}

}  // namespace

void AddCollectionWindowCommand(CLI::App& lab) {
  // Each walk's command, with the flags that both take.
  const auto walk = [&lab](const char* name, const char* help) {
    const auto flags = std::make_shared<CollectionWindowFlags>();
    CLI::App& command = *lab.add_subcommand(name, help);
    command.add_option("DIR", flags->folder, "Where the pictures go")->required();
    command.add_option("--patience", flags->patience, "Seconds to wait for each step");
    AddWorldFlags(command, flags->world);
    return std::pair<CLI::App&, std::shared_ptr<CollectionWindowFlags>>(command, flags);
  };
  const auto [collection, collectionFlags] =
      walk("collection-window",
           "Opens the collection in a real window, prints each click, drag, wheel turn and key that it waits "
           "for, and keeps a picture of the steps that show something new");
  collection.callback([flags = collectionFlags] {
    std::filesystem::create_directories(flags->folder);
    RunWindowSteps(*flags, Steps);
  });
  const auto [match, matchFlags] = walk(
      "deck-match-window",
      "Builds a deck card by card in the collection of a real window, saves it, picks it in the main menu "
      "and plays a training match with it to the end, printing each click and drag that it waits for");
  matchFlags->timeScale = kDeckMatchTimeScale;
  match.callback([flags = matchFlags] {
    std::filesystem::create_directories(flags->folder);
    const auto state = std::make_shared<DeckMatch>();
    RunWindowSteps(
        *flags, [state] { return DeckMatchSteps(state); }, [state] { CheckTheMatchsDeck(*state); });
  });
}

}  // namespace gemward
