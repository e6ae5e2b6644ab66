/*
 * Keeps a registry of named walks, filled during static initialisation, and runs them for the
 * lab's tour command. The parsed options land in a TourFlags shared with the command's callback.
 * Each selected walk gets a fresh Tour, all of them use one photographer, and the summed shots and
 * flaws decide whether the command fails.
 */
#include "lab/tour.h"

#include <iostream>

#include "lab/commands.h"
#include "lab/measures.h"

namespace gemward {
namespace {

struct TourFlags {
  Path folder;
  std::vector<std::string> only;
  bool inWindow = false;
  World::Options world;
};

// Local to a function so that the map exists when the first TOUR initialiser calls Register,
// whatever order the source files are initialised in. The map is sorted, so walks run in order of
// name.
std::map<std::string, Tour::Walk>& Walks() {
  static std::map<std::string, Tour::Walk> walks;
  return walks;
}

void RunTour(const TourFlags& flags) {
  Photographer photographer(flags.world.screenSize,
                            flags.inWindow ? Window::Kind::Visible : Window::Kind::Offscreen);
  int shots = 0, flaws = 0;
  for (const auto& [name, walk] : Walks()) {
    if (!flags.only.empty() && std::ranges::count(flags.only, name) == 0) continue;
    Tour tour(flags.world, photographer, flags.folder / name);
    try {
      walk(tour);
    } catch (const std::exception& error) {
      // A walk that throws counts as one flaw and stops there; the shots it had taken are still
      // added, and the next walk still runs.
      std::cerr << name << ": " << error.what() << '\n';
      ++flaws;
    }
    shots += tour.shots();
    flaws += tour.flaws();
  }
  // Once every screen has been visited and painted: what the process holds now, and the most it held.
  std::cout << ToText(JsonObject{{"shots", shots},
                                 {"flaws", flaws},
                                 {"rss_mib", Rounded(ResidentMib())},
                                 {"peak_rss_mib", Rounded(PeakResidentMib())}})
            << std::endl;
  if (flaws > 0 || shots == 0) throw HarnessError("the tour did not go well");
}

}  // namespace

bool Tour::Register(const char* name, Walk walk) { return Walks().emplace(name, walk).second; }

void Tour::Shot(Client& client, std::string_view name, double settleSeconds) {
  client.world().Run(settleSeconds);
  const Path file = fmt::format("{}-{}.png", prefix_.string(), name);
  photographer_.Shoot(client, file);
  ++shots_;
  for (const std::string& flaw : client.TextFlaws()) {
    std::cerr << file.string() << ": " << flaw << '\n';
    ++flaws_;
  }
}

void AddTourCommand(CLI::App& lab) {
  // Shared because the parser writes the options and runs the callback after this function has
  // returned.
  const auto flags = std::make_shared<TourFlags>();
  CLI::App& command =
      *lab.add_subcommand("tour", "Walks every screen and dialog, and saves a picture of each");
  command.add_option("DIR", flags->folder)->required();
  command.add_option("--only", flags->only, "The walks to take")->delimiter(',');
  command.add_flag("--window", flags->inWindow, "Draw each picture in a real window, on the display");
  AddWorldFlags(command, flags->world);
  command.callback([flags] { RunTour(*flags); });
}

}  // namespace gemward
