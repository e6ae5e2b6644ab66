// The first-run road of a new account in a real window, driven by the desktop's own pointer from outside
// (see collection_in_window.sh, which gives the clicks and drags that this prints): the popup that offers the
// first tutorial match, that match played as its pointing hand shows, the gift box and its gifts, the shop
// and the pack bought with the ticket, the second tutorial match, and the day's greeting once the road is
// over. In the second match the Snail Knight is first let go over the vortex, where its step wants it on the
// row: the drop must be refused, with the card still in hand and no gem made. Every step of a match that
// waits for the player must have been told in words first. For each step it prints what to do, waits until
// it has taken effect, and keeps a picture of what a player meets on the way.

#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/text.h"
#include "game/board/board.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/dialogue/dialogue_panel_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/match/tutorial/tutor_hand_controller.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "lab/commands.h"
#include "lab/window_match.h"
#include "lab/window_walk.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

using Gesture = TutorialStep::Gesture;
using HandType = TutorHandController::FingerAnimType;

// Frames that a point must stand still, taking input, before it is aimed at: what slides in settles.
constexpr int kStillFrames = 8;
constexpr float kStillPixels = 1;
// In the game's time: the card that follows the pointer catches up before it is let go, and a press is held
// past the long press.
constexpr double kCatchUpSeconds = 0.4;
constexpr double kHoldSeconds = 0.9;
// A finger that rests on a pawn slips a little, less than the drag threshold: the script moves the pointer
// between two points, and cannot move it to where it already is.
constexpr float kHoldSlip = 8;
// The card that the second match wants on the row, let go over the vortex first.
constexpr char kSecondMatch[] = "Tutorial2";
constexpr char kRowCard[] = "tutorial-g_40";

// The road's state once the shop has been left, where the second match is offered.
constexpr int kBeforeTheSecondMatch = 8;
constexpr int kRoadsEnd = 10;

struct FirstRunWindowFlags {
  Path folder;
  // The whole road; "first-match", from its start to the offer of the second match; or "second-match", from
  // an account that starts at that offer to the road's end. The two halves run side by side.
  std::string stretch = "all";
  // Of each step; a match's step waits this long between two of its moves.
  double patience = 90;
  float timeScale = 2;
  World::Options world;
};

int TutorialState() { return GameSaveManager::instance->playerProfile.tutorialState; }

bool InScene(std::string_view scene) {
  return Scenes::Get().activeName() == scene && !SceneLoader::instance->isLoading();
}

bool InMainMenu() {
  return InScene(kMainScene) && MainSceneMgr::instance && MainSceneMgr::instance->isSceneAssetReady;
}

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

int InHand(const char* cardId) {
  return static_cast<int>(
      std::ranges::count_if(Match().hand(Side::Mine).cards(),
                            [cardId](const Ref<Card>& c) { return c->myCardData->cardId == cardId; }));
}

// The line that a showing dialogue says, or empty.
std::string DialogueLine(Client& client) {
  const Ref<Node> panel = client.Find("DialoguePanel");
  if (!panel) return "";
  const auto shows = [&panel](Node& line) {
    if (!line.activeInHierarchy()) return false;
    for (Ref<Node> above = line; above && above != panel; above = above->parent()) {
      const Ref<CanvasGroup> group = above->Get<CanvasGroup>();
      if (group && group->enabled() && group->alpha < 0.05f) return false;
    }
    return true;
  };
  std::string said;
  for (const Ref<Text>& text : panel->GetAllInChildren<Text>())
    if (text->node().name == "Line" && shows(text->node())) said += text->text();
  return said;
}

// Asks for one thing at a time, once the point aimed at has stood still, and says whether to ask again:
// once a click or drag has been given with nothing come of it (see Asking), it is taken to have been lost.
class Asker {
 public:
  std::optional<PointerMove> Ask(PointerMove move) {
    if (!aim_.Steady(move.points.front())) return std::nullopt;
    Reset();
    move.ask = asking_.Asked();
    return move;
  }
  bool hasAsked() const { return asking_.isWaiting(); }
  bool isWaiting() { return asking_.isWaiting() && !asking_.AskAgain(); }
  void Reset() {
    aim_.Reset();
    asking_.Reset();
  }

 private:
  Steadiness aim_{kStillFrames};
  Asking asking_;
};

