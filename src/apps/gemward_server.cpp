// The hosted server: the backend, the rooms and the bundles on one port, until SIGTERM, SIGINT or SIGHUP.
// With `backup`, a copy of a data folder's accounts instead, which a server that runs there goes on serving;
// with `copy-to`, the accounts of a stopped server moved into PostgreSQL, for servers started with
// --database.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "base/folder_lock.h"
#include "base/log.h"
#include "base/version.h"
#include "server/backend/backend.h"
#include "server/backend/store/backup.h"
#include "server/backend/store/copy_to_postgres.h"
#include "server/backend/store/database.h"
#include "server/backend/store/sqlite_call_log.h"
#include "server/process.h"
#include "server/socket_host.h"

using namespace gemward;

namespace {

// "1,000,000", as a range in a message reads.
std::string Grouped(int64_t number) {
  // Works from the right, so that a comma put in does not shift the places still to come: 1000000
  // has 7 digits, gets its first comma at 4, "1000,000", and its second at 1, "1,000,000". The
  // numbers given here are zero or more.
  std::string digits = std::to_string(number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

// Whether `text` is digits, with a fraction when `hasFraction`, and no leading zero but for zero itself:
// "010" may be meant as octal, and a sign or an exponent as anything.
bool IsPlainNumber(std::string_view text, bool hasFraction) {
  // Without a fraction `point` is npos, so `whole` is the entire text and a "." in it fails as no
  // digit. With one, "0.5" passes, while "5." and ".5" fail, since neither side of the point may
  // be empty.
  const size_t point = hasFraction ? text.find('.') : std::string_view::npos;
  const std::string_view whole = text.substr(0, point);
  const auto isDigits = [](std::string_view digits) {
    // The cast matters: std::isdigit is undefined for a negative value, which a plain char has for
    // bytes from 0x80 up where char is signed.
    return !digits.empty() && std::ranges::all_of(digits, [](char c) { return std::isdigit(uint8_t(c)); });
  };
  return isDigits(whole) && (whole[0] != '0' || whole.size() == 1) &&
         (point == std::string_view::npos || isDigits(text.substr(point + 1)));
}

// A whole number of `Number` from `least` to `most`, which the help and a refusal both name.
template <typename Number>
CLI::Option* AddCount(CLI::App& app, const std::string& name, Number& value, int64_t least, int64_t most,
                      const std::string& description) {
  // The validator outlives this call, so it captures this text and the bounds by copy. `value`
  // itself is bound by reference and must live until parsing is done.
  const std::string range = fmt::format("a whole number from {} to {}", Grouped(least), Grouped(most));
  return app.add_option(name, value, description)
      ->check(CLI::Validator(
          [=](const std::string& text) {
            // The check for plain digits goes first, since std::stoll would throw on text without
            // a number and would quietly accept a sign or trailing letters.
            const bool isInRange = IsPlainNumber(text, false) && text.size() <= 19 &&
                                   std::stoll(text) >= least && std::stoll(text) <= most;
            // To CLI11 an empty string means accepted, and any other is the message of the
            // refusal. At most 20 characters of the refused text are quoted.
            return isInRange ? std::string() : fmt::format("takes {}, not {:.20}", range, text);
          },
          fmt::format("{} to {}", Grouped(least), Grouped(most))));
}

// The names of the options that were given, of those that `app` itself has.
std::vector<std::string> GivenOptions(const CLI::App& app) {
  // An option left at its default has a count of 0, so only what was really given is listed. Help
  // and version are left out, since they carry no setting to hand on.
  std::vector<std::string> given;
  for (const CLI::Option* option : app.get_options())
    if (option->count() > 0 && option->get_name() != "--help" && option->get_name() != "--version")
      given.push_back(option->get_name());
  return given;
}

// An option given before the subcommand takes the place of the subcommand's own of that name, when that one
// was not given too; one that the subcommand does not have is refused, rather than dropped.
void TakeOptionsBefore(const CLI::App& app, CLI::App& subcommand) {
  // Call it after parsing and before the subcommand's variables are read. With `--data /srv/a
  // backup --to b`, the parser has stored /srv/a in the main command's variable only, and backup's
  // own folder still holds the default; this loop carries it over.
  for (const std::string& name : GivenOptions(app)) {
    CLI::Option* own = subcommand.get_option_no_throw(name);
    if (!own) {
      // Gathers what the subcommand does take, so that the refusal can name it.
      std::vector<std::string> taken;
      for (const CLI::Option* option : subcommand.get_options())
        if (option->get_name() != "--help") taken.push_back(option->get_name());
      throw std::invalid_argument(fmt::format("{} is not an option of {}, which takes {}", name,
                                              subcommand.get_name(), fmt::join(taken, " and ")));
    }
    if (own->count() > 0)
      throw std::invalid_argument(
          fmt::format("{} is given both before and after {}: give it once", name, subcommand.get_name()));
    // Adding results only stores their text. It is run_callback that converts them and writes the
    // bound variable, which would otherwise keep its default although the option counts as given.
    own->clear();
    for (const std::string& result : app.get_option(name)->results()) own->add_result(result);
    own->run_callback();
  }
}

}  // namespace

// Binds all options first, parses once, then takes one of three ways: backup, copy-to or serving.
// The two subcommands return before the server's own settings are looked at. Serving checks
// addresses, proxies and regions before it makes or locks the data folder, so that a wrong option
// leaves nothing behind on the disk.
int main(int argc, char** argv) try {
  // Empty without a home, rather than a folder that depends on where the server was started from.
  const Path home = UserDataFolder();
  server::Settings settings{.dataFolder = home.empty() ? Path() : home / "hosted"};
  net::ListenOptions options;
  // The default goes through the same text form as a typed address, so that the help can show it
  // and one parse further down serves both.
  std::string listen = net::Address().HostAndPort();
  std::vector<std::string> regions;

  CLI::App app("Hosts Gemward's accounts, match rooms and content.");
  // Holds only for options added after it, so it must stay ahead of them. Each option then records
  // its variable's value at the moment it is added as the default in the help, which is why the
  // variables are set before they are bound.
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", std::string(Version()));
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return fmt::format("gemward-server: {} (see --help)\n", error.what());
  });
  app.add_option("--listen", listen, "Address and port; port 0 takes a free one");
  app.add_option("--data", settings.dataFolder, "Folder of the accounts and the ticket key");
  app.add_option("--database", settings.database,
                 "PostgreSQL for the accounts in place of the data folder: postgresql://HOST:PORT/NAME, or "
                 "postgresql:// with the PG* variables; a password goes in PGPASSWORD or PGPASSFILE");
  // The option is read as plain seconds and turned back into the setting's own unit after parsing.
  double databaseWait = std::chrono::duration<double>(settings.databaseWait).count();
  // As long as the tools wait: longer is no bound that a clock or a poll can count. Shorter than the least,
  // not even a connection on this machine is made.
  const double mostDatabaseWait = std::chrono::duration<double>(server::kToolDatabaseWait).count();
  constexpr double kLeastDatabaseWait = 0.1;
  app.add_option("--database-wait", databaseWait,
                 "Seconds that the server waits for PostgreSQL at most, before it takes the connection for "
                 "lost and answers the requests that wait; a day at the most")
      ->check(CLI::Validator(
          [=](const std::string& text) {
            // IsPlainNumber goes first, so that std::stod never meets text that is no number, nor
            // forms that it would take, such as "1e3", "inf" or hexadecimal. Within 20 characters
            // the value cannot overflow a double.
            const bool isInRange = IsPlainNumber(text, true) && text.size() <= 20 &&
                                   std::stod(text) >= kLeastDatabaseWait &&
                                   std::stod(text) <= mostDatabaseWait;
            return isInRange ? std::string()
                             : fmt::format(
                                   "takes seconds from {} to {} (a day, which serves for no bound), "
                                   "not {:.20}",
                                   kLeastDatabaseWait, Grouped(int64_t(mostDatabaseWait)), text);
          },
          fmt::format("{} to {}", kLeastDatabaseWait, Grouped(int64_t(mostDatabaseWait)))));
  Path ticketKeyFile;
  app.add_option(
      "--ticket-key", ticketKeyFile,
      fmt::format("File of the key that signs the tickets to the rooms, shared by the servers of one "
                  "database, in place of ticket.key in the data folder; or give the key in {}",
                  server::kTicketKeyVariable));
  app.add_option("--bundles", settings.bundleFolder, "Folder of the packed content");
  // Key and certificate need each other, so that one without the other is refused. The
  // certificate's option is added in the middle of this chain because each side needs the pointer
  // of the other.
  CLI::Option* key = app.add_option("--key", options.keyFile, "The certificate's private key (PEM)");
  key->check(CLI::ExistingFile)
      ->needs(app.add_option("--certificate", options.certificateFile, "Certificate chain for TLS (PEM)")
                  ->check(CLI::ExistingFile)
                  ->needs(key));
  app.add_flag("--insecure", options.isInsecure, "Allow listening beyond loopback without TLS");
  app.add_option("--region", regions, "NAME for this server or NAME=URL for another; repeat for each region")
      ->default_str(std::string(net::RegionName(net::kDefaultRegion)));
  // A reference, so the options below write straight into the settings that the server gets.
  server::Bounds& bounds = settings.bounds;
  // An IPv6 address is counted by its /64, docs/hosting.md says why.
  AddCount(app, "--max-rooms", bounds.rooms, 1, 1'000'000, "Rooms at once on the whole server");
  AddCount(app, "--rooms-per-player", bounds.roomsPerPlayer, 1, 1'000,
           "Rooms that one player has created and are open");
  AddCount(app, "--rooms-per-address", bounds.roomsPerAddress, 1, 1'000'000,
           "Rooms that one address may create at once, and as many again a minute after that");
  AddCount(app, "--sign-ups-per-address", bounds.signUpsPerAddress, 0, 100'000,
           "Accounts that one address may make at once, and as many again an hour after that; 0 makes "
           "none from an address that is counted");
  AddCount(app, "--waiting-per-address", bounds.waitingPerAddress, 1, 100'000,
           "Backend requests of one address that may wait at once");
  AddCount(app, "--connections-per-address", options.connectionsPerAddress, 1, 50'000,
           "Connections that one address may hold at once");
  app.add_flag("--count-loopback", bounds.countsLoopback,
               "Hold loopback to the budgets of an address, as a test does");
  std::vector<std::string> proxyProtocolFrom;
  app.add_option("--proxy-protocol-from", proxyProtocolFrom,
                 "ADDRESS or NETWORK/BITS of load balancers that open each connection with a PROXY protocol "
                 "header, which names the player; repeat for each");
  std::vector<std::string> forwardedFrom;
  app.add_option(
      "--forwarded-from", forwardedFrom,
      "ADDRESS or NETWORK/BITS of HTTP proxies whose forwarding header names the player; repeat for "
      "each");
  // Starts as the name of the default header, so that the help shows it; it is turned back into a
  // value after parsing.
  std::string forwardingHeader(net::NameOf(options.forwardingHeader));
  bool trustsWideNetworks = false;
  app.add_flag("--trust-wide-networks", trustsWideNetworks,
               "Take a network of --proxy-protocol-from or --forwarded-from that is wider than a /8 of IPv4 "
               "or a /7 of IPv6, such as 0.0.0.0/0, where only the proxies can reach this server");
  app.add_option("--forwarding-header", forwardingHeader,
                 "The header that the proxies of --forwarded-from set: X-Forwarded-For or Forwarded")
      ->check([](const std::string& name) {
        return net::ForwardingHeaderNamed(name) ? "" : "takes X-Forwarded-For or Forwarded";
      });
  app.add_flag("--log-connections", options.logsConnections,
               "Log each connection: the player's address, the proxies that it came through and this "
               "server's address");
  // The upper bound is 3,650 days of 1,440 minutes each, which makes 5,256,000.
  int64_t minutesAhead = 0;
  AddCount(app, "--clock-ahead", minutesAhead, 0, 5'256'000,
           "Run the server's clock this many minutes ahead, to try later days, ten years at most "
           "(development only)");
  Path sqliteCallLog;
  app.add_option("--log-sqlite-calls", sqliteCallLog,
                 "Write every call into SQLite to this file, for gemward-lab to replay (development only)");

