#include <fmt/format.h>

#include <chrono>
#include <deque>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "engine/core/device.h"
#include "engine/scene/box_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/pointer.h"
#include "game/data/scenes/scene_loader.h"
#include "game/launch.h"
#include "game/menus/story/story_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "lab/commands.h"
#include "lab/photographer.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

struct MonkeyFlags {
  double seconds = 60;
  int bursts = 0;
  int burstLength = 12;
  Path picture;
  bool verbose = false;
  World::Options world;
};

// How far apart the points are at which the monkey looks for something to touch.
constexpr float kProbeSpacing = 40;
// How long, in the game's seconds, input may seem to change nothing before it counts as locked.
constexpr double kLockPatience = 90;
constexpr int kTutorialFinished = 10;
constexpr int kProbeTaps = 24;
constexpr int kProbeDrags = 8;

// The screens that a long run should reach, each by what shows on it: a scene, a node of a scene, or a node
// of any scene.
struct Landmark {
  const char* name;
  const char* scene;
  const char* node = nullptr;
};
constexpr Landmark kLandmarks[] = {
    {"main menu", kMainScene},
    {"story map", kStoryScene},
    {"battle", kGameScene},
    {"collection", "CollectionScene"},
    {"card details", "CollectionScene", "CardInfoPopup"},
    {"deck editor", "CollectionScene", "DeckEditor"},
    {"shop packs", kShopScene, "PackPage"},
    {"shop products", kShopScene, "ShopPage"},
    {"shop bundles", kShopScene, "BundlePage"},
    {"pack details", kShopScene, "PackDetailPopup"},
    {"pack opening", nullptr, "GachaPlay"},
    {"calendar", kMainScene, "Calendar_View"},
    {"gift box", kMainScene, "GiftBox_View"},
    {"profile", kMainScene, "PlayerProfile_View"},
    {"missions", kMainScene, "PlayerProfile_View/Right/Challenges"},
    {"milestones", kMainScene, "PlayerProfile_View/Right/Milestones"},
    {"friends", kMainScene, "Friends_View"},
    {"inventory", "InventoryScene"},
};

// What the player can see: the scene and the showing nodes with their texts, less the digits, which
// clocks and counters change by themselves.
std::string Sight(Client& client) {
  std::string sight = std::string(Scenes::Get().activeName()) + "\n" + client.Tree();
  std::erase_if(sight, [](char c) { return c >= '0' && c <= '9'; });
  return sight;
}

// Drives one client by random taps, holds, drags and back keys, and checks between bursts that input
// still leads somewhere.
class Monkey {
 public:
  explicit Monkey(const MonkeyFlags& flags)
      : flags_(flags),
        world_(flags.world),
        random_(flags.world.seed),
        player_(world_.AddClient({.launch = false})) {
    // Past the tutorials, whose guided steps wait for one gesture only.
    world_.backend().Configure("/accounts/newAccount/tutorialState", kTutorialFinished);
    EnterMainMenu(player_, "Monkey");
    WinTheTutorials();
  }

  void Run() {
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    try {
      for (; flags_.bursts > 0 ? bursts_ < flags_.bursts : elapsed() < flags_.seconds; ++bursts_) {
        for (int i = 0; i < flags_.burstLength; ++i) Act();
        CheckInputLeadsSomewhere();
      }
    } catch (...) {
      std::cerr << fmt::format(
          "burst {} of seed {} (--seed {} --bursts {} --verbose repeats it); the last input, "
          "oldest first:\n",
          bursts_, flags_.world.seed, flags_.world.seed, bursts_ + 1);
      for (const std::string& line : recent_) std::cerr << "  " << line << '\n';
      if (!flags_.picture.empty() && player_.running())
        Photographer(flags_.world.screenSize).Shoot(player_, flags_.picture);
      throw;
    }
    std::vector<std::string> scenes(scenes_.begin(), scenes_.end());
    std::vector<std::string> reached, unreached;
    for (const Landmark& screen : kLandmarks)
      (reached_.contains(screen.name) ? reached : unreached).push_back(screen.name);
    std::cout << ToText(JsonObject{{"bursts", bursts_},
                                   {"inputs", inputs_},
                                   {"battles", battles_},
                                   {"relaunches", relaunches_},
                                   {"scenes", ToJsonArray(scenes)},
                                   {"reached", ToJsonArray(reached)},
                                   {"unreached", ToJsonArray(unreached)},
                                   {"game_seconds", std::lround(world_.seconds())},
                                   {"seconds", std::lround(elapsed())}})
              << std::endl;
  }

