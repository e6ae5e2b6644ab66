/*
 * Gives manager tests a client that is not launched and creates its managers from the loader
 * template. Pending work finishes only while the world runs, so the helpers start it and then step
 * the world until it is done.
 */
#pragma once

#include <gmock/gmock.h>

#include "engine/assets/assets.h"
#include "engine/scene/scenes.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "support/world.h"

namespace gemward {

// A client with the persistent managers, and no scene.
class ManagersTest : public testing::Test {
 protected:
  explicit ManagersTest(bool emptyCache = false)
      : client(world.AddClient({.emptyCache = emptyCache, .launch = false})) {
    MakeManagers();
  }

  // The loader node goes at once, while the managers it made stay behind.
  static void MakeManagers() { Instantiate(Assets::Get().FindTemplate("managers/loader")).Destroy(); }
  static AssetBundleManager& bundles() { return *AssetBundleManager::instance; }

  template <class Pending>
  Pending Await(Pending pending) {
    world.RunUntil([&] { return pending->IsDone(); });
    return pending;
  }
  void Run(Routine routine) {
    const RoutineHandle handle = bundles().StartRoutine(std::move(routine));
    Await(&handle);
  }
  void LoadStartUpData() {
    Await(bundles().Initialize());
    Run(bundles().ReadyResource([](const std::string& error) { EXPECT_EQ(error, ""); }));
  }

  // The client comes from the world, so the world must be declared first.
  World world;
  Client& client;
};

}  // namespace gemward
