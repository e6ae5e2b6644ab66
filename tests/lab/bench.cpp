#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/draw/draw_list.h"
#include "engine/widgets/button.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/collection/card_panel.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/menus/shop/gacha_machine.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/gacha_result.h"
#include "game/menus/shop/shop_manager.h"
#include "lab/commands.h"
#include "lab/measures.h"
#include "lab/photographer.h"
#include "support/match/duel.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kRowSize = 7;
constexpr int kHandSize = 9;
constexpr int kDeckSize = 60;
// Enough health for every pawn to fight every turn of the bench and live.
constexpr int kPawnHealth = 99;
constexpr double kLaunchPatienceSeconds = 20;
// A spell that hits every enemy pawn with an effect that travels. Each turn starts with one, newly drawn.
constexpr char kStorm[] = "r_2";

struct BenchFlags {
  int frames = 3000;
  int collectionFrames = 1500;
  int collectionVisits = 50;
  int launches = 5;
  int shopVisits = 50;
  Path shot;
  World::Options world;
};

// A minion with the look of one of the game's cards, whose id gives its picture and texts.
Piece LookAlike(CardData::Nature nature, int number) {
  const int natureNumber = static_cast<int>(nature) + 1;
  return Minion(1, kPawnHealth)
      .Of(nature)
      .Set("id", natureNumber * 100 + number)
      .Named(fmt::format("bench_{}_{}", natureNumber, number));
}

// Both rows full, each pawn with a lasting status; both hands full of real cards; decks of spells that last.
Position Busiest() {
  using enum CardData::Nature;
  constexpr CardData::Nature kNatures[] = {Red, Blue, Green, Yellow, Violet, White, Red};
  constexpr StatusType kLooks[] = {StatusType::Breaker, StatusType::Range, StatusType::Charge,
                                   StatusType::AttackIgnoreBlocker};
  Position position;
  for (const Side side : kSides) {
    Camp& camp = side == Side::Mine ? position.mine : position.enemy;
    for (int slot = 0; slot < kRowSize; ++slot) {
      const int number = slot + 1 + (side == Side::Mine ? 0 : kRowSize);
      camp.board.push_back(LookAlike(kNatures[slot], number).With(kLooks[slot % std::size(kLooks)]));
    }
    const char* hand[kHandSize] = {"g_1", "y_3", "b_3", "p_4", "w_8", "r_5", "b_6", "g_7", kStorm};
    camp.hand.assign(std::begin(hand), std::end(hand));
    camp.deck = std::vector<Piece>(kDeckSize, kStorm);
    camp.mana = 10;
    camp.shields = 3;
  }
  return position;
}

// The cost of each frame of the client: its update, from taking input to the end of the frame, and then
// the list of triangles that the window would draw. It is the time that this thread spent on the CPU, since
// on a busy machine the time on the wall holds whatever ran in between; that is kept too.
class FrameTimer {
 public:
  struct Times {
    // Of whole frames, of their updates alone, and of their draw lists alone.
    std::vector<double> frame, update, drawList;
    std::vector<double> wallFrame;
  };

  FrameTimer(World& world, Client& client) : client_(client) {
    client.app().on(FramePhase::Input).Add(Ref<Object>(&client.app()), [this] {
      start_ = ThreadMillis();
      wallStart_ = SteadyClock::now();
    });
    world.onStep.Add(Ref<Object>(&client.app()), [this] { Draw(); });
  }

  void Start() { measuring_ = true; }
  size_t count() const { return times_.frame.size(); }
  Times& times() { return times_; }
  // A picture of the frame halfway through, to see what was timed.
  void ShootHalfway(int frames, Path file) {
    shotFrame_ = frames / 2;
    shot_ = std::move(file);
  }

 private:
  static double ThreadMillis() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
  }

  void Draw() {
    const App::Scope scope(client_.app());
    const double updated = ThreadMillis();
    DrawScenes(list_);
    const double drawn = ThreadMillis();
    if (measuring_) {
      times_.frame.push_back(drawn - start_);
      times_.update.push_back(updated - start_);
      times_.drawList.push_back(drawn - updated);
      times_.wallFrame.push_back(
          std::chrono::duration<double, std::milli>(SteadyClock::now() - wallStart_).count());
    }
    if (!shot_.empty() && count() == static_cast<size_t>(shotFrame_))
      Photographer(client_.world().options().screenSize).Shoot(client_, shot_);
  }

  Client& client_;
  DrawList list_;
  double start_ = 0;
  SteadyClock::time_point wallStart_;
  bool measuring_ = false;
  int shotFrame_ = 0;
  Path shot_;
  Times times_;
};