// A tutorial match, played as its pointing hand shows, with the checks of words and of the refused drop.
class TutorialByPointer {
 public:
  TutorialByPointer(Client& client, const std::string& tutorial, std::vector<std::string>& failures)
      : client_(client), tutorial_(tutorial), failures_(failures) {}

  // Empty while the last move has yet to take effect, or nothing waits for the player.
  std::optional<PointerMove> Next() {
    client_.Use();
    if (!InScene(kGameScene) || !GameSceneMgr::instance || !TutorialGameManager::instance)
      return std::nullopt;
    const TutorialGameManager& director = *TutorialGameManager::instance;
    const TutorialStep* step = director.currentStep();
    const int index = director.GetCurrStepIndex();
    // A step of the computer's, or a draw: what the player does next is to be told afresh.
    if (index != lastStep_) {
      lastStep_ = index;
      if (step && step->gesture == Gesture::None) hasBeenTold_ = false;
    }
    if (const std::string line = DialogueLine(client_); !line.empty()) {
      hasBeenTold_ = true;
      if (line != lastLine_) {
        lastLine_ = line;
        std::cout << ToText(JsonObject{{"step", index}, {"words", line}}) << std::endl;
      }
    }
    if (drop_ && !CheckDrop()) return std::nullopt;
    if (Input::Get().held()) return std::nullopt;
    if (asker_.hasAsked()) {
      if (asker_.isWaiting() && !done_()) return std::nullopt;
      asker_.Reset();
    }
    if (Match().HasEnded()) return std::nullopt;

    if (std::optional<PointerMove> tap = TapShowing("TutorialPopup/OK")) return tap;
    if (const Ref<Node> panel = client_.Find("DialoguePanel")) {
      if (!panel->Get<DialoguePanelController>()->CanClick()) return std::nullopt;
      std::optional<PointerMove> tap = TapShowing("DialogueTouch");
      if (tap) {
        const std::string line = lastLine_;
        done_ = [this, line] { return DialogueLine(client_) != line; };
        // The words of each of the match's dialogues, as they show.
        if (saidAt_.insert(index).second) tap->shot = fmt::format("step_{:02}_words", index);
      }
      return tap;
    }
    const Ref<TutorHandController> hand = director.handController();
    if (!step || !director.isStepOpen() || !hand || !hand->isShown() || !Match().IsIdle())
      return std::nullopt;
    if (!hasBeenTold_ && reported_.insert(index).second)
      failures_.push_back(
          fmt::format("{} step {} waits for the player with no words said", tutorial_, index));
    return FollowTheHand(*step, index, *hand);
  }

  // The steps that waited for the player, each with a picture.
  int stepsShown() const { return static_cast<int>(shotSteps_.size()); }
  bool wasDropRefused() const { return wasDropRefused_; }

 private:
  struct Drop {
    int step;
    int inHand;
    int gems;
    int pawns;
    bool wasHeld = false;
  };

  std::optional<PointerMove> TapShowing(const std::string& path) {
    const Ref<Node> node = client_.Find(path);
    const std::optional<Vec2> point = node ? client_.TappablePoint(*node) : std::nullopt;
    if (!point) return std::nullopt;
    std::optional<PointerMove> move = asker_.Ask({.points = {*point}, .what = path});
    if (move) done_ = [this, path] { return !client_.Shows(path); };
    return move;
  }