 private:
  // As a player who has played them would have, so that their replays may be skipped.
  void WinTheTutorials() {
    GameSparksManager& backend = *GameSparksManager::instance;
    for (const char* story : {"Tutorial1", "Tutorial2"}) {
      for (const bool isStart : {true, false}) {
        std::optional<bool> success;
        const auto done =
            GameSparksManager::DataDone(&backend, [&success](bool ok, JsonView) { success = ok; });
        if (isStart)
          backend.UpdatePlayerBeforeStory(story, 1, done);
        else
          backend.UpdatePlayerAfterStory(story, 1, true, 0, done);
        world_.RunUntil([&success] { return success.has_value(); }, "the backend");
        if (!*success) throw HarnessError(fmt::format("the backend does not let {} be won", story));
      }
    }
    bool isFetched = false;
    StoryManager::instance->GetStoryRecord([&isFetched] { isFetched = true; });
    world_.RunUntil([&isFetched] { return isFetched; }, "the story records");
  }

  void Note(std::string line) {
    ++inputs_;
    recent_.push_back(fmt::format("{:.2f}s {}: {}", world_.seconds(), Scenes::Get().activeName(), line));
    if (flags_.verbose) std::cerr << recent_.back() << '\n';
    if (recent_.size() > 40) recent_.pop_front();
  }

  double Uniform(double low, double high) { return std::uniform_real_distribution(low, high)(random_); }
  bool Chance(double p) { return Uniform(0, 1) < p; }

  Vec2 AnyPoint() {
    const Vec2 size = Screen::Get().size;
    return {static_cast<float>(Uniform(0, size.x - 1)), static_cast<float>(Uniform(0, size.y - 1))};
  }

  // Points at which a press would reach a widget or a box in the world, one for each thing reached.
  std::vector<Vec2> TouchablePoints() {
    std::vector<Vec2> points;
    std::set<Node*> seen;
    const Vec2 size = Screen::Get().size;
    // Whole steps, so that a long screen does not gather the rounding of a float counter.
    const auto probe = [](int step) { return kProbeSpacing * (static_cast<float>(step) + .5f); };
    for (int row = 0; probe(row) < size.y; ++row) {
      for (int column = 0; probe(column) < size.x; ++column) {
        const float x = probe(column), y = probe(row);
        Ref<Node> node = Pointer::PressTargetAt({x, y});
        if (!node && !Pointer::NodeAt({x, y})) {
          const auto hit = Raycast(Camera::ScreenPointToRay({x, y}));
          if (hit) node = hit->node;
        }
        if (node && seen.insert(node.get()).second) points.emplace_back(x, y);
      }
    }
    return points;
  }

  // What a press at the point would reach, for the record.
  static std::string Touched(Vec2 point) {
    Ref<Node> node = Pointer::PressTargetAt(point);
    if (!node && !Pointer::NodeAt(point)) {
      const auto hit = Raycast(Camera::ScreenPointToRay(point));
      if (hit) node = hit->node;
    }
    return node ? " (" + node->path() + ")" : "";
  }

  Vec2 TouchablePoint() {
    const std::vector<Vec2> points = TouchablePoints();
    if (points.empty()) return AnyPoint();
    return points[std::uniform_int_distribution<size_t>(0, points.size() - 1)(random_)];
  }

  void Tap(Vec2 point, double holdSeconds = 0) {
    Note(fmt::format("{} {:.0f},{:.0f}{}", holdSeconds > 0 ? "hold" : "tap", point.x, point.y,
                     Touched(point)));
    player_.Press(point);
    world_.Run(holdSeconds);
    player_.Release();
  }

  void Drag(Vec2 from, Vec2 to) {
    Note(fmt::format("drag {:.0f},{:.0f}{} {:.0f},{:.0f}", from.x, from.y, Touched(from), to.x, to.y));
    player_.Press(from);
    player_.MoveTo(to);
    player_.Release();
  }