struct BenchResult {
  FrameTimer::Times times;
  double residentMib = 0;
};

// Turn after turn, each side casts a storm on the other's row and every pawn fights the pawn across from it,
// so that spells fly, hits flash and shake and numbers show, while both hands stay full. The memory is
// measured after a frame has been painted, so that it holds the pictures that the window would.
BenchResult MeasureFrames(const BenchFlags& flags) {
  const TemporaryFolder folder;
  Duel duel(DuelForm::AgainstBot, Busiest(), flags.world);
  FrameTimer timer(duel.world(), duel.mine().client());
  timer.ShootHalfway(flags.frames, flags.shot.empty() ? folder.path() / "bench.png" : flags.shot);
  timer.Start();
  const auto enough = [&] { return timer.count() >= static_cast<size_t>(flags.frames); };
  for (Seat* seat = &duel.mine(); !enough();) {
    Seat& other = seat == &duel.mine() ? duel.enemy() : duel.mine();
    seat->Play(static_cast<int>(seat->hand().size()) - 1);
    for (int slot = 0; slot < kRowSize && !enough(); ++slot) seat->Attack(slot, other.pawn(slot));
    if (duel.table().HasEnded()) throw HarnessError("the match of the bench ended");
    if (!enough()) seat->EndTurn();
    seat = &other;
  }
  return {.times = std::move(timer.times()), .residentMib = ResidentMib()};
}

// Five-card openings in the shop, one after another: the box shakes and bursts with the effect of its best
// card, the cards are dealt, turn over with theirs and line up, and the result screen is left at once.
FrameTimer::Times MeasureOpenings(const BenchFlags& flags) {
  World world(flags.world);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Bench");
  SceneLoader::instance->LoadScene(kShopScene);
  player.WaitForScene(kShopScene);
  world.RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                 "the shop");
  world.RunUntil([] { return GachaManager::instance->isMachineReady(); }, "the machines");
  const std::vector<std::string> cards = {"r_36", "b_35", "g_33", "y_30", "w_1"};
  const int frames = std::max(flags.frames / 10, 300);
  FrameTimer timer(world, player);
  timer.Start();
  GachaManager& gacha = *GachaManager::instance;
  while (timer.count() < static_cast<size_t>(frames)) {
    gacha.PlayGachaMachine(cards, {0, 0, 0, 0, 0}, PackPurchaseType::Crystal,
                           GameSaveManager::instance->GetOwnedCardDict(), 1);
    world.RunUntil([&] { return gacha.gachaMachine->GetIsReady(); }, "the box");
    gacha.OnGachaPlayPressed();
    world.RunUntil([&] { return gacha.gachaMachine->GetCanReveal(); }, "the dealt cards");
    gacha.OnGachaNextBtnClicked();
    world.RunUntil([&] { return gacha.gachaNextBtn->node().activeSelf(); }, "the turned cards");
    gacha.OnGachaNextBtnClicked();
    player.WaitFor("GachaResult").Get<GachaResultController>()->OnConfirmClicked();
    world.Step();
  }
  return std::move(timer.times());
}

// The memory of the game at the 2nd and at the last of many visits to a screen from the main menu.
struct Visits {
  double secondMib = 0;
  double lastMib = 0;

  double GrowthPercent() const { return Rounded(100 * (lastMib - secondMib) / secondMib); }
};

// Each visit to the shop opens the pack page, the day's shop and the bundles, and is painted as a window
// would paint it; the memory is read back on the main menu.
Visits MeasureShopVisits(const BenchFlags& flags) {
  const TemporaryFolder folder;
  World world(flags.world);
  Photographer photographer(flags.world.screenSize);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Bench");
  Visits visits;
  for (int visit = 1; visit <= flags.shopVisits; ++visit) {
    player.Tap("ShopButton");
    player.WaitForScene(kShopScene);
    world.RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                   "the shop");
    player.WaitFor("Shop_daily");
    player.Tap("PackTab");
    player.WaitFor("CoinPrice");
    player.Tap("BundleTab");
    player.WaitFor("Bundle_50");
    photographer.Shoot(player, folder.path() / "shop.png");
    player.Tap("TopBar/Back");
    player.WaitForScene("MainScene");
    world.Run(0.5);
    if (visit == 2) visits.secondMib = ResidentMib();
  }
  visits.lastMib = ResidentMib();
  return visits;
}

