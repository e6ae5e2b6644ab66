// Hands of one to nine cards in a real window. Each card in turn is dragged with the desktop's own pointer,
// which a script moves from outside (see drag_in_window.sh), straight up, slantwise and directly, into the
// mana vortex and onto the board; the card that leaves the hand must be the one that was pressed.
//
// For each drag it prints {"drag": [[x, y], ...]} in window points, the first being the press and the last
// the release, and once the match has answered {"case": ..., "spent": ...}. It ends with one JSON line of
// the counts, and fails if any drag spent another card or none.

#include <chrono>
#include <cmath>
#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "engine/scene/camera.h"
#include "game/board/board.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/ui/input/extended_input_module.h"
#include "lab/commands.h"
#include "lab/window_walk.h"
#include "support/match/duel.h"
#include "support/match/position_builder.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kMostCards = 9;
// Screen points between two positions of the pointer, and how far above the height at which a card starts
// to follow it the first leg of a drag ends.
constexpr float kStep = 36, kAboveFollow = 40;
// The first leg of a slantwise drag rises at least this much for each point it goes sideways.
constexpr float kSteepest = 1.05f;
constexpr int kStillFrames = 3;
// From the printing of a drag to the end of its answer.
constexpr double kDragSeconds = 20;

enum class Goal { Vortex, Board };
// Straight up and then to the goal; up and toward the goal, as steeply as leaving the hand asks; or in one
// straight line from the card to the goal, as a mouse goes.
enum class Way { Straight, Slantwise, Direct };

struct Case {
  int cards;
  int index;
  Goal goal;
  Way way;

  std::string Name() const {
    return fmt::format("{} cards, card {}, {} to the {}", cards, index + 1,
                       way == Way::Straight    ? "straight up"
                       : way == Way::Slantwise ? "slantwise"
                                               : "directly",
                       goal == Goal::Vortex ? "vortex" : "board");
  }
};

struct DragFlags {
  double patience = 60;
  int fewestCards = 1;
  int mostCards = kMostCards;
  // Where the picture of each drag that went wrong goes, when given.
  Path shots;
  World::Options world;
};

std::string CardIdAt(int index) { return fmt::format("hand{}", index + 1); }

Position HandOf(int cards) {
  Position position;
  for (int i = 0; i < cards; ++i) position.mine.hand.push_back(Minion(1, 1).Cost(1).Named(CardIdAt(i)));
  return position;
}

std::vector<Case> AllCases(int fewestCards, int mostCards) {
  std::vector<Case> cases;
  for (int cards = fewestCards; cards <= mostCards; ++cards) {
    for (int index = 0; index < cards; ++index) {
      for (const Goal goal : {Goal::Vortex, Goal::Board}) {
        for (const Way way : {Way::Straight, Way::Slantwise, Way::Direct})
          cases.push_back({cards, index, goal, way});
      }
    }
  }
  return cases;
}

void AddLeg(std::vector<Vec2>& path, Vec2 to) {
  const Vec2 from = path.back();
  const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / kStep)));
  for (int i = 1; i <= steps; ++i) path.push_back(glm::mix(from, to, static_cast<float>(i) / steps));
}

// Screen points, y up. The first leg leaves the hand; the second goes on to the goal.
std::vector<Vec2> PathOf(const Case& drag, Vec2 press, Vec2 goal, float followHeight) {
  std::vector<Vec2> path{press};
  if (drag.way == Way::Direct) {
    AddLeg(path, goal);
    return path;
  }
  const float rise = followHeight + kAboveFollow - press.y;
  float run = 0;
  if (drag.way == Way::Slantwise) {
    // Toward the goal, or as near it as a drag that leaves the hand by going up can head.
    const Vec2 toGoal = goal - press;
    const float slope = toGoal.y / std::max(std::abs(toGoal.x), 1.f);
    run = std::copysign(rise / std::max(slope, kSteepest), toGoal.x);
    if (std::abs(run) > std::abs(toGoal.x)) run = toGoal.x;
  }
  AddLeg(path, press + Vec2(run, rise));
  AddLeg(path, goal);
  return path;
}