  std::optional<PointerMove> FollowTheHand(const TutorialStep& step, int index,
                                           const TutorHandController& hand) {
    const Vec2 fingertip = hand.FingertipScreenPoint();
    // A card leaves the hand straight up first, as a finger does, so as not to slide over its neighbours.
    const auto up = [this](Vec2 from) { return Vec2(from.x, client_.world().options().screenSize.y / 2); };
    const auto vortex = [this]() -> std::optional<Vec2> {
      return client_.ReachablePoint(Match().manazone->node());
    };
    const std::string what = fmt::format("step {}", index);
    const auto shown = [index, type = hand.currAniType(), at = fingertip] {
      const TutorialGameManager* director = TutorialGameManager::instance.get();
      const Ref<TutorHandController> now = director ? director->handController() : nullptr;
      return !now || director->GetCurrStepIndex() != index || !now->isShown() || now->currAniType() != type ||
             glm::distance(now->FingertipScreenPoint(), at) > 2 * kStillPixels;
    };
    std::optional<PointerMove> move;
    if (step.gesture == Gesture::Summon && tutorial_ == kSecondMatch &&
        step.cardId == std::string(kRowCard) && !wasDropTried_ && hand.isMoving()) {
      // Where the step wants the card on the row, over the vortex it must be refused.
      const std::optional<Vec2> to = vortex();
      const Vec2 from = hand.MoveStartScreenPoint();
      if (!to) return std::nullopt;
      move = asker_.Ask({.kind = PointerMove::Kind::Drag,
                         .points = {from, up(from), *to},
                         .what = "the Snail Knight onto the vortex",
                         .shot = "before_refused_drop"});
      if (move) {
        wasDropTried_ = true;
        drop_ = Drop{.step = index,
                     .inHand = InHand(kRowCard),
                     .gems = Match().info(Side::Mine).GetMaxManaCount(),
                     .pawns = Board::instance->GetPawnCount(Side::Mine)};
        done_ = [] { return true; };
      }
      return move;
    }
    if (hand.currAniType() == HandType::Press) {
      // A card to hold and take where the hand goes next; for a gem, the vortex.
      const std::optional<Vec2> to = vortex();
      if (!to || step.gesture != Gesture::Mana) return std::nullopt;
      move = asker_.Ask(
          {.kind = PointerMove::Kind::Drag, .points = {fingertip, up(fingertip), *to}, .what = what});
    } else if (hand.isMoving()) {
      const Vec2 from = hand.MoveStartScreenPoint();
      const Vec2 to = hand.MoveEndScreenPoint();
      // An attack goes straight; a card from the hand goes up first.
      std::vector<Vec2> points = {from, to};
      if (step.gesture != Gesture::Attack && step.gesture != Gesture::Swap)
        points.insert(points.begin() + 1, up(from));
      move = asker_.Ask({.kind = PointerMove::Kind::Drag, .points = std::move(points), .what = what});
    } else if (hand.currAniType() == HandType::Hold) {
      move = asker_.Ask({.kind = PointerMove::Kind::Drag,
                         .points = {fingertip, fingertip + Vec2(kHoldSlip, 0)},
                         .what = what + " held"});
      if (move) move->what = "hold";
    } else {
      move = asker_.Ask({.points = {fingertip}, .what = what});
    }
    if (!move) return std::nullopt;
    done_ = shown;
    if (shotSteps_.insert(index).second && move->shot.empty()) move->shot = fmt::format("step_{:02}", index);
    return move;
  }

  // Once the dropped card has gone back to the hand, it must be there still, with no gem made and nothing
  // played. True once looked at.
  bool CheckDrop() {
    Drop& drop = *drop_;
    if (Input::Get().held()) {
      drop.wasHeld = true;
      backInHand_.Reset();
      return false;
    }
    if (!drop.wasHeld) {
      if (asker_.isWaiting()) return false;
      failures_.push_back("the drop onto the vortex never reached the game");
      drop_.reset();
      return true;
    }
    // Whatever the drop could have set off would have begun by the time the card is back in its place in
    // the hand, standing still, with the hand laid out and the match idle: a gem or a pawn is an action of
    // the match, and a card that is played leaves the hand.
    if (!Match().IsIdle() || !Match().hand(Side::Mine).CheckCardQueueIsEmpty() ||
        !backInHand_.Steady(RowCardPoint()))
      return false;
    const TutorialGameManager& director = *TutorialGameManager::instance;
    const int gems = Match().info(Side::Mine).GetMaxManaCount();
    const int pawns = Board::instance->GetPawnCount(Side::Mine);
    std::cout << ToText(JsonObject{{"refused_drop", drop.step},
                                   {"in_hand", InHand(kRowCard)},
                                   {"gems", gems},
                                   {"gems_before", drop.gems},
                                   {"pawns", pawns},
                                   {"step_now", director.GetCurrStepIndex()}})
              << std::endl;
    wasDropRefused_ = InHand(kRowCard) == drop.inHand && gems == drop.gems && pawns == drop.pawns &&
                      director.GetCurrStepIndex() == drop.step;
    if (!wasDropRefused_)
      failures_.push_back(fmt::format(
          "the {} let go over the vortex at step {} was taken: {} in hand (was {}), "
          "{} gems (were {}), {} pawns (were {})",
          kRowCard, drop.step, InHand(kRowCard), drop.inHand, gems, drop.gems, pawns, drop.pawns));
    drop_.reset();
    asker_.Reset();
    return true;
  }

