#pragma once

#include <vector>

#include "lab/measures.h"

namespace gemward {

struct EconomyLoadOptions {
  // For each server process; their pairs play their online matches against each other.
  int accounts = 300;
  // Requests that each account sends in a second at most, at the first step; the server takes 20 from one
  // connection.
  double rate = 10;
  // Of each step.
  int seconds = 20;
  // Of the offered load, each a tenth more than the one before, until two in a row no longer fit within a
  // p99 of maxP99Milliseconds with nothing refused as busy.
  int steps = 1;
  double maxP99Milliseconds = 50;
  // Server processes on one PostgreSQL database, each with a data folder of its own and the same ticket key.
  int servers = 1;
  // In a PostgreSQL cluster that the load starts in a temporary folder, whose commits wait for the disk as a
  // server's do, rather than in the SQLite file of the data folder.
  bool onPostgres = false;
  // SQLite, and then PostgreSQL with 1, 2 and 4 server processes, one after another.
  bool isSideBySide = false;
  // On PostgreSQL: a serializable transaction of another client held open through each step's
  // measurement, as an operator's report or a slow client of the database holds one. The load then fails
  // when a request is lost or refused as a server fault, or, with hasBusySettings, more than one in a
  // hundred is answered busy, whatever the latencies.
  bool holdsTransaction = false;
  // On PostgreSQL: with the settings that docs/hosting.md gives a busy database, rather than the defaults.
  bool hasBusySettings = false;
  // On PostgreSQL: so many accounts that nobody plays added before the load, and `VACUUM FULL accounts` run
  // again and again through each step's measurement. The load then fails when a request is lost or refused
  // as a server fault, or the servers hold more sessions on the database than they may, whatever the
  // latencies and refusals as busy.
  int idleAccounts = 0;
  // Each account only reads its record, again and again, once it has signed up: every transaction reads only.
  bool readsOnly = false;
  // On SQLite: the server's calls into SQLite logged, and run again on SQLite alone once the load is over, so
  // that each step's work on SQLite alone is measured beside the server's.
  bool replaysSqlite = false;
  Processors processors;
  // One for each server process, in turn; and those of the database's processes.
  std::vector<int> serverCpus;
  std::vector<int> databaseCpus;
};

// Players on real sockets against real server processes on loopback, spread over them in turn, each signing
// up and then playing online matches with another player, saving the match's snapshots as a game does,
// and between them buying, drawing, crafting and claiming, one request at a time, each sent once its last
// reply has come: a reply comes only once its request has been committed. Their first requests are spread
// over one spacing of the rate, as players' taps are not in step. Prints the figures of each run as one line
// of JSON, each step's and then the most that fitted, and returns false when a reply was lost or no step
// fitted within the bars. A request refused as a server fault fails it too.
bool MeasureEconomyLoad(const EconomyLoadOptions& options);

}  // namespace gemward