class HandDrags {
 public:
  explicit HandDrags(const DragFlags& flags)
      : flags_(flags),
        duel_(DuelForm::AgainstBot, HandOf(kMostCards), flags.world),
        client_(duel_.mine().client()),
        window_("Gemward", flags.world.screenSize, Window::Kind::Visible),
        cases_(AllCases(flags.fewestCards, flags.mostCards)) {
    window_.Connect(client_.app());
  }

  void Run() {
    App& app = client_.app();
    ExtendedInputModule& input = *ExtendedInputModule::instance;
    input.onRelease.Add(&input, [this](const InputEventData&) { released_ = true; });
    app.on(FramePhase::LateUpdate).Add(app, [this] { Frame(); });
    Begin();
    // Lets the window take its place on the display first.
    app.Step(0);
    window_.Run(app);
    if (timedOut_)
      throw HarnessError(fmt::format("{} took longer than {} s", cases_.at(next_).Name(), flags_.patience));
    // Any error logged while the window ran fails here.
    duel_.world().Step();
    const int passed = static_cast<int>(cases_.size()) - static_cast<int>(failures_.size());
    std::cout << ToText(JsonObject{{"passed", passed}, {"failed", static_cast<int>(failures_.size())}})
              << std::endl;
    if (!failures_.empty()) throw HarnessError(fmt::format("{} drags went wrong", failures_.size()));
  }

 private:
  enum class Stage { Settling, Dragging, Answering };

  GameSceneMgr& Match() {
    client_.Use();
    return *GameSceneMgr::instance;
  }

  // Every drag starts from the same match: this hand, five gems, the vortex open and an empty row. The turn
  // lasts as long as the drags take.
  void Begin() {
    const Case& drag = cases_.at(next_);
    GameSceneMgr& match = Match();
    match.timebar->StopCountDown(false);
    Board::instance->RemoveAllPawn();
    match.canAddMana = true;
    match.manazone->SetManaZoneState(true);
    PositionBuilder(HandOf(drag.cards)).Place(Side::Mine);
    started_ = SteadyClock::now();
    stage_ = Stage::Settling;
    since_ = Clock::Get().realTime();
    released_ = false;
    stillFrames_ = 0;
    lastPlaces_.clear();
  }

  void Frame() {
    if (std::chrono::duration<double>(SteadyClock::now() - started_).count() > flags_.patience) {
      timedOut_ = true;
      return client_.app().Quit();
    }
    const double now = Clock::Get().realTime();
    switch (stage_) {
      case Stage::Settling:
        // A hand that is still being laid out would move the card from under the press.
        if (IsHandAtRest()) Aim();
        break;
      case Stage::Dragging:
        // A drag that was given and never let go in the game was lost on the way: the hand is laid out
        // afresh and the drag given again.
        if (!released_ && asking_.AskAgain()) {
          std::cout << ToText(JsonObject{{"again", cases_.at(next_).Name()}}) << std::endl;
          Begin();
          break;
        }
        if (now - since_ > kDragSeconds) {
          throw HarnessError(fmt::format("{}: the drag did not end in {} s (released: {})\n{}",
                                         cases_.at(next_).Name(), kDragSeconds, released_,
                                         client_.Describe()));
        }
        if (released_ && Match().IsIdle()) {
          stage_ = Stage::Answering;
          since_ = now;
        }
        break;
      case Stage::Answering:
        // The card has gone to its goal or back to its place: a gem or a pawn is an action of the match,
        // and the hand lays itself out again around what is left.
        if (IsHandAtRest()) Answer();
        break;
    }
  }

  // The match is idle, and the hand is laid out, with no card of it moved for a few frames.
  bool IsHandAtRest() {
    const bool isLaidOut = Match().IsIdle() && Match().hand(Side::Mine).CheckCardQueueIsEmpty();
    const bool isStill = IsHandStill();
    return isLaidOut && isStill;
  }

  // Whether no card of the hand has moved for a few frames.
  bool IsHandStill() {
    std::vector<Vec3> places;
    for (const Ref<Card>& card : Match().hand(Side::Mine).cards()) places.push_back(card->node().position());
    stillFrames_ = places == lastPlaces_ ? stillFrames_ + 1 : 0;
    lastPlaces_ = std::move(places);
    return stillFrames_ >= kStillFrames;
  }

