// The hosted server: the backend, the rooms and the bundles on one port, until SIGTERM or SIGINT. With
// `backup`, a copy of a data folder's accounts instead, which a server that runs there goes on serving; with
// `copy-to`, the accounts of a stopped server moved into PostgreSQL, for servers started with --database.

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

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

int main(int argc, char** argv) try {
  server::Settings settings{.dataFolder = UserDataFolder() / "hosted"};
  net::ListenOptions options;
  std::string listen = net::Address().HostAndPort();
  std::vector<std::string> regions;

  CLI::App app("Hosts Gemward's accounts, match rooms and content.");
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
  double databaseWait = std::chrono::duration<double>(settings.databaseWait).count();
  // As long as the tools wait: longer is no bound that a clock or a poll can count.
  const double mostDatabaseWait = std::chrono::duration<double>(server::kToolDatabaseWait).count();
  app.add_option("--database-wait", databaseWait,
                 "Seconds that the server waits for PostgreSQL at most, before it takes the connection for "
                 "lost and answers the requests that wait; a day at the most")
      ->check(CLI::PositiveNumber)
      ->check([mostDatabaseWait](const std::string& text) {
        return std::stod(text) <= mostDatabaseWait
                   ? std::string()
                   : fmt::format("at most {:.0f} seconds (a day); give that for no bound", mostDatabaseWait);
      });
  Path ticketKeyFile;
  app.add_option(
      "--ticket-key", ticketKeyFile,
      fmt::format("File of the key that signs the tickets to the rooms, shared by the servers of one "
                  "database, in place of ticket.key in the data folder; or give the key in {}",
                  server::kTicketKeyVariable));
  app.add_option("--bundles", settings.bundleFolder, "Folder of the packed content");
  CLI::Option* key = app.add_option("--key", options.keyFile, "The certificate's private key (PEM)");
  key->check(CLI::ExistingFile)
      ->needs(app.add_option("--certificate", options.certificateFile, "Certificate chain for TLS (PEM)")
                  ->check(CLI::ExistingFile)
                  ->needs(key));
  app.add_flag("--insecure", options.isInsecure, "Allow listening beyond loopback without TLS");
  app.add_option("--region", regions, "NAME for this server or NAME=URL for another; repeat for each region");
  server::Bounds& bounds = settings.bounds;
  app.add_option("--max-rooms", bounds.rooms, "Rooms at once on the whole server");
  app.add_option("--rooms-per-player", bounds.roomsPerPlayer,
                 "Rooms that one player has created and are open");
  app.add_option("--rooms-per-address", bounds.roomsPerAddress, "Rooms that one address may create a minute");
  app.add_option("--sign-ups-per-address", bounds.signUpsPerAddress,
                 "Accounts that one address may make an hour");
  app.add_option("--waiting-per-address", bounds.waitingPerAddress,
                 "Backend requests of one address that may wait at once");
  app.add_option("--connections-per-address", options.connectionsPerAddress,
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
  std::string forwardingHeader(net::NameOf(options.forwardingHeader));
  app.add_option("--forwarding-header", forwardingHeader,
                 "The header that the proxies of --forwarded-from set: X-Forwarded-For or Forwarded")
      ->check([](const std::string& name) {
        return net::ForwardingHeaderNamed(name) ? "" : "takes X-Forwarded-For or Forwarded";
      });
  app.add_flag("--log-connections", options.logsConnections,
               "Log each connection: the player's address, the proxies that it came through and this "
               "server's address");
  int64_t minutesAhead = 0;
  app.add_option("--clock-ahead", minutesAhead,
                 "Run the server's clock this many minutes ahead, to try later days (development only)")
      ->check(CLI::NonNegativeNumber);
  Path sqliteCallLog;
  app.add_option("--log-sqlite-calls", sqliteCallLog,
                 "Write every call into SQLite to this file, for gemward-lab to replay (development only)");

  CLI::App* backup =
      app.add_subcommand("backup", "Copy the accounts of a data folder, while a server serves it");
  Path backupFolder = settings.dataFolder;
  Path backupFile;
  backup->add_option("--data", backupFolder, "Folder of the accounts");
  backup->add_option("--to", backupFile, "The copy; an older one is replaced once the copy is whole")
      ->required();

  CLI::App* copy = app.add_subcommand(
      "copy-to",
      "Copy the accounts of a data folder, whose server is stopped, into an empty PostgreSQL database");
  Path copyFolder = settings.dataFolder;
  std::string copyDatabase;
  copy->add_option("--data", copyFolder, "Folder of the accounts");
  copy->add_option("--database", copyDatabase,
                   "postgresql://HOST:PORT/NAME, or postgresql:// with the PG* variables; a password goes in "
                   "PGPASSWORD or PGPASSFILE")
      ->required();
  CLI11_PARSE(app, argc, argv);
  if (backup->parsed()) {
    const server::BackedUp copied = server::BackUpAccounts(backupFolder, backupFile);
    fmt::print("Copied {} accounts, {:.2f} MB, to {}\n", copied.accounts,
               static_cast<double>(copied.bytes) / 1e6, backupFile.string());
    return EXIT_SUCCESS;
  }
  if (copy->parsed()) {
    const server::CopiedAccounts copied = server::CopyAccountsToPostgres(copyFolder, copyDatabase);
    fmt::print("Copied {} accounts, {} rows of {} tables\n", copied.accounts, copied.rows, copied.tables);
    return EXIT_SUCCESS;
  }
  options.clockAhead = std::chrono::minutes(minutesAhead);
  settings.databaseWait =
      std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(databaseWait));
  options.countsLoopback = bounds.countsLoopback;
  for (const std::string& range : proxyProtocolFrom)
    options.proxyProtocolFrom.push_back(net::AddressRange::Parse(range));
  for (const std::string& range : forwardedFrom)
    options.forwardedFrom.push_back(net::AddressRange::Parse(range));
  options.forwardingHeader = *net::ForwardingHeaderNamed(forwardingHeader);

  const std::optional<net::Address> address = net::Address::FromHostAndPort(listen);
  if (!address) throw std::invalid_argument("--listen takes HOST:PORT");
  options.address = *address;
  if (!regions.empty()) settings.regions.clear();
  for (const std::string& region : regions) settings.regions.push_back(server::Region::Parse(region));
  server::CheckRegionsFor(settings.regions, !options.certificateFile.empty(), !options.forwardedFrom.empty());
  // Before anything in the folder is opened: a second server there would serve the same accounts.
  const FolderLock lock(settings.dataFolder);
  settings.ticketKey = server::LoadTicketKey(settings.dataFolder, ticketKeyFile);

  if (!sqliteCallLog.empty()) server::LogSqliteCallsTo(sqliteCallLog);
  server::RaiseOpenFileLimit();
  const server::StopSignals signals;
  const server::SocketHost host(settings, server::MakeBackend, options);
  fmt::print("Listening on {}\n", host.url());
  std::fflush(stdout);
  signals.Wait();
  LogInfo("Stopping");
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::fprintf(stderr, "gemward-server: %s\n", error.what());
  return EXIT_FAILURE;
}