  CLI::App* backup =
      app.add_subcommand("backup", "Copy the accounts of a data folder, while a server serves it");
  // A copy of the default, taken before parsing: a --data given to the main command changes
  // settings.dataFolder but not this, until TakeOptionsBefore carries it over.
  Path backupFolder = settings.dataFolder;
  Path backupFile;
  backup->add_option("--data", backupFolder, "Folder of the accounts");
  CLI::Option* backupTo =
      backup->add_option("--to", backupFile, "The copy; an older one is replaced once the copy is whole");

  CLI::App* copy = app.add_subcommand(
      "copy-to",
      "Copy the accounts of a data folder, whose server is stopped, into an empty PostgreSQL database");
  Path copyFolder = settings.dataFolder;
  std::string copyDatabase;
  copy->add_option("--data", copyFolder, "Folder of the accounts");
  // Not marked as required for the parser: the main command has a --database too, and one given
  // there, before copy-to, would come too late for the parser's own check.
  CLI::Option* copyTo = copy->add_option("--database", copyDatabase,
                                         "postgresql://HOST:PORT/NAME, or postgresql:// with the PG* "
                                         "variables; a password goes in PGPASSWORD or PGPASSFILE");
  CLI11_PARSE(app, argc, argv);
  // Required once the options before the subcommand are taken as its own.
  const auto require = [](const CLI::App* subcommand, const CLI::Option* option) {
    if (option->count() == 0)
      throw std::invalid_argument(fmt::format("{} needs {}", subcommand->get_name(), option->get_name()));
  };
  // Asked only of the folder that the chosen way uses, so that a missing home does no harm when
  // --data names a folder.
  const auto haveFolder = [](const Path& folder) {
    if (folder.empty())
      throw std::invalid_argument(
          "HOME is not set, so there is no default data folder: give one with --data");
  };
  // The order counts: options given before the subcommand are taken over first, as both checks
  // after it look at the result.
  if (backup->parsed()) {
    TakeOptionsBefore(app, *backup);
    require(backup, backupTo);
    haveFolder(backupFolder);
    // No FolderLock is taken here, since a server that is running on the folder holds it and the
    // backup is meant to go on beside that server.
    const server::BackedUp copied = server::BackUpAccounts(backupFolder, backupFile);
    fmt::print("Copied {} accounts, {:.2f} MB, to {}\n", copied.accounts,
               static_cast<double>(copied.bytes) / 1e6, backupFile.string());
    return EXIT_SUCCESS;
  }
  if (copy->parsed()) {
    // The same steps as for backup, where a --database from before the subcommand now counts as
    // copy-to's own.
    TakeOptionsBefore(app, *copy);
    require(copy, copyTo);
    haveFolder(copyFolder);
    const server::CopiedAccounts copied = server::CopyAccountsToPostgres(copyFolder, copyDatabase);
    fmt::print("Copied {} accounts, {} rows of {} tables\n", copied.accounts, copied.rows, copied.tables);
    return EXIT_SUCCESS;
  }
  options.clockAhead = std::chrono::minutes(minutesAhead);
  // Rounds up, so that part of a millisecond never shortens the wait: 0.1234 seconds become 124
  // ms, not 123.
  settings.databaseWait =
      std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(databaseWait));
  // One flag rules both the backend's bounds and the listener's, so that loopback is not counted
  // by one and passed over by the other.
  options.countsLoopback = bounds.countsLoopback;
  // Parses the ranges of one option in the order given; `flag` serves only the message. No ranges
  // give an empty list.
  const auto trusted = [&](const char* flag, const std::vector<std::string>& ranges) {
    std::vector<net::AddressRange> parsed;
    for (const std::string& text : ranges) {
      parsed.push_back(net::AddressRange::Parse(text));
      // Checked here and not while parsing, because --trust-wide-networks may stand after the
      // network that it allows.
      if (parsed.back().IsWide() && !trustsWideNetworks) {
        throw std::invalid_argument(fmt::format(
            "{} {} trusts every client to name its own address, and so to dodge its bounds or "
            "spend another's: name the proxies' own network, no wider than a /{} of IPv4 or a /{} of IPv6, "
            "or add --trust-wide-networks where nothing but the proxies can reach this server",
            flag, text, net::kWidestV4Bits, net::kWidestV6Bits));
      }
    }
    return parsed;
  };
  options.proxyProtocolFrom = trusted("--proxy-protocol-from", proxyProtocolFrom);
  options.forwardedFrom = trusted("--forwarded-from", forwardedFrom);
  // Dereferenced without a test, since the option's check has already refused a typed name that
  // gives no value.
  options.forwardingHeader = *net::ForwardingHeaderNamed(forwardingHeader);

  const std::optional<net::Address> address = net::Address::FromHostAndPort(listen);
  if (!address) throw std::invalid_argument("--listen takes HOST:PORT");
  options.address = *address;
  // Given regions replace the default ones instead of joining them; without --region the settings
  // keep their own.
  if (!regions.empty()) settings.regions.clear();
  for (const std::string& region : regions) settings.regions.push_back(server::Region::Parse(region));
  server::CheckRegionsFor(settings.regions, !options.certificateFile.empty(), !options.forwardedFrom.empty());
  haveFolder(settings.dataFolder);
  // Keeps the folder the same whatever the working directory becomes, and lets the log below name
  // it in full.
  settings.dataFolder = std::filesystem::absolute(settings.dataFolder);
  // Before anything in the folder is opened: a second server there would serve the same accounts.
  const FolderLock lock(settings.dataFolder);
  // Comes after the lock, since the key may lie in the data folder that the lock guards.
  settings.ticketKey = server::LoadTicketKey(settings.dataFolder, ticketKeyFile);

  // Set before the host is made, so that the log is in place ahead of the backend's work.
  if (!sqliteCallLog.empty()) server::LogSqliteCallsTo(sqliteCallLog);
  server::RaiseOpenFileLimit();
  const server::StopSignals signals;
  LogInfo("The data folder is {}{}", settings.dataFolder.string(),
          settings.database.empty() ? ", which holds the accounts" : "");
  // Declared after the lock and the signals, and so destroyed before them: the folder is held
  // until the host is gone, and no second server can take it while this one still closes.
  const server::SocketHost host(settings, server::MakeBackend, options);
  // The URL is asked of the host and not built from the options, since with port 0 the real port
  // is known only once it listens.
  fmt::print("Listening on {}\n", host.url());
  // Output to a pipe or a file is buffered, so without the flush a program that waits for this
  // line would not see it while the server runs.
  std::fflush(stdout);
  // The main thread stays here until it is told to stop; returning from main then takes the host
  // down.
  signals.Wait();
  LogInfo("Stopping");
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  // The handler of a function's try block runs after the locals of main are destroyed, so a host
  // that was up is gone and the lock released by the time the message is printed.
  std::fprintf(stderr, "gemward-server: %s\n", error.what());
  return EXIT_FAILURE;
}