  void Aim() {
    const Case& drag = cases_.at(next_);
    GameSceneMgr& match = Match();
    const Ref<Card> card = match.hand(Side::Mine).cards().at(drag.index);
    const std::optional<Vec2> press = client_.ReachablePoint(card->node());
    const Ref<Node> goalNode = drag.goal == Goal::Vortex ? match.manazone->node() : Ref<Node>();
    const std::optional<Vec2> goal =
        goalNode ? client_.ReachablePoint(*goalNode)
                 : std::optional(Camera::WorldToScreen(
                       Board::instance->GetPawnPositionByIndexBeforePlace(0, Side::Mine)));
    if (!press || !goal) throw HarnessError(fmt::format("{}: nothing to press or aim at", drag.Name()));
    const float followHeight =
        Camera::WorldToScreen({card->node().position().x, card->finalCardStartFollowY, 0}).y;
    JsonArray points;
    for (const Vec2 point : PathOf(drag, *press, *goal, followHeight)) {
      const Vec2 inWindow = window_.WindowPoint(point);
      points.push_back(JsonArray{std::lround(inWindow.x), std::lround(inWindow.y)});
    }
    pressed_ = card->myCardData->cardId;
    stage_ = Stage::Dragging;
    since_ = Clock::Get().realTime();
    std::cout << ToText(asking_.Asked({{"drag", std::move(points)}})) << std::endl;
  }

  void Answer() {
    const Case& drag = cases_.at(next_);
    GameSceneMgr& match = Match();
    std::vector<std::string> left;
    for (const Ref<Card>& card : match.hand(Side::Mine).cards()) left.push_back(card->myCardData->cardId);
    std::string spent;
    for (int i = 0; i < drag.cards; ++i) {
      if (std::ranges::count(left, CardIdAt(i)) == 0) spent += (spent.empty() ? "" : " ") + CardIdAt(i);
    }
    const bool arrived = drag.goal == Goal::Vortex
                             ? match.info(Side::Mine).GetMaxManaCount() == Camp().mana + 1
                             : Board::instance->GetPawnCount(Side::Mine) == 1;
    const bool right = spent == pressed_ && arrived;
    if (!right) {
      failures_.push_back(drag.Name());
      client_.Use();
      if (!flags_.shots.empty() &&
          !window_.SaveScreenshot(flags_.shots / fmt::format("wrong-{}.png", failures_.size())))
        throw HarnessError("cannot save a picture in " + flags_.shots.string());
    }
    std::cout << ToText(JsonObject{
                     {"case", drag.Name()}, {"pressed", pressed_}, {"spent", spent}, {"right", right}})
              << std::endl;
    if (++next_ == cases_.size()) return client_.app().Quit();
    Begin();
  }

  const DragFlags& flags_;
  Duel duel_;
  Client& client_;
  Window window_;
  std::vector<Case> cases_;
  size_t next_ = 0;
  Stage stage_ = Stage::Settling;
  double since_ = 0;
  bool released_ = false;
  Asking asking_;
  std::string pressed_;
  std::vector<Vec3> lastPlaces_;
  int stillFrames_ = 0;
  std::vector<std::string> failures_;
  SteadyClock::time_point started_;
  bool timedOut_ = false;
};

}  // namespace

void AddHandDragsCommand(CLI::App& lab) {
  const auto flags = std::make_shared<DragFlags>();
  CLI::App& command =
      *lab.add_subcommand("hand-drags",
                          "Opens a battle in a real window and asks for every card of hands of one to nine "
                          "cards to be dragged to "
                          "the mana vortex and the board. Prints each drag to make, then one JSON line");
  command.add_option("--patience", flags->patience,
                     "Seconds that each drag may take, from laying out its hand to its answer");
  command.add_option("--fewest", flags->fewestCards, "The smallest hand to drag from")
      ->check(CLI::Range(1, kMostCards));
  command.add_option("--most", flags->mostCards, "The largest hand to drag from")
      ->check(CLI::Range(1, kMostCards));
  command.add_option("--shots", flags->shots, "A folder for the picture of each drag that goes wrong");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    if (flags->fewestCards > flags->mostCards) throw HarnessError("--fewest is above --most");
    HandDrags(*flags).Run();
  });
}

}  // namespace gemward