  // Where the card that the second match wants on the row lies in the hand, in screen points.
  std::optional<Vec2> RowCardPoint() {
    for (const Ref<Card>& card : Match().hand(Side::Mine).cards())
      if (card->myCardData->cardId == kRowCard) return Vec2(Camera::WorldToScreen(card->node().position()));
    return std::nullopt;
  }

  Client& client_;
  std::string tutorial_;
  std::vector<std::string>& failures_;
  Asker asker_;
  Steadiness backInHand_{kStillFrames};
  std::function<bool()> done_ = [] { return true; };
  int lastStep_ = -1;
  bool hasBeenTold_ = false;
  std::string lastLine_;
  std::set<int> reported_;
  std::set<int> shotSteps_;
  std::set<int> saidAt_;
  bool wasDropTried_ = false;
  bool wasDropRefused_ = false;
  std::optional<Drop> drop_;
};

// One thing on the road and how to tell that it has been taken: a click on what a path names, or the moves
// of a match.
struct Step {
  std::string name;
  std::string click;
  std::function<bool(Client&)> done;
  bool shot = true;
  // Not needed, looked at once the step is due and the one before has settled.
  std::function<bool(Client&)> skip;
  std::function<std::optional<PointerMove>(Client&)> moves;
};

Step Click(std::string name, std::string path, std::function<bool(Client&)> done, bool shot = true) {
  return {.name = std::move(name), .click = std::move(path), .done = std::move(done), .shot = shot};
}

std::function<bool(Client&)> Gone(std::string path) {
  return [path](Client& client) { return !client.Shows(path); };
}

std::function<bool(Client&)> Shows(std::string path) {
  return [path](Client& client) { return client.Shows(path); };
}

// The popup of the main menu that says what comes next on the road.
std::function<bool(Client&)> SaysInMainMenu(std::string term) {
  return [term](Client& client) { return InMainMenu() && client.Shows("@" + term); };
}

// A tutorial match from its first line to the main menu that it leads back to, in the state that it earns.
Step PlayedThrough(const std::string& tutorial, int stateAfter, std::string saysAfter,
                   std::shared_ptr<std::optional<TutorialByPointer>> player,
                   std::vector<std::string>& failures) {
  return {.name = tutorial,
          .done = [stateAfter, says = SaysInMainMenu(std::move(saysAfter))](
                      Client& client) { return TutorialState() == stateAfter && says(client); },
          .shot = true,
          .moves = [tutorial, player, &failures](Client& client) -> std::optional<PointerMove> {
            if (!*player) player->emplace(client, tutorial, failures);
            return (*player)->Next();
          }};
}

struct Road {
  std::vector<std::string> failures;
  std::shared_ptr<std::optional<TutorialByPointer>> first =
      std::make_shared<std::optional<TutorialByPointer>>();
  std::shared_ptr<std::optional<TutorialByPointer>> second =
      std::make_shared<std::optional<TutorialByPointer>>();
};