  void Back() {
    Note("back");
    player_.Back();
  }

  void Act() {
    KeepRunning();
    const double roll = Uniform(0, 1);
    if (roll < 0.45) {
      Tap(TouchablePoint());
    } else if (roll < 0.55) {
      Tap(AnyPoint());
    } else if (roll < 0.62) {
      Tap(TouchablePoint(), Uniform(0.3, 1.5));
    } else if (roll < 0.87) {
      Drag(TouchablePoint(), Chance(0.5) ? TouchablePoint() : AnyPoint());
    } else {
      Back();
    }
    world_.Run(Chance(0.3) ? Uniform(0.5, 3) : Uniform(0, 0.3));
    Count();
  }

  // A monkey may well quit the game; it is started again, as a player would.
  void KeepRunning() {
    if (player_.running()) return;
    Note("relaunch");
    ++relaunches_;
    player_.Relaunch();
    // The profile stays, so the title signs the same player in again.
    LaunchGame();
  }

  void Count() {
    if (!player_.running()) return;
    const std::string scene(Scenes::Get().activeName());
    if (scene == kGameScene && lastScene_ != kGameScene) ++battles_;
    lastScene_ = scene;
    scenes_.insert(scene);
    for (const Landmark& screen : kLandmarks) {
      if ((!screen.scene || scene == screen.scene) && !reached_.contains(screen.name) &&
          (!screen.node || player_.Shows(screen.node)))
        reached_.insert(screen.name);
    }
  }

  // Some input must change what shows: a tap on something, or the back key. The game may be busy for a
  // while, as during the other side's turn, so it has some time to answer.
  void CheckInputLeadsSomewhere() {
    KeepRunning();
    world_.Run(1);
    const double end = world_.seconds() + kLockPatience;
    while (world_.seconds() < end) {
      if (!player_.running()) return;
      const std::string before = Sight(player_);
      std::vector<Vec2> points = TouchablePoints();
      std::shuffle(points.begin(), points.end(), random_);
      points.resize(std::min<size_t>(points.size(), kProbeTaps));
      const auto changed = [&] {
        world_.Run(1.5);
        return !player_.running() || Sight(player_) != before;
      };
      for (const Vec2 point : points) {
        Tap(point);
        if (changed()) return;
      }
      for (int i = 0; i < kProbeDrags && points.size() > 1; ++i) {
        Drag(points[i % points.size()], points[(i * 7 + 1) % points.size()]);
        if (changed()) return;
      }
      Back();
      if (changed()) return;
      world_.Run(5);
    }
    throw HarnessError(fmt::format("input leads nowhere\n{}\n{}", player_.Describe(), player_.Tree()));
  }

  const MonkeyFlags& flags_;
  World world_;
  std::mt19937_64 random_;
  Client& player_;
  std::deque<std::string> recent_;
  std::set<std::string> scenes_;
  std::set<std::string> reached_;
  std::string lastScene_;
  int bursts_ = 0;
  int inputs_ = 0;
  int battles_ = 0;
  int relaunches_ = 0;
};

}  // namespace

void AddMonkeyCommand(CLI::App& lab) {
  const auto flags = std::make_shared<MonkeyFlags>();
  CLI::App& command = *lab.add_subcommand(
      "monkey",
      "Random taps, holds, drags and back keys over the menus and matches; fails on an error or "
      "when input leads nowhere");
  command.add_option("--seconds", flags->seconds, "Of this machine's time")->check(CLI::PositiveNumber);
  command.add_option("--bursts", flags->bursts, "Stops after so many bursts, rather than by the time")
      ->check(CLI::PositiveNumber);
  command.add_option("--burst", flags->burstLength, "Inputs between two checks")->check(CLI::PositiveNumber);
  command.add_option("--picture", flags->picture, "Where to save the screen when the monkey fails");
  command.add_flag("--verbose", flags->verbose, "Prints each input as it is given");
  AddWorldFlags(command, flags->world);
  command.callback([flags] { Monkey(*flags).Run(); });
}

}  // namespace gemward
