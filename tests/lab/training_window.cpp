// A training match against one computer in a real window. The desktop's pointer plays the person's side from
// outside (see train_in_window.sh): this prints where to drag a card or an attacker and where to click the
// end of the turn, the computer answers, and a picture is kept once it has ended its turn. With --from-menu
// the match is reached as a new player reaches it: signed in at the main menu, the pointer clicks Training,
// then Play, against whichever computer the training table draws.

#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/ai/single_play_room_data.h"
#include "game/board/board.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "lab/commands.h"
#include "lab/window_match.h"
#include "lab/window_walk.h"
#include "support/match/soak_match.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

struct TrainingWindowFlags {
  Path folder;
  std::string room;
  bool fromMenu = false;
  int turns = 2;
  double patience = 180;
  World::Options world;
};

void Say(const JsonObject& line) { std::cout << ToText(line) << std::endl; }

// From the main menu into the match, a click at a time: Training, then Play; the match's own steps (the
// opening hand among them) are the person's. True once the match is under way.
class MenuRoute {
 public:
  MenuRoute(Client& client, const WindowWalk& walk) : client_(client), walk_(walk) {}

  bool Frame() {
    if (next_ == std::size(kClicks)) return true;
    const char* target = kClicks[next_];
    const Ref<Node> node = client_.Find(target);
    const std::optional<Vec2> point = node ? client_.ReachablePoint(*node) : std::nullopt;
    if (clicked_) {
      // The click has taken effect once its button is gone, or, for the mode, once the deck picker shows;
      // with nothing come of it, it is given again.
      if (point && (next_ != 0 || !client_.Shows(kClicks[1]))) {
        if (asking_.AskAgain()) Say(asking_.Asked({{"click", walk_.WindowPoint(*point)}, {"on", target}}));
        return false;
      }
      clicked_ = false;
      ++next_;
      return false;
    }
    if (!point) return false;
    Say(asking_.Asked({{"click", walk_.WindowPoint(*point)}, {"on", target}}));
    clicked_ = true;
    return false;
  }

 private:
  static constexpr const char* kClicks[] = {"Training", "PlayButton"};

  Client& client_;
  const WindowWalk& walk_;
  size_t next_ = 0;
  bool clicked_ = false;
  Asking asking_;
};

void RunTrainingWindow(const TrainingWindowFlags& flags) {
  World world(flags.world);
  std::optional<Table> table;
  Client* client = nullptr;
  if (flags.fromMenu) {
    client = &world.AddClient({.launch = false});
    EnterMainMenu(*client, "Wanderer");
  } else {
    table.emplace(world, DuelForm::AgainstBot);
    Random random(flags.world.seed);
    table->Start(DrawMatch(DuelForm::AgainstBot, SoakDecks::Sample, random, {.kind = flags.room}));
    client = table->clients().front();
  }
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client->app());
  WindowWalk walk(world, *client, window, flags.patience);
  MenuRoute route(*client, walk);
  MatchByPointer person(*client);
  bool isInMatch = !flags.fromMenu;
  const bool finished = walk.Run([&](double) {
    if (!isInMatch) {
      isInMatch = route.Frame();
      return false;
    }
    if (!GameSceneMgr::instance) return false;
    if (GameSceneMgr::instance->HasEnded() || person.computerTurns() >= flags.turns) return true;
    const std::optional<PointerMove> move = person.Next();
    if (!move) return false;
    JsonArray points;
    for (const Vec2 point : move->points) {
      for (const Json& coordinate : walk.WindowPoint(point)) points.push_back(coordinate);
    }
    if (move->kind == PointerMove::Kind::Click)
      Say({{"click", points}, {"ask", move->ask}});
    else
      Say({{"drag", points}, {"what", move->what}, {"ask", move->ask}});
    return false;
  });
  if (!finished) throw HarnessError(fmt::format("the match was not played in {} s", flags.patience));
  const SinglePlayRoomData& room = *SinglePlayModeManager::instance->storyScriptData;
  if (!window.SaveScreenshot(flags.folder / (room.assetName + ".png")))
    throw HarnessError("cannot write the picture");
  // Any error logged while the window ran fails here.
  world.Step();
  Say({{"room", room.assetName},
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
  command.add_option("--room", flags->room, "The computer's room");
  command.add_flag("--from-menu", flags->fromMenu,
                   "Start at the main menu and click through Training to a room that the table draws");
  command.add_option("--turns", flags->turns, "The computer's turns to wait for");
  command.add_option("--patience", flags->patience, "Seconds that the whole may take");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    if (flags->room.empty() == !flags->fromMenu)
      throw CLI::ValidationError("--room", "give a room, or --from-menu, but not both");
    std::filesystem::create_directories(flags->folder);
    RunTrainingWindow(*flags);
  });
}

}  // namespace gemward
