/*
 * Starts the desktop game: main reads the options into one Flags value and Play brings up the rest
 * in a fixed order. Without a server address it locks the profile's server folder and runs a
 * server inside the process; the connector then gets that server's URL, or else the address that
 * was given. The window's loop comes last, and a std::exception on the way ends as one line on
 * stderr and exit code 1.
 */
#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>
#include <random>

#include "base/folder_lock.h"
#include "base/log.h"
#include "base/version.h"
#include "desktop/window.h"
#include "game/launch.h"
#include "game/tools/tool_launch.h"
#include "net/sockets/socket_connector.h"
#include "server/backend/backend.h"
#include "server/socket_host.h"

namespace gemward {
namespace {

constexpr Vec2 kWindowSize{1600, 900};

struct Flags {
  // Empty when no home folder is known. Play refuses that rather than the parser, so --help and
  // --version work without a home too.
  Path profile = UserDataFolder();
  std::string server;
  Path authority;
  bool develop = false;
  std::string tool;
};

void Play(const Flags& flags) {
  if (flags.develop) SetLogLevel(LogLevel::Debug);
  if (flags.profile.empty())
    throw std::runtime_error("HOME is not set, so there is no default profile: give one with --profile");
  // It holds the player's sign-in.
  if (!MakeOwnerOnlyFolder(flags.profile))
    throw std::runtime_error(fmt::format("Cannot make {}", flags.profile.string()));
  // The server inside the game keeps the player's accounts, which one game at a time may serve.
  const Path serverFolder = flags.profile / "server";
  // Declared before the window and the server, so that it is destroyed after them and the folder
  // stays held until the built-in server is gone. With --server it stays empty, since nothing is
  // served from this profile then.
  std::optional<FolderLock> serverLock;
  if (flags.server.empty()) {
    try {
      serverLock.emplace(serverFolder);
    } catch (const FolderInUse& inUse) {
      throw std::runtime_error(
          fmt::format("Gemward is already running on the profile {}{}", flags.profile.string(),
                      inUse.holder() ? fmt::format(", as process {}", *inUse.holder()) : ""));
    }
  }
  Window window("Gemward", kWindowSize, Window::Kind::Visible);

  std::optional<server::SocketHost> builtInServer;
  if (flags.server.empty()) {
    builtInServer.emplace(server::Settings{.dataFolder = serverFolder, .isBuiltIn = true},
                          server::MakeBackend);
  }
  // Comes after the built-in server, whose URL can be asked for only once it exists, and is
  // destroyed before it.
  net::SocketConnector connector(builtInServer ? builtInServer->url() : flags.server, flags.authority);

  const auto now = std::chrono::system_clock::now().time_since_epoch();
  App app({.profile = flags.profile,
           .bundleCache = flags.profile / "bundles",
           .locale = SystemLocale(),
           .seed = std::random_device()(),
           .unixMillis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count(),
           .develop = flags.develop});
  app.MakeCurrent();
  window.Connect(app);
  PrepareGame(connector, flags.server);
  if (flags.tool.empty()) {
    LaunchGame();
  } else {
    LaunchTool(flags.tool);
  }
  window.Run(app);
}

}  // namespace
}  // namespace gemward

int main(int argc, char** argv) try {
  gemward::Flags flags;
  CLI::App cli("Gemward, a collectible card battle game", "gemward");
  cli.set_version_flag("--version", std::string(gemward::Version()));
  // Each line of the help fits a terminal of 80 columns.
  cli.add_option("--server", flags.server, "Play on this server (ws:// or wss://), not alone")
      ->type_name("URL");
  cli.add_option("--trust", flags.authority, "Trust this server certificate, not the system's")
      ->type_name("FILE");
  cli.add_option("--profile", flags.profile, "Keep settings, login and downloads here")->type_name("DIR");
  CLI::Option* develop =
      cli.add_flag("--develop", flags.develop, "Show and log what a developer wants to see");
  // The tools' names would take the help past 80 columns; a wrong one is answered with them.
  cli.add_option("--scene", flags.tool, "Open a developer's tool in place of the game")
      ->type_name("NAME")
      ->check(CLI::IsMember(gemward::ToolNames()).description(""))
      ->needs(develop);
  // Help and version arrive as CLI::Success, which prints its text and exits with 0. A parse error
  // is no Success, so it goes on to the handler of main and is told like a failure of Play.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return cli.exit(done);
  }
  gemward::Play(flags);
  return 0;
} catch (const std::exception& error) {
  std::cerr << "gemward: " << error.what() << '\n';
  return 1;
}