// The collection with every collectable card in its grid: page after page to the last and back again, while
// the deck list scrolls, so that slots turn over each time.
FrameTimer::Times MeasureCollection(const BenchFlags& flags) {
  World world(flags.world);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Bench");
  player.Tap("CollectionButton");
  player.WaitForScene("CollectionScene");
  world.RunUntil([&] { return !player.Shows("LoadingScene"); }, "the collection");
  if (player.Shows("Help/Skip")) player.Tap("Help/Skip");
  player.WaitUntilGone("Help/Skip");
  player.Tap("LibraryButton");
  FrameTimer timer(world, player);
  timer.Start();
  bool forward = true;
  while (timer.count() < static_cast<size_t>(flags.collectionFrames)) {
    const char* button = forward ? "Grid/NextPage" : "Grid/PreviousPage";
    if (player.Shows(button)) {
      player.Tap(button);
    } else {
      forward = !forward;
    }
    player.Scroll("DeckList", forward ? -1.f : 1.f);
    world.Run(0.15);
  }
  return std::move(timer.times());
}

// The memory is read while the collection shows, with a page turned each visit so that art is loaded. Each
// frame is also drawn, as the window would.

Visits MeasureCollectionVisits(const BenchFlags& flags) {
  World world(flags.world);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Bench");
  FrameTimer drawer(world, player);
  Visits visits;
  for (int visit = 1; visit <= flags.collectionVisits; ++visit) {
    player.Tap("CollectionButton");
    player.WaitForScene(kCollectionScene);
    world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the collection");
    if (player.Shows("Help/Skip")) player.Tap("Help/Skip");
    player.WaitUntilGone("Help/Skip");
    player.Tap("Grid/NextPage");
    world.RunUntil([] { return !CollectionSceneMgr::instance->cardPanel()->isFilling(); }, "the grid's fill");
    world.Run(0.5);
    if (visit == 2) visits.secondMib = ResidentMib();
    if (visit == flags.collectionVisits) visits.lastMib = ResidentMib();
    player.Tap("BackButton");
    player.WaitForScene(kMainScene);
    world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
  }
  return visits;
}

// One start of the game, to the first frame of its title screen as the game logs it: the time on the wall,
// and the CPU time that all of the game's threads spent until then.
struct Launch {
  double millis = 0;
  double cpuMillis = 0;
};

double CpuMillisOf(pid_t process) {
  std::ifstream stat(fmt::format("/proc/{}/stat", process));
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the name, which is in brackets and may hold spaces; user and system time are the 12th
  // and 13th of them, in clock ticks.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 0; i < 13 && fields >> field; ++i) {
    if (i >= 11) ticks += std::stod(field);
  }
  return ticks * 1000 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Empty when the title does not come in time.
