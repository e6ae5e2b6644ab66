/*
 * Registers the "load" command, whose options fill two structs: one for the load of rooms, one for
 * the load of accounts that --economy chooses. Nothing is measured while the options are declared.
 * The callback runs once the command line is parsed, picks the load, copies over the settings that
 * both share, and turns a false result into an exception.
 */
#include <CLI/CLI.hpp>

#include "lab/commands.h"
#include "lab/economy/economy_load.h"
#include "lab/load.h"

namespace gemward {

// Binds the options to the caller's struct by reference. They are written during parsing, after
// this has returned, so `processors` must outlive the parse.
void AddProcessorOptions(CLI::App& command, Processors& processors) {
  command.add_option("--server-cpu", processors.server, "The one processor that the server runs on")
      ->check(CLI::NonNegativeNumber);
  // The comma splits one argument into several values, and each is checked by itself: 2,3 gives
  // two processors. Zero passes, as processors are numbered from 0.
  command
      .add_option("--player-cpus", processors.players,
                  "The processors that the players run on, such as 2,3,4,5")
      ->delimiter(',')
      ->check(CLI::NonNegativeNumber);
}

void AddLoadCommand(CLI::App& lab) {
  // Shared, because this function returns before the command line is parsed. The callback's copies
  // keep alive the structs that the options write into.
  const auto options = std::make_shared<LoadOptions>();
  const auto economy = std::make_shared<EconomyLoadOptions>();
  const auto isEconomy = std::make_shared<bool>(false);
  CLI::App* command = lab.add_subcommand(
      "load", "Measures a real server process under many busy rooms, or with --economy many busy accounts");
  // Holds only for options added after it, so it comes first. Help then shows each struct's
  // initial value as the default.
  command->option_defaults()->always_capture_default();
  command->add_flag("--economy", *isEconomy, "Accounts that buy, draw, craft and claim, in place of rooms");
  command->add_option("--rooms", options->rooms, "Of two players each")->check(CLI::PositiveNumber);
  // This also lifts MeasureLoad's check on open files, which otherwise wants two for each room and
  // 200 more: 40200 for 20000 rooms.
  command->add_flag(
      "--meeting-only", options->isMeetingOnly,
      "Only the joins: each pair drops once it has met, its places kept, so that the server holds "
      "more rooms than it could hold connections");
  command
      ->add_option("--accounts", economy->accounts, "With --economy: for each server process, an even number")
      ->check(CLI::PositiveNumber);
  command
      ->add_option("--servers", economy->servers,
                   "With --economy --postgres: server processes on one database")
      ->check(CLI::PositiveNumber);
  command->add_flag("--postgres", economy->onPostgres,
                    "With --economy: the accounts in a PostgreSQL cluster of the load's own, on the disk");
  command->add_flag("--replay", economy->replaysSqlite,
                    "With --economy on SQLite: the server's calls into SQLite run again on SQLite alone "
                    "after the load, each step's beside the server's processor time");
  command->add_flag("--side-by-side", economy->isSideBySide,
                    "With --economy: SQLite, then PostgreSQL with 1, 2 and 4 server processes");
  command->add_flag(
      "--hold-transaction", economy->holdsTransaction,
      "With --economy --postgres: a serializable transaction of another client held open "
      "through each step, failing on a lost request, a server fault or, with --busy-settings, one "
      "in a hundred busy");
  command->add_flag("--busy-settings", economy->hasBusySettings,
                    "With --economy --postgres: the cluster at the settings for a busy database");
  command
      ->add_option("--vacuum-full", economy->idleAccounts,
                   "With --economy --postgres: so many idle accounts added, and VACUUM FULL accounts run "
                   "again and again through each step, failing on a lost request, a server fault or more "
                   "sessions than the servers may hold")
      ->check(CLI::PositiveNumber);
  command->add_flag(
      "--reads-only", economy->readsOnly,
      "With --economy: each account only reads its record, so that every transaction reads only");
  command
      ->add_option("--server-cpus", economy->serverCpus,
                   "With --economy: a processor for each server process in turn, such as 11,12,13,14")
      ->delimiter(',')
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--database-cpus", economy->databaseCpus,
                   "With --economy: the processors of PostgreSQL's processes, such as 7,8,9,10")
      ->delimiter(',')
      ->check(CLI::NonNegativeNumber);
  command
      ->add_option("--steps", economy->steps,
                   "With --economy: steps of the offered load from --rate up, each a tenth more, until two "
                   "in a row no longer fit within the p99's bar")
      ->check(CLI::PositiveNumber);
  command
      ->add_option("--p99-bar", economy->maxP99Milliseconds,
                   "With --economy: the p99 in milliseconds within which a step fits")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // Zero must be refused here, since the load of rooms divides by the rate.
  command->add_option("--rate", options->rate, "Events a second from each player; with --economy, requests")
      ->check(CLI::PositiveNumber);
  // For rooms this times the events alone, not the joins. At the defaults each player raises 60 *
  // 20 = 1200 events, so 1000 rooms must deliver 2400000.
  command->add_option("--seconds", options->seconds)->check(CLI::PositiveNumber);
  AddProcessorOptions(*command, options->processors);
  command->callback([command, options, economy, isEconomy] {
    // Options meant for --economy are parsed but have no effect on this path.
    if (!*isEconomy) {
      if (!MeasureLoad(*options)) throw std::runtime_error("The server did not bear the load");
      return;
    }
    // Rules between options can't be checked on one option alone, so they wait until all are
    // parsed: 7 accounts leave a remainder of 1 and are refused before a server is started.
    if (economy->accounts % 2 != 0) throw CLI::ValidationError("--accounts", "the accounts play in pairs");
    if (economy->servers > 1 && !economy->onPostgres)
      throw CLI::ValidationError("--servers", "several servers share a PostgreSQL database, with --postgres");
    economy->seconds = options->seconds;
    economy->processors = options->processors;
    // Copied only when given. Otherwise the rooms' default of 60 would replace the economy load's
    // own default.
    if (command->count("--rate") > 0) economy->rate = options->rate;
    if (!MeasureEconomyLoad(*economy)) throw std::runtime_error("The server did not bear the load");
  });
}

}  // namespace gemward
