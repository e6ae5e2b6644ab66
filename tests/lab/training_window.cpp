// A training match against one computer in a real window. The desktop's pointer plays the person's side from
// outside (see train_in_window.sh): this prints where to drag a card and where to click the end of the turn,
// the computer answers, and a picture is kept once it has ended its turn.

#include <chrono>
#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "engine/scene/camera.h"
#include "game/board/board.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "lab/commands.h"
#include "support/match/soak_match.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct TrainingWindowFlags {
  Path folder;
  std::string room;
  int turns = 2;
  double patience = 180;
  World::Options world;
};

void Say(const JsonObject& line) { std::cout << ToText(line) << std::endl; }

JsonArray PointsOf(const Window& window, std::initializer_list<Vec2> points) {
  JsonArray all;
  for (const Vec2 point : points) {
    const Vec2 at = window.WindowPoint(point);
    all.push_back(std::lround(at.x));
    all.push_back(std::lround(at.y));
  }
  return all;
}

// A minion of the hand that the person can play without choosing a target.
Ref<Card> PlayableMinion() {
  for (const Ref<Card>& card : GameSceneMgr::instance->hand(Side::Mine).cards()) {
    card->CheckCanSummon(GameSceneMgr::instance->info(Side::Mine).GetUsableManaCount());
    if (card->myCardData->cardType == CardData::Type::Minion && !IsEvolveCard(*card->myCardData) &&
        !card->needTargetsBeforeUse && CanPlayCard(*card))
      return card;
  }
  return nullptr;
}

void RunTrainingWindow(const TrainingWindowFlags& flags) {
  World world(flags.world);
  Table table(world, DuelForm::AgainstBot);
  Random random(flags.world.seed);
  table.Start(DrawMatch(DuelForm::AgainstBot, SoakDecks::Sample, random, {.kind = flags.room}));
  Client& client = *table.clients().front();
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());
  App& app = client.app();

  // What the pointer has been asked to do in this turn of the person's: a gem, a minion, then the end.
  enum class Asked { Nothing, Gem, Minion, Click };
  Asked asked = Asked::Nothing;
  size_t handBefore = 0;
  int botTurns = 0;
  bool wasBotsTurn = false;
  const auto started = SteadyClock::now();
  bool timedOut = false;
  // Straight up from the hand first, as a finger does, so as not to slide over the neighbours.
  const auto drag = [&](const Card& card, Vec2 to) {
    const Vec2 from = *client.ReachablePoint(card.node());
    const Vec2 up = Camera::WorldToScreen({card.node().position().x, 0, 0});
    Say({{"drag", PointsOf(window, {from, up, to})}, {"card", card.myCardData->cardId}});
  };
  app.on(FramePhase::LateUpdate).Add(app, [&] {
    const GameSceneMgr& match = *GameSceneMgr::instance;
    const bool isBotsTurn = match.myGameState == GameSceneMgr::GameState::EnemyTurn;
    if (wasBotsTurn && !isBotsTurn) {
      ++botTurns;
      asked = Asked::Nothing;
    }
    wasBotsTurn = isBotsTurn;
    if (match.HasEnded() || botTurns >= flags.turns) return app.Quit();
    if (std::chrono::duration<double>(SteadyClock::now() - started).count() > flags.patience) {
      timedOut = true;
      return app.Quit();
    }
    if (!CanActOn(client, Side::Mine)) return;
    const std::vector<Ref<Card>>& hand = match.hand(Side::Mine).cards();
    // The last step has taken effect when the card has left the hand.
    if ((asked == Asked::Gem || asked == Asked::Minion) && hand.size() >= handBefore) return;
    handBefore = hand.size();
    if (asked == Asked::Nothing) {
      asked = Asked::Gem;
      if (CanAddMana(Side::Mine) && !hand.empty() && client.ReachablePoint(hand.back()->node()))
        return drag(*hand.back(), *client.ReachablePoint(match.manazone->node()));
      ++handBefore;
      return;
    }
    if (asked == Asked::Gem) {
      asked = Asked::Minion;
      if (const Ref<Card> card = PlayableMinion(); card && client.ReachablePoint(card->node())) {
        const Board& board = *match.board;
        return drag(*card, Camera::WorldToScreen(board.GetPawnPositionByIndexBeforePlace(
                               board.GetPawnCount(Side::Mine), Side::Mine)));
      }
      ++handBefore;
      return;
    }
    if (asked == Asked::Minion) {
      const Ref<Node> button = client.Find("EndTurnButton");
      const std::optional<Vec2> point = button ? client.ReachablePoint(*button) : std::nullopt;
      if (!point) return;
      asked = Asked::Click;
      Say({{"click", PointsOf(window, {*point})}});
    }
  });

  app.Step(0);
  window.Run(app);
  if (timedOut) throw HarnessError(fmt::format("the match was not played in {} s", flags.patience));
  if (!window.SaveScreenshot(flags.folder / (flags.room + ".png")))
    throw HarnessError("cannot write the picture");
  // Any error logged while the window ran fails here.
  world.Step();
  Say({{"room", flags.room},
       {"bot_turns", botTurns},
       {"bot_gems", GameSceneMgr::instance->info(Side::Enemy).GetMaxManaCount()},
       {"bot_pawns", GameSceneMgr::instance->board->GetPawnCount(Side::Enemy)},
       {"player_pawns", GameSceneMgr::instance->board->GetPawnCount(Side::Mine)}});
}

}  // namespace

void AddTrainingWindowCommand(CLI::App& lab) {
  const auto flags = std::make_shared<TrainingWindowFlags>();
  CLI::App& command = *lab.add_subcommand(
      "training-window",
      "Opens a training match against one computer in a real window, prints where to drag a card and to "
      "click the end of the turn, and saves ROOM.png once the computer has played");
  command.add_option("DIR", flags->folder, "Where the picture goes")->required();
  command.add_option("--room", flags->room, "The computer's room")->required();
  command.add_option("--turns", flags->turns, "The computer's turns to wait for");
  command.add_option("--patience", flags->patience, "Seconds that the whole may take");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    std::filesystem::create_directories(flags->folder);
    RunTrainingWindow(*flags);
  });
}

}  // namespace gemward
