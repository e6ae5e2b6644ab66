// A battle in a real window, which waits for a real click on its menu button and for the window to be
// resized. A script does both from outside (see click_in_window.sh), so that the whole road from the
// desktop's pointer and window to the widgets is used.

#include <chrono>
#include <cmath>
#include <iostream>

#include "desktop/window.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "lab/commands.h"
#include "lab/window_walk.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kClickTarget = "MenuButton";
constexpr const char* kOpened = "InGameMainMenu";
// The card in the hand that turns over once the click has come, and the angles it rests at before and after:
// tilted enough to show that it is a card in space, and far enough from edge-on to be read.
constexpr int kFlippingCard = 1;
constexpr float kFaceAngle = 35, kBackAngle = 145, kFlipSeconds = 0.5f;
// Frames drawn at the new size before the picture: the first lays the screen out again for it.
constexpr int kFramesAtNewSize = 2;

struct WindowFlags {
  Path folder;
  double patience = 30;
  World::Options world;
};

Position Showcase() {
  return {.mine = {.board = {"r_1", "b_2"}, .hand = {"r_2", "g_1", "y_3", "b_3"}, .mana = 7},
          .enemy = {.board = {"g_2"}, .shields = 2, .health = 14}};
}

void Save(Window& window, Client& client, const Path& file) {
  client.Use();
  if (!window.SaveScreenshot(file)) throw HarnessError("cannot write " + file.string());
}

void RunWindow(const WindowFlags& flags) {
  Duel duel(DuelForm::AgainstBot, Showcase(), flags.world);
  Client& client = duel.mine().client();
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());

  const Ref<Node> card = duel.mine().card(kFlippingCard)->node();
  const Ref<Node> target = client.Find(kClickTarget);
  const std::optional<Vec2> aim = target ? client.ReachablePoint(*target) : std::nullopt;
  if (!aim) throw HarnessError(fmt::format("{} cannot be reached\n{}", kClickTarget, client.Describe()));

  // Each frame, after the hand has laid itself out, the card is set at its angle of the moment.
  App& app = client.app();
  std::optional<double> clickedAt;
  int framesAtNewSize = 0;
  const Vec2 firstSize = Screen::Get().size;
  const auto started = SteadyClock::now();
  bool timedOut = false;
  Asking asking;
  const auto askForTheClick = [&] {
    const Vec2 point = window.WindowPoint(*aim);
    std::cout << ToText(asking.Asked({{"click", JsonArray{std::lround(point.x), std::lround(point.y)}}}))
              << std::endl;
  };
  app.on(FramePhase::LateUpdate).Add(app, [&] {
    const double now = Clock::Get().realTime();
    if (!clickedAt && client.Shows(kOpened)) {
      clickedAt = now;
      std::cout << ToText(JsonObject{{"clicked", true}}) << std::endl;
    }
    // A click given with nothing come of it is given again.
    if (!clickedAt && asking.AskAgain()) askForTheClick();
    if (clickedAt && Screen::Get().size != firstSize) ++framesAtNewSize;
    const float flipped = clickedAt ? std::min(static_cast<float>(now - *clickedAt) / kFlipSeconds, 1.f) : 0;
    if (card) card->localEulerAngles.y = std::lerp(kFaceAngle, kBackAngle, flipped);
    // The card has turned over, and the window has drawn it at its new size.
    if (flipped == 1 && framesAtNewSize > kFramesAtNewSize) app.Quit();
    if (std::chrono::duration<double>(SteadyClock::now() - started).count() > flags.patience) {
      timedOut = true;
      app.Quit();
    }
  });

  // Lets the window take its place on the display before it is drawn for the record.
  app.Step(0);
  Save(window, client, flags.folder / "before.png");
  askForTheClick();

  window.Run(app);
  if (!clickedAt)
    throw HarnessError(fmt::format("no click reached {} in {} s", kClickTarget, flags.patience));
  if (timedOut) throw HarnessError(fmt::format("the window kept its size for {} s", flags.patience));
  Save(window, client, flags.folder / "after.png");
  // Any error logged while the window ran fails here.
  duel.world().Step();
  const Vec2 size = Screen::Get().size;
  std::cout << ToText(JsonObject{{"clicked", true},
                                 {"size", JsonArray{std::lround(size.x), std::lround(size.y)}},
                                 {"shots", 2}})
            << std::endl;
}

}  // namespace

void AddWindowCommand(CLI::App& lab) {
  const auto flags = std::make_shared<WindowFlags>();
  CLI::App& command = *lab.add_subcommand(
      "window",
      "Opens a battle in a real window, waits for a click on its menu, and saves before.png and "
      "after.png. Prints where to click, then one JSON line");
  command.add_option("DIR", flags->folder, "Where the pictures go")->required();
  command.add_option("--patience", flags->patience, "Seconds to wait for the click and the resizing");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    std::filesystem::create_directories(flags->folder);
    RunWindow(*flags);
  });
}

}  // namespace gemward
