/*
 * Opens the packed content from the program's folder, mounts it as the built-in bundle, starts the
 * services on the caller's connector, and loads the first scene by name.
 */
#include "game/launch.h"

#include "engine/assets/assets.h"
#include "engine/core/app.h"
#include "engine/scene/scenes.h"
#include "services/services.h"

namespace gemward {

Path BundleFolder() { return ProgramFolder() / "bundles"; }

void PrepareGame(net::Connector& connector, std::string_view serverName) {
  const Path file = BundleFolder() / Assets::kBuiltIn;
  BundlePtr builtIn = Bundle::Open(file);
  // A bundle that does not open comes back null, so this stops before anything is mounted or
  // started.
  if (!builtIn) throw std::runtime_error(file.string() + " is missing or damaged; build the content again");
  Assets::Get().Mount(Assets::kBuiltIn, std::move(builtIn));
  Services::Start(connector, App::Get().options().profile, serverName);
}

void LaunchGame() { Scenes::Get().Load("FirstScene"); }

}  // namespace gemward