std::vector<Step> Steps(Road& road) {
  const auto inState = [](int state, std::function<bool(Client&)> also) {
    return
        [state, also = std::move(also)](Client& client) { return TutorialState() == state && also(client); };
  };
  const auto nothing = [](Client&) { return true; };
  const auto inMatch = [](Client&) { return InScene(kGameScene) && TutorialGameManager::instance; };
  return {
      {.name = "welcome", .done = SaysInMainMenu("MainScene/TutorialEnter_text")},
      Click("first_match", "ConfirmPopup/OK", inMatch),
      PlayedThrough("Tutorial1", 1, "MainScene/TutorialState1_text", road.first, road.failures),
      Click("gift_box_offered", "ConfirmPopup/OK", inState(3, Shows("tutorial_overlay/Unmask"))),
      Click("gift_box", "GiftButton", inState(4, Shows("GiftBox_View/Content/Panel/ReceiveAll"))),
      Click("gifts_received", "GiftBox_View/Content/Panel/ReceiveAll", inState(5, nothing)),
      {.name = "gift_rewards",
       .click = "GiftReceivePopup/Display/Collect",
       .done = Gone("GiftReceivePopup"),
       .skip = [](Client& client) { return !client.Shows("GiftReceivePopup"); }},
      Click("shop_offered", "GiftBox_View/BackRoot/Back",
            [](Client& client) {
              return !client.Shows("GiftBox_View") && client.Shows("tutorial_overlay/Unmask");
            }),
      Click("shop", "ShopButton",
            inState(6, [](Client& client) { return InScene(kShopScene) && client.Shows("TicketPrice1"); })),
      Click("pack_detail", "TicketPrice1", inState(7, Shows("PackDetailPopup/Confirm"))),
      Click("pack_question", "PackDetailPopup/Confirm", Shows("ConfirmPurchasePackPopup/Yes")),
      Click("pack_bought", "ConfirmPurchasePackPopup/Yes", Shows("GachaSkip")),
      Click("pack_results", "GachaSkip", Shows("GachaResult/OK")),
      Click("way_out", "GachaResult/OK", inState(8, Gone("GachaResult"))),
      Click("second_match_offered", "TopBar/Back", SaysInMainMenu("MainScene/TutorialEnter2_text")),
      Click("second_match", "ConfirmPopup/OK", inMatch),
      PlayedThrough(kSecondMatch, 9, "MainScene/TutorialState3_text", road.second, road.failures),
      // The road's end, and the day's first greeting after it.
      Click("road_over", "ConfirmPopup/OK",
            inState(10,
                    [](Client& client) {
                      return client.Shows("Calendar_View") ||
                             GameSaveManager::instance->rankSeasonData.has_value();
                    })),
      {.name = "day_reward",
       .click = "GiftReceivePopup/Display/Collect",
       .done = Gone("GiftReceivePopup"),
       .skip = [](Client& client) { return !client.Shows("Calendar_View"); }},
      {.name = "calendar_closed",
       .click = "Calendar_View/BackRoot/Back",
       .done = Gone("Calendar_View"),
       .shot = false,
       .skip = [](Client& client) { return !client.Shows("Calendar_View"); }},
      {.name = "main_menu",
       .click = "AnnouncementSplit_View/Close",
       .done =
           [](Client& client) {
             return !client.Shows("AnnouncementSplit_View") &&
                    GameSaveManager::instance->rankSeasonData.has_value();
           },
       .skip =
           [](Client& client) {
             return !client.Shows("AnnouncementSplit_View") &&
                    GameSaveManager::instance->rankSeasonData.has_value();
           }},
  };
}

// The pause before a drag lets go, in the real milliseconds that the script waits, at the clock's pace.
int Millis(double gameSeconds, float timeScale) {
  return static_cast<int>(std::lround(gameSeconds * 1000 / timeScale));
}

int HoldMillis(const PointerMove& move, float timeScale) {
  return Millis(move.what == "hold" ? kHoldSeconds : kCatchUpSeconds, timeScale);
}

// The steps of the stretch of the road that the flags name.
std::vector<Step> StepsOf(const std::string& stretch, Road& road) {
  std::vector<Step> steps = Steps(road);
  const auto second = std::ranges::find(steps, "second_match", &Step::name);
  if (stretch == "first-match") {
    steps.erase(second, steps.end());
  } else if (stretch == "second-match") {
    steps.erase(steps.begin(), second);
    steps.insert(steps.begin(),
                 {.name = "second_welcome", .done = SaysInMainMenu("MainScene/TutorialEnter2_text")});
  }
  return steps;
}

