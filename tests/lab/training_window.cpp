// A training match against one computer in a real window. The desktop's pointer plays the person's side from
// outside (see train_in_window.sh): this prints where to drag a card or an attacker and where to click the
// end of the turn, the computer answers, and a picture is kept once it has ended its turn.

#include <chrono>
#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "game/board/board.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "lab/commands.h"
#include "lab/window_match.h"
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

JsonArray PointsOf(const Window& window, const std::vector<Vec2>& points) {
  JsonArray all;
  for (const Vec2 point : points) {
    const Vec2 at = window.WindowPoint(point);
    all.push_back(std::lround(at.x));
    all.push_back(std::lround(at.y));
  }
  return all;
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

  MatchByPointer person(client);
  const auto started = SteadyClock::now();
  bool timedOut = false;
  app.on(FramePhase::LateUpdate).Add(app, [&] {
    if (GameSceneMgr::instance->HasEnded() || person.computerTurns() >= flags.turns) return app.Quit();
    if (std::chrono::duration<double>(SteadyClock::now() - started).count() > flags.patience) {
      timedOut = true;
      return app.Quit();
    }
    const std::optional<PointerMove> move = person.Next();
    if (!move) return;
    if (move->kind == PointerMove::Kind::Click)
      Say({{"click", PointsOf(window, move->points)}});
    else
      Say({{"drag", PointsOf(window, move->points)}, {"what", move->what}});
  });

  app.Step(0);
  window.Run(app);
  if (timedOut) throw HarnessError(fmt::format("the match was not played in {} s", flags.patience));
  if (!window.SaveScreenshot(flags.folder / (flags.room + ".png")))
    throw HarnessError("cannot write the picture");
  // Any error logged while the window ran fails here.
  world.Step();
  Say({{"room", flags.room},
       {"bot_turns", person.computerTurns()},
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
