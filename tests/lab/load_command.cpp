#include <CLI/CLI.hpp>

#include "lab/commands.h"
#include "lab/load.h"

namespace gemward {

void AddLoadCommand(CLI::App& lab) {
  const auto options = std::make_shared<LoadOptions>();
  CLI::App* command = lab.add_subcommand("load", "Measures a real server process under many busy rooms");
  command->option_defaults()->always_capture_default();
  command->add_option("--rooms", options->rooms, "Of two players each")->check(CLI::PositiveNumber);
  command->add_option("--rate", options->rate, "Events a second from each player")
      ->check(CLI::PositiveNumber);
  command->add_option("--seconds", options->seconds)->check(CLI::PositiveNumber);
  command->add_option("--server-cpu", options->serverProcessor, "The one processor that the server runs on")
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--player-cpus", options->playerProcessors,
                   "The processors that the players run on, such as 2,3,4,5")
      ->delimiter(',')
      ->check(CLI::NonNegativeNumber);
  command->callback([options] {
    if (!MeasureLoad(*options)) throw std::runtime_error("The server did not bear the load");
  });
}

}  // namespace gemward