void RunFirstRunWindow(const FirstRunWindowFlags& flags) {
  const bool fromTheStart = flags.stretch != "second-match";
  const bool toTheEnd = flags.stretch != "first-match";
  World::Options options = flags.world;
  if (!fromTheStart) options.tutorialState = kBeforeTheSecondMatch;
  World world(options);
  Client& client = world.AddClient({.launch = false});
  EnterMainMenu(client, "Wanderer", false);
  const int startState = fromTheStart ? 0 : kBeforeTheSecondMatch;
  if (TutorialState() != startState)
    throw HarnessError(fmt::format("a new account starts at {}, not {}", TutorialState(), startState));
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());

  Road road;
  const std::vector<Step> steps = StepsOf(flags.stretch, road);
  size_t next = 0;
  bool prepared = false;
  bool isDone = false;
  Asker asker;
  std::vector<std::string> shots;
  WindowWalk walk(world, client, window, flags.patience);
  const auto shoot = [&](const std::string& name) {
    const Path shot = flags.folder / fmt::format("{:02}_{}.png", next + 1, name);
    if (!window.SaveScreenshot(shot)) throw HarnessError("cannot write " + shot.string());
    shots.push_back(shot.filename().string());
  };
  const bool finished = walk.Run(
      [&](double) {
        // A load of a scene holds the clock still, and gives it back as it found it.
        if (!SceneLoader::instance->isLoading()) Clock::Get().timeScale = flags.timeScale;
        if (next == steps.size() || !road.failures.empty()) return true;
        const Step& step = steps[next];
        if (isDone || (prepared && step.done(client))) {
          isDone = true;
          // What the step opened has finished sliding in before its picture.
          if (step.shot && !IsStill()) return false;
          if (step.shot) shoot(step.name);
          std::cout << ToText(JsonObject{{"done", step.name}, {"state", TutorialState()}}) << std::endl;
          ++next;
          prepared = isDone = false;
          asker.Reset();
          walk.RestartPatience();
          return false;
        }
        if (SceneLoader::instance->isLoading()) return false;
        if (!prepared) {
          // What the step before opened has settled before the step looks at what shows: every answer that
          // it waited for has come, and a popup that an answer opens has finished opening.
          if (!IsStill()) return false;
          prepared = true;
          if (step.skip && step.skip(client)) {
            std::cout << ToText(JsonObject{{"skipped", step.name}}) << std::endl;
            ++next;
            prepared = false;
            return false;
          }
        }
        if (step.moves) {
          if (const std::optional<PointerMove> move = step.moves(client)) {
            if (!move->shot.empty()) shoot(fmt::format("{}_{}", step.name, move->shot));
            std::cout << ToText(MoveLine(walk, *move, HoldMillis(*move, flags.timeScale))) << std::endl;
            walk.RestartPatience();
          }
          return false;
        }
        if (step.click.empty() || asker.isWaiting()) return false;
        const Ref<Node> node = client.Find(step.click);
        const std::optional<Vec2> point = node ? client.TappablePoint(*node) : std::nullopt;
        if (!point) return false;
        if (const std::optional<PointerMove> move = asker.Ask({.points = {*point}, .what = step.click})) {
          JsonObject line = MoveLine(walk, *move, HoldMillis(*move, flags.timeScale));
          line["step"] = step.name;
          std::cout << ToText(line) << std::endl;
        }
        return false;
      },
      IsStill);

  // Also when a step was not taken, to show why.
  const Path last = flags.folder / "last.png";
  if (!window.SaveScreenshot(last)) throw HarnessError("cannot write " + last.string());
  if (!road.failures.empty())
    throw HarnessError(fmt::format("at step {} of {}, {}: {}", next + 1, steps.size(), steps[next].name,
                                   fmt::join(road.failures, "; ")));
  if (!finished)
    throw HarnessError(fmt::format("stopped at step {} of {}, {}\n{}", next + 1, steps.size(),
                                   steps[next].name, client.Describe()));
  // Any error logged while the window ran fails here.
  world.Step();
  const int stored = world.backend().AccountOf(GameSparksManager::instance->userId()).tutorialState;
  const int endState = toTheEnd ? kRoadsEnd : kBeforeTheSecondMatch;
  if (stored != endState)
    throw HarnessError(fmt::format("the road ended with {} stored, not {}", stored, endState));
  if (toTheEnd && !(*road.second)->wasDropRefused())
    throw HarnessError("the drop onto the vortex was not tried");
  JsonObject said{{"steps", static_cast<int>(steps.size())}, {"shots", ToJsonArray(shots)}};
  if (fromTheStart) said["first_match_steps"] = (*road.first)->stepsShown();
  if (toTheEnd) said["second_match_steps"] = (*road.second)->stepsShown();
  std::cout << ToText(said) << std::endl;
}

}  // namespace

void AddFirstRunWindowCommand(CLI::App& lab) {
  const auto flags = std::make_shared<FirstRunWindowFlags>();
  // New accounts start where the server's content says: at the road's start.
  flags->world.tutorialState = std::nullopt;
  CLI::App& command = *lab.add_subcommand(
      "first-run-window",
      "Opens the main menu of a new account in a real window and goes the first-run road to its end, through "
      "both tutorial matches, printing each click and drag that it waits for, and keeps pictures in DIR");
  command.add_option("DIR", flags->folder, "Where the pictures go")->required();
  command.add_option("--patience", flags->patience, "Seconds to wait for each step, or a match's next move");
  command.add_option("--stretch", flags->stretch, "Which stretch of the road to go")
      ->check(CLI::IsMember({"all", "first-match", "second-match"}));
  command.add_option("--time-scale", flags->timeScale,
                     "How much faster than real time the game's clock runs");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    std::filesystem::create_directories(flags->folder);
    RunFirstRunWindow(*flags);
  });
}

}  // namespace gemward
