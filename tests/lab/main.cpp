/*
 * Builds the command line of a test program: each Add…Command call hangs one subcommand on the
 * app, and parsing picks one and runs it. Failures leave through stderr and a nonzero exit code.
 */
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "base/version.h"
#include "lab/commands.h"

namespace gemward {

void AddWorldFlags(CLI::App& command, World::Options& options) {
  command.add_option("--language", options.locale, "en or zh")->check(CLI::IsMember({"en", "zh"}));
  command.add_option("--seed", options.seed);
  // The delimiter splits 1600x900 into 1600 and 900. The callback holds options by reference, so
  // they must outlive the parse.
  command
      .add_option_function<std::array<int, 2>>(
          "--size", [&options](const auto& size) { options.screenSize = Vec2(size[0], size[1]); },
          "Such as 1600x900")
      ->delimiter('x');
}

}  // namespace gemward

int main(int argc, char** argv) try {
  using namespace gemward;
  CLI::App lab("Drives and measures Gemward without a display", "gemward-lab");
  lab.set_version_flag("--version", std::string(Version()));
  lab.failure_message([](const CLI::App*, const CLI::Error& error) {
    return fmt::format("gemward-lab: {} (see --help)\n", error.what());
  });
  lab.require_subcommand(1);
  AddBenchCommand(lab);
  AddDriveCommand(lab);
  AddSoakCommand(lab);
  AddTourCommand(lab);
  AddLoadCommand(lab);
  AddLobbyCommand(lab);
  AddWindowCommand(lab);
  AddTrainingWindowCommand(lab);
  AddMonkeyCommand(lab);
  AddMeetCommand(lab);
  AddHandDragsCommand(lab);
  AddAbuseCommand(lab);
  AddToolWindowCommand(lab);
  AddCollectionWindowCommand(lab);
  AddShopWindowCommand(lab);
  AddFirstRunWindowCommand(lab);
  AddAimWindowCommand(lab);
  // A command's callback, such as meet's, runs inside this parse. Parse errors and --help return
  // from here; other standard exceptions reach the handler below, which returns 1.
  CLI11_PARSE(lab, argc, argv);
  return 0;
} catch (const std::exception& error) {
  std::cerr << "gemward-lab: " << error.what() << '\n';
  return 1;
}
