#pragma once

#include "lab/photographer.h"
#include "support/world.h"

// Defines one walk of the tour. It gets a world of its own.
//
//   TOUR(settings) {
//     Client& player = tour.world().AddClient();
//     player.Tap("Settings");
//     tour.Shot(player, "open");    // saves settings-open.png
//   }
#define TOUR(name)                                                                               \
  static void Walk_##name(Tour& tour);                                                           \
  [[maybe_unused]] static const bool k_##name##_registered = Tour::Register(#name, Walk_##name); \
  static void Walk_##name(Tour& tour)

namespace gemward {

// One walk through some of the game's screens, which saves a picture of each.
class Tour {
 public:
  using Walk = void (*)(Tour&);
  static bool Register(const char* name, Walk walk);

  Tour(const World::Options& options, Photographer& photographer, Path prefix)
      : world_(options), photographer_(photographer), prefix_(std::move(prefix)) {}

  World& world() { return world_; }
  // Lets what is opening come to rest first. Text that does not fit is counted as a flaw.
  void Shot(Client& client, std::string_view name, double settleSeconds = 0.6);

  int shots() const { return shots_; }
  int flaws() const { return flaws_; }

 private:
  World world_;
  Photographer& photographer_;
  Path prefix_;
  int shots_ = 0;
  int flaws_ = 0;
};

}  // namespace gemward
