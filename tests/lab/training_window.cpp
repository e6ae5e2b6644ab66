// A training match against one computer in a real window. The desktop's pointer plays the person's side from
// outside (see train_in_window.sh): this prints where to drag a card and where to click the end of the turn,
// the computer answers, and a picture is kept once it has ended its turn. With --from-menu the match is
// reached as a new player reaches it: signed in at the main menu, the pointer clicks Training, then Play, and
// confirms the opening hand, against whichever computer the training table draws.

#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "engine/scene/camera.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/ai/single_play_room_data.h"
#include "game/board/board.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "lab/commands.h"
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

// The person's side of the match: in each of its turns a gem, a minion, then the end of the turn, each asked
// of the pointer once the one before has taken effect.
class PersonsTurns {
 public:
  PersonsTurns(Client& client, const WindowWalk& walk) : client_(client), walk_(walk) {}

  // Once a frame; true once the computer has ended `turns` turns, or the match has ended.
  bool Frame(int turns) {
    const GameSceneMgr& match = *GameSceneMgr::instance;
    const bool isBotsTurn = match.myGameState == GameSceneMgr::GameState::EnemyTurn;
    if (wasBotsTurn_ && !isBotsTurn) {
      ++botTurns_;
      asked_ = Asked::Nothing;
    }
    wasBotsTurn_ = isBotsTurn;
    if (match.HasEnded() || botTurns_ >= turns) return true;
    if (!CanActOn(client_, Side::Mine)) return false;
    const std::vector<Ref<Card>>& hand = match.hand(Side::Mine).cards();
    // The last step has taken effect when the card has left the hand.
    if ((asked_ == Asked::Gem || asked_ == Asked::Minion) && hand.size() >= handBefore_) return false;
    handBefore_ = hand.size();
    if (asked_ == Asked::Nothing) {
      asked_ = Asked::Gem;
      if (CanAddMana(Side::Mine) && !hand.empty() && client_.ReachablePoint(hand.back()->node()))
        return Drag(*hand.back(), *client_.ReachablePoint(match.manazone->node()));
      ++handBefore_;
      return false;
    }
    if (asked_ == Asked::Gem) {
      asked_ = Asked::Minion;
      if (const Ref<Card> card = PlayableMinion(); card && client_.ReachablePoint(card->node())) {
        const Board& board = *match.board;
        return Drag(*card, Camera::WorldToScreen(board.GetPawnPositionByIndexBeforePlace(
                               board.GetPawnCount(Side::Mine), Side::Mine)));
      }
      ++handBefore_;
      return false;
    }
    if (asked_ == Asked::Minion) {
      const Ref<Node> button = client_.Find("EndTurnButton");
      const std::optional<Vec2> point = button ? client_.ReachablePoint(*button) : std::nullopt;
      if (!point) return false;
      asked_ = Asked::Click;
      Say({{"click", walk_.WindowPoint(*point)}});
    }
    return false;
  }

  int botTurns() const { return botTurns_; }

 private:
  // What the pointer has been asked to do in this turn of the person's: a gem, a minion, then the end.
  enum class Asked { Nothing, Gem, Minion, Click };

  // Straight up from the hand first, as a finger does, so as not to slide over the neighbours.
  bool Drag(const Card& card, Vec2 to) {
    const Vec2 from = *client_.ReachablePoint(card.node());
    const Vec2 up = Camera::WorldToScreen({card.node().position().x, 0, 0});
    JsonArray points;
    for (const Vec2 point : {from, up, to}) {
      for (const Json& coordinate : walk_.WindowPoint(point)) points.push_back(coordinate);
    }
    Say({{"drag", points}, {"card", card.myCardData->cardId}});
    return false;
  }

  Client& client_;
  const WindowWalk& walk_;
  Asked asked_ = Asked::Nothing;
  size_t handBefore_ = 0;
  int botTurns_ = 0;
  bool wasBotsTurn_ = false;
};

// From the main menu to a confirmed opening hand, a click at a time: Training, Play, then the hand's
// confirmation. True once the match is under way.
class MenuRoute {
 public:
  MenuRoute(Client& client, const WindowWalk& walk) : client_(client), walk_(walk) {}

  bool Frame() {
    if (next_ == std::size(kClicks)) return true;
    const char* target = kClicks[next_];
    const Ref<Node> node = client_.Find(target);
    const std::optional<Vec2> point = node ? client_.ReachablePoint(*node) : std::nullopt;
    if (clicked_) {
      // The click has taken effect once its button is gone, or, for the mode, once the deck picker shows.
      if (point && (next_ != 0 || !client_.Shows(kClicks[1]))) return false;
      clicked_ = false;
      ++next_;
      return false;
    }
    if (!point) return false;
    Say({{"click", walk_.WindowPoint(*point)}, {"on", target}});
    clicked_ = true;
    return false;
  }

 private:
  static constexpr const char* kClicks[] = {"Training", "PlayButton", "ConfirmHand"};

  Client& client_;
  const WindowWalk& walk_;
  size_t next_ = 0;
  bool clicked_ = false;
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
  PersonsTurns person(*client, walk);
  bool isInMatch = !flags.fromMenu;
  const bool finished = walk.Run([&](double) {
    if (!isInMatch) {
      isInMatch = route.Frame();
      return false;
    }
    return person.Frame(flags.turns);
  });
  if (!finished) throw HarnessError(fmt::format("the match was not played in {} s", flags.patience));
  const SinglePlayRoomData& room = *SinglePlayModeManager::instance->storyScriptData;
  if (!window.SaveScreenshot(flags.folder / (room.assetName + ".png")))
    throw HarnessError("cannot write the picture");
  // Any error logged while the window ran fails here.
  world.Step();
  Say({{"room", room.assetName},
       {"bot_turns", person.botTurns()},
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
