#pragma once

#include <CLI/App.hpp>

#include "lab/measures.h"
#include "support/world.h"

namespace gemward {

// Each adds one subcommand. A command that fails throws, which makes the program exit with an error.
void AddBenchCommand(CLI::App& lab);
void AddDriveCommand(CLI::App& lab);
void AddSoakCommand(CLI::App& lab);
void AddTourCommand(CLI::App& lab);
void AddLoadCommand(CLI::App& lab);
void AddLobbyCommand(CLI::App& lab);
void AddWindowCommand(CLI::App& lab);
void AddTrainingWindowCommand(CLI::App& lab);
void AddMonkeyCommand(CLI::App& lab);
void AddMeetCommand(CLI::App& lab);
void AddHandDragsCommand(CLI::App& lab);
void AddAbuseCommand(CLI::App& lab);
void AddToolWindowCommand(CLI::App& lab);
void AddCollectionWindowCommand(CLI::App& lab);
void AddShopWindowCommand(CLI::App& lab);
void AddFirstRunWindowCommand(CLI::App& lab);
void AddAimWindowCommand(CLI::App& lab);

// --server-cpu and --player-cpus.
void AddProcessorOptions(CLI::App& command, Processors& processors);
// --language, --size and --seed.
void AddWorldFlags(CLI::App& command, World::Options& options);

}  // namespace gemward
