// The aim of an attack past the foe's Blocker, and the computer's card given to the vortex, in a real window
// driven by the desktop's own pointer from outside (see collection_in_window.sh, which gives the drags and
// clicks that this prints). The person's minion is first held over the enemy champion behind a Blocker and
// let go there, then over the Blocker; the person ends the turn, and the computer gives a card to the vortex
// and plays another. A picture is kept at each of those moments.

#include <iostream>

#include "desktop/window.h"
#include "engine/assets/localization.h"
#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "engine/widgets/text.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/look/drag_arrow.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/match/game_scene_mgr.h"
#include "lab/commands.h"
#include "lab/window_walk.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

struct AimWindowFlags {
  Path folder;
  double patience = 60;
  World::Options world;
};

// The minion aims at the champion behind the Blocker, then at the Blocker; the computer has the second
// tutorial's first turn in hand: a Gloom Boar for the vortex and a Cellar Spider to play.
Position AimPosition() {
  return {.mine = {.board = {"r_27"}, .hand = {"r_2", "g_1"}},
          .enemy = {.board = {"w_6", Piece("p_8").With(StatusType::BlockBuff)},
                    .hand = {"tutorial-p_2", "tutorial-p_1"},
                    .shields = 2,
                    .mana = 1}};
}

// Where the aim line's head is, on the screen.
std::optional<Vec2> AimHead(Client& client) {
  const Ref<Node> arrow = client.Find("TargetingLine/Arrow");
  const Ref<Node> head = arrow && arrow->activeInHierarchy() ? arrow->Find("ArrowHead") : nullptr;
  if (!head || !head->activeInHierarchy()) return std::nullopt;
  return Camera::WorldToScreen(head->position());
}

bool IsNear(std::optional<Vec2> point, const Node& node) {
  return point && glm::distance(*point, Camera::WorldToScreen(node.position())) < 60;
}

void RunAimWindow(const AimWindowFlags& flags) {
  Duel duel(DuelForm::AgainstBot, AimPosition(), flags.world);
  Client& client = duel.mine().client();
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());
  WindowWalk walk(duel.world(), client, window, flags.patience);

  int shots = 0;
  const auto shoot = [&](const std::string& name) {
    const Path shot = flags.folder / fmt::format("{}_{}.png", ++shots, name);
    if (!window.SaveScreenshot(shot)) throw HarnessError("cannot write " + shot.string());
    std::cout << ToText(JsonObject{{"done", name}}) << std::endl;
  };
  const auto say = [](const JsonObject& line) { std::cout << ToText(line) << std::endl; };

  GameSceneMgr& match = *GameSceneMgr::instance;
  const Ref<Pawn> attacker = duel.mine().pawn(0).ref;
  const Ref<Creature> champion = duel.enemy().champion().ref;
  const Ref<Creature> blocker = duel.enemy().pawn(1).ref;
  Asking asking;
  Steadiness steady(8);
  int step = 0;
  double since = 0;
  Ref<Card> gem, spider;
  std::string played;
  const auto drag = [&](const Creature& to) {
    const Vec2 from = Camera::WorldToScreen(attacker->node().position());
    const Vec2 middle = Screen::Get().size / 2.f;
    say(asking.Asked({{"drag", walk.WindowPoint(from)},
                      {"via", walk.WindowPoint(middle)},
                      {"to", walk.WindowPoint(Camera::WorldToScreen(to.node().position()))},
                      {"hold_ms", 2500}}));
  };

  const bool finished = walk.Run([&](double now) {
    client.Use();
    switch (step) {
      case 0:  // Aimed at the champion behind the Blocker, and held there.
        if (!steady.Steady(Camera::WorldToScreen(attacker->node().position()))) return false;
        drag(*champion);
        ++step;
        return false;
      case 1:
        if (IsNear(AimHead(client), champion->node()) && steady.Steady(AimHead(client))) {
          if (!client.Find("TargetingLine/Arrow")->Get<DragArrow>()->refused() ||
              client.Shows("AttackMarker"))
            throw HarnessError("the aim past the Blocker is lit as if it could hit the champion");
          shoot("aim_past_blocker");
          ++step;
        } else if (asking.AskAgain()) {
          drag(*champion);
        }
        return false;
      case 2:  // Let go there: the note.
        if (!client.Shows("AttackNote") || !IsStill()) return false;
        shoot("blocker_note");
        steady.Reset();
        ++step;
        return false;
      case 3:
        if (!IsStill() || client.Shows("AttackNote")) return false;
        drag(*blocker);
        ++step;
        return false;
      case 4:  // Aimed at the Blocker.
        if (IsNear(AimHead(client), blocker->node()) && steady.Steady(AimHead(client))) {
          shoot("aim_blocker");
          ++step;
        } else if (asking.AskAgain()) {
          drag(*blocker);
        }
        return false;
      case 5:
        // The Blocker has fallen.
        if (Board::instance->GetPawnCount(Side::Enemy) > 1 || !match.IsIdle() || !IsStill()) return false;
        say(asking.Asked(
            {{"click", walk.WindowPoint(client.ReachablePoint(*client.Find("EndTurnButton")).value())}}));
        ++step;
        return false;
      case 6:  // The computer's turn: the Gloom Boar into the vortex.
        if (!SinglePlayModeManager::instance->CanAct()) {
          if (match.IsMyTurn() && asking.AskAgain()) step = 5;
          return false;
        }
        gem = match.hand(Side::Enemy).cards().at(0);
        spider = match.hand(Side::Enemy).cards().at(1);
        played = Translate(spider->myCardData->NameTerm());
        SinglePlayModeManager::instance->PutHandCardIntoManaBar(gem);
        since = now;
        ++step;
        return false;
      case 7:
        if (now - since < 0.4) return false;
        shoot("gem_flight");
        ++step;
        return false;
      case 8:
        if (!SinglePlayModeManager::instance->CanAct()) return false;
        SinglePlayModeManager::instance->SummonPawnByCard(spider, 0, {});
        ++step;
        return false;
      case 9:  // The spider has landed, and its notice stands beside the board.
        if (Board::instance->GetPawnCount(Side::Enemy) < 2 || !match.IsIdle()) return false;
        since = now;
        ++step;
        return false;
      case 10:
        if (now - since < 0.6) return false;
        shoot("played");
        for (const Ref<Node>& notice : match.previewController->node().Find("Notices")->children()) {
          const std::string& named = notice->Find("CardName")->Get<Text>()->text();
          if (named != played)
            throw HarnessError(fmt::format("the notices name {}, which was not played", named));
        }
        return true;
    }
    return true;
  });
  if (!finished) throw HarnessError(fmt::format("stuck at step {} for {} s", step, flags.patience));
  // Any error logged while the window ran fails here.
  duel.world().Step();
  std::cout << ToText(JsonObject{{"steps", step}, {"shots", shots}}) << std::endl;
}

}  // namespace

void AddAimWindowCommand(CLI::App& lab) {
  const auto flags = std::make_shared<AimWindowFlags>();
  CLI::App& command = *lab.add_subcommand(
      "aim-window",
      "Opens a battle in a real window, prints where to aim an attack past a Blocker and where to click the "
      "end of the turn, and keeps a picture of each step and of the computer's gem and play");
  command.add_option("DIR", flags->folder, "Where the pictures go")->required();
  command.add_option("--patience", flags->patience, "Seconds that a step may take");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    std::filesystem::create_directories(flags->folder);
    RunAimWindow(*flags);
  });
}

}  // namespace gemward