std::optional<Launch> TimeOneLaunch(const Path& program, const Path& profile) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const auto start = SteadyClock::now();
  const pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    const std::string profileText = profile.string();
    execl(program.c_str(), program.c_str(), "--profile", profileText.c_str(), nullptr);
    _exit(127);
  }
  close(output[1]);
  std::optional<Launch> launch;
  std::string text;
  const auto end = start + std::chrono::duration<double>(kLaunchPatienceSeconds);
  while (!launch && SteadyClock::now() < end) {
    pollfd ready{.fd = output[0], .events = POLLIN};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(output[0], buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<size_t>(count));
    if (text.find("First frame of TitleScene") != std::string::npos) {
      launch = {std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count(),
                CpuMillisOf(child)};
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(output[0]);
  if (!launch) std::cerr << "the game showed no title screen in time:\n" << text << '\n';
  return launch;
}

// The medians of the launches after the first, which fills the profile and the system's file cache.
std::optional<Launch> TimeLaunches(int launches) {
  const Path program = ProgramFolder() / "gemward";
  if (!std::getenv("DISPLAY")) {
    std::cerr << "no display, so the launch is not timed; run under xvfb-run\n";
    return {};
  }
  if (!std::filesystem::exists(program)) {
    std::cerr << program.string() << " is not built, so the launch is not timed\n";
    return {};
  }
  const TemporaryFolder profile;
  std::vector<double> millis, cpuMillis;
  for (int launch = 0; launch <= launches; ++launch) {
    const std::optional<Launch> taken = TimeOneLaunch(program, profile.path());
    if (!taken) throw HarnessError("the game did not start");
    if (launch == 0) continue;
    millis.push_back(taken->millis);
    cpuMillis.push_back(taken->cpuMillis);
  }
  return Launch{Percentile(millis, 50), Percentile(cpuMillis, 50)};
}

void RunBench(const BenchFlags& flags) {
  BenchResult result = MeasureFrames(flags);
  FrameTimer::Times& times = result.times;
  FrameTimer::Times collection = MeasureCollection(flags);
  FrameTimer::Times openings = MeasureOpenings(flags);
  const Visits collectionVisits = MeasureCollectionVisits(flags);
  const Visits shopVisits = MeasureShopVisits(flags);
  const std::optional<Launch> title = flags.launches > 0 ? TimeLaunches(flags.launches) : std::nullopt;
  std::cout << ToText(
                   JsonObject{{"frames", times.frame.size()},
                              {"frame_ms_p50", Rounded(Percentile(times.frame, 50))},
                              {"frame_ms_p99", Rounded(Percentile(times.frame, 99))},
                              {"frame_ms_max", Rounded(std::ranges::max(times.frame))},
                              {"update_ms_p99", Rounded(Percentile(times.update, 99))},
                              {"draw_list_ms_p99", Rounded(Percentile(times.drawList, 99))},
                              {"wall_frame_ms_p99", Rounded(Percentile(times.wallFrame, 99))},
                              {"rss_mib", Rounded(result.residentMib)},
                              {"collection_frames", collection.frame.size()},
                              {"collection_frame_ms_p50", Rounded(Percentile(collection.frame, 50))},
                              {"collection_frame_ms_p99", Rounded(Percentile(collection.frame, 99))},
                              {"collection_update_ms_p99", Rounded(Percentile(collection.update, 99))},
                              {"collection_draw_list_ms_p99", Rounded(Percentile(collection.drawList, 99))},
                              {"collection_visits", flags.collectionVisits},
                              {"collection_visit_2_rss_mib", Rounded(collectionVisits.secondMib)},
                              {"collection_visit_last_rss_mib", Rounded(collectionVisits.lastMib)},
                              {"collection_visit_growth_pct", collectionVisits.GrowthPercent()},
                              {"opening_frames", openings.frame.size()},
                              {"opening_ms_p50", Rounded(Percentile(openings.frame, 50))},
                              {"opening_ms_p99", Rounded(Percentile(openings.frame, 99))},
                              {"opening_update_ms_p99", Rounded(Percentile(openings.update, 99))},
                              {"opening_draw_list_ms_p99", Rounded(Percentile(openings.drawList, 99))},
                              {"shop_visits", flags.shopVisits},
                              {"shop_visit_2_rss_mib", Rounded(shopVisits.secondMib)},
                              {"shop_visit_last_rss_mib", Rounded(shopVisits.lastMib)},
                              {"shop_visit_growth_pct", shopVisits.GrowthPercent()},
                              {"title_ms", title ? Json(Rounded(title->millis)) : Json(nullptr)},
                              {"title_cpu_ms", title ? Json(Rounded(title->cpuMillis)) : Json(nullptr)}})
            << std::endl;
}

}  // namespace

void AddBenchCommand(CLI::App& lab) {
  const auto flags = std::make_shared<BenchFlags>();
  CLI::App& command = *lab.add_subcommand(
      "bench",
      "Times the frames of the busiest battle, of the collection and of pack openings, and the start of the "
      "game "
      "on the display, and measures the memory over visits to the collection and to the shop");
  command.add_option("--frames", flags->frames, "How many frames of the battle to time")
      ->check(CLI::PositiveNumber);
  command
      .add_option("--collection-frames", flags->collectionFrames,
                  "How many frames of the collection's grid to time")
      ->check(CLI::PositiveNumber);
  command
      .add_option(
          "--collection-visits", flags->collectionVisits,
          "How many visits of the collection to make, for the growth of memory from the 2nd to the last")
      ->check(CLI::Range(2, 1000));
  command
      .add_option("--shop-visits", flags->shopVisits,
                  "How many visits to the shop to measure the memory over")
      ->check(CLI::Bound(3, 1000));
  command.add_option("--launches", flags->launches, "How many starts of the game to time; 0 for none")
      ->check(CLI::NonNegativeNumber);
  command.add_option("--shot", flags->shot, "Keeps a picture of the battle halfway through, as a PNG");
  AddWorldFlags(command, flags->world);
  command.callback([flags] { RunBench(*flags); });
}

}  // namespace gemward
