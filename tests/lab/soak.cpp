/*
 * Adds the `soak` command, which plays many seeded matches and prints one JSON report about them.
 * The parsed flags reach either the economy soak or RunSoak, which lets PlayAll fill one result
 * slot per match and then sums the slots. With several jobs the matches run in forked workers, so
 * the slots and the counter that hands out matches lie in shared memory that must exist before the
 * first fork. The report is printed before failures are raised as HarnessError, so a failed soak
 * still shows its numbers.
 */
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iostream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "databases/test_database.h"
#include "lab/commands.h"
#include "lab/economy/economy_soak.h"
#include "lab/measures.h"
#include "support/match/soak_match.h"

namespace gemward {
namespace {

// CLI11 writes the parsed options straight into these fields, and an option that is not given
// leaves its default here.
struct SoakFlags {
  std::string mode = "bot";
  std::string decks = "random";
  int matches = 100;
  uint64_t seed = 1;
  int jobs = 1;
  SoakOpponent opponent;
  std::string player = "random";
  EconomySoakOptions economy;
  bool economyOnPostgres = false;
};

// Memory that this process shares with its workers until it ends.
template <class T>
std::span<T> Shared(size_t count) {
  // MAP_SHARED is what makes a forked worker's writes visible to the parent; with a private
  // mapping each worker would fill its own copy. T must hold its data in itself, since a pointer
  // into a worker's heap would mean nothing in the parent.
  void* memory = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  std::uninitialized_value_construct_n(static_cast<T*>(memory), count);
  return {static_cast<T*>(memory), count};
}

// The mode "faults" is an online match with the fault flag set, while "online" leaves that flag
// off. The text of a problem goes to the error output from the process that played the match,
// since only the result is handed back.
SoakResult PlayOne(const SoakFlags& flags, uint64_t seed) {
  std::string problem;
  const SoakResult result = PlaySoakMatch(flags.mode == "bot" ? DuelForm::AgainstBot : DuelForm::Online,
                                          flags.decks == "sample" ? SoakDecks::Sample : SoakDecks::Random,
                                          seed, problem, flags.mode == "faults", flags.opponent);
  if (!problem.empty()) std::cerr << fmt::format("seed {}: {}\n", seed, problem);
  return result;
}

// Each worker takes the next match until none is left. One that crashes is replaced. With one job every
// match is played in this process, where a debugger can follow it, and `residentMib` tells how much memory
// the process holds after each. `failedWorkers` counts the workers that did not end well.
void PlayAll(const SoakFlags& flags, std::span<SoakResult> results, std::vector<double>& residentMib,
             int& failedWorkers) {
  // Taking a match is a single atomic increment, so no two workers get the same index. Each worker
  // that finds nothing left still increments once, so the counter can end above `matches`; compare
  // it with `<`, not for equality.
  std::atomic<int>& next = Shared<std::atomic<int>>(1).front();
  const auto work = [&] {
    // The seed depends on the index alone, not on which worker plays: with --seed 7, index 3 is
    // played with seed 10. That is why a single match can be repeated by its seed with the other
    // flags unchanged.
    for (int i = next++; i < flags.matches; i = next++) results[i] = PlayOne(flags, flags.seed + i);
  };
  // Nothing is forked here, so a crash ends the whole soak without a report.
  if (flags.jobs == 1) {
    for (int i = next++; i < flags.matches; i = next++) {
      results[i] = PlayOne(flags, flags.seed + i);
      residentMib.push_back(ResidentMib());
    }
    return;
  }
  // Forks while there is room and work, otherwise reaps one worker. With 3 jobs and 100 matches it
  // forks three times, then waits; a worker that dies while matches remain frees a place and the
  // next turn forks another. The match it died in is not played again, because its index has been
  // taken. The loop ends only when every worker has been reaped.
  for (int workers = 0; workers > 0 || next < flags.matches;) {
    if (workers < flags.jobs && next < flags.matches) {
      const pid_t child = fork();
      if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
      if (child == 0) {
        work();
        // The child must end here, or it would go on in the parent's loop and fork workers of its
        // own. std::exit also runs the exit handlers, where a leak checker can still turn the
        // status into a failure.
        std::exit(0);
      }
      ++workers;
    } else {
      int status = 0;
      wait(&status);
      // One that ends badly after its last match, as when the leak checker finds memory left, fails the soak.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWorkers;
      --workers;
    }
  }
}

// User and system time of this process and its children. RUSAGE_CHILDREN covers only children that
// have been waited for, so call this after PlayAll has reaped its workers.
double CpuSeconds() {
  double seconds = 0;
  for (const int whose : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(whose, &usage);
    for (const timeval time : {usage.ru_utime, usage.ru_stime})
      seconds += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  }
  return seconds;
}

void RunSoak(const SoakFlags& flags) {
  using enum SoakResult::Outcome;
  const std::span results = Shared<SoakResult>(flags.matches);
  std::vector<double> residentMib;
  int failedWorkers = 0;
  PlayAll(flags, results, residentMib, failedWorkers);

  SoakResult sum;
  // Per champion of the bot: its wins and its matches.
  std::map<std::string, std::array<int, 2>> byChampion;
  // Per room of the bot: its wins, its matches and their turns.
  std::map<std::string, std::array<int, 3>> byRoom;
  int turns = 0;
  int finished = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    // A worker that died could not report its match, so the parent names the seed from the slot's
    // index.
    if (results[i].outcome == Crashed) std::cerr << fmt::format("seed {}: crashed\n", flags.seed + i);
    // Counted whatever the outcome, so a champion's matches can include unfinished ones; the tally
    // by room below takes finished matches only.
    if (const std::string champion = results[i].botChampion.data(); !champion.empty()) {
      byChampion[champion][0] += results[i].botWon ? 1 : 0;
      ++byChampion[champion][1];
    }
    if (results[i].outcome == Finished) {
      ++finished;
      turns += results[i].turns;
      sum.longestBotTurnSeconds = std::max(sum.longestBotTurnSeconds, results[i].longestBotTurnSeconds);
      if (const std::string room = results[i].botRoom.data(); !room.empty()) {
        byRoom[room][0] += results[i].botWon ? 1 : 0;
        ++byRoom[room][1];
        byRoom[room][2] += results[i].turns;
      }
    }
    sum.recoveries += results[i].recoveries;
    for (size_t kind = 0; kind < sum.faults.size(); ++kind) sum.faults[kind] += results[i].faults[kind];
    sum.gameSeconds += results[i].gameSeconds;
    // A union over the matches: an action seen in several of them counts once in `actions_seen`.
    sum.actionsSeen |= results[i].actionsSeen;
  }
  JsonObject championWins;
  for (const auto& [champion, tally] : byChampion) championWins[champion] = ToJsonArray(tally);
  JsonObject roomWins;
  for (const auto& [room, tally] : byRoom) {
    // The division is safe from zero because a room enters the map only together with its first
    // match. Three matches of 40 turns in total give about 13.33 before rounding.
    roomWins[room] = JsonObject{{"bot_wins", tally[0]},
                                {"matches", tally[1]},
                                {"turns_per_match", Rounded(static_cast<double>(tally[2]) / tally[1])}};
  }
  const auto count = [results](SoakResult::Outcome outcome) {
    return std::ranges::count(results, outcome, &SoakResult::outcome);
  };
  const double cpuSeconds = CpuSeconds();
  JsonObject report{
      {"matches", flags.matches},
      {"finished", count(Finished)},
      {"stalls", count(Stalled)},
      {"desyncs", count(Differed)},
      {"errors", count(Failed) + count(Crashed)},
      {"failed_workers", failedWorkers},
      {"recoveries", sum.recoveries},
      {"faults", JsonObject{{"delay", sum.faults[0]},
                            {"drop", sum.faults[1]},
                            {"lost_replies", sum.faults[2]},
                            {"kill", sum.faults[3]}}},
      {"called_off", std::ranges::count(results, true, &SoakResult::calledOff)},
      {"bot_wins", std::ranges::count(results, true, &SoakResult::botWon)},
      {"bot_wins_by_champion", championWins},
      {"bot_wins_by_room", roomWins},
      {"turns_per_match", Rounded(static_cast<double>(turns) / std::max(finished, 1))},
      {"longest_bot_turn_seconds", Rounded(sum.longestBotTurnSeconds)},
      {"actions_seen", sum.actionsSeen.count()},
      {"game_seconds", std::lround(sum.gameSeconds)},
      {"cpu_seconds", std::lround(cpuSeconds)},
      {"game_seconds_per_cpu_second", std::lround(sum.gameSeconds / std::max(cpuSeconds, 1e-3))}};
  // From the end of the second match, once what every match shares has been loaded, to the end of the last.
  if (residentMib.size() >= 2) {
    // These keys appear only with one job and at least two matches, as forked workers record no
    // memory. Growth from 200 to 210 MiB is reported as 5 percent.
    report["rss_mib_after_second"] = Rounded(residentMib[1]);
    report["rss_mib_after_last"] = Rounded(residentMib.back());
    report["rss_growth_percent"] = Rounded((residentMib.back() / residentMib[1] - 1) * 100);
  }
  std::cout << ToText(report) << std::endl;
  // Tested first because a dead worker usually leaves a match unfinished too, and its own error
  // output says more than the advice to repeat a seed.
  if (failedWorkers > 0) throw HarnessError("a worker ended badly; its error output tells why");
  if (count(Finished) != flags.matches)
    throw HarnessError("repeat a match with --matches 1 --seed S; GEMWARD_LOG=1 shows its log");
}

}  // namespace

void AddSoakCommand(CLI::App& lab) {
  // The callback runs during parsing, after this function has returned, so the flags are shared
  // with it; the options themselves refer to the fields without owning them.
  const auto flags = std::make_shared<SoakFlags>();
  CLI::App& command = *lab.add_subcommand(
      "soak",
      "Plays whole matches by random legal input, or with --mode economy, what players do around them");
  command.add_option("--mode", flags->mode)->check(CLI::IsMember({"bot", "online", "faults", "economy"}));
  command.add_option("--decks", flags->decks)->check(CLI::IsMember({"random", "sample"}));
  command.add_option("--matches", flags->matches)->check(CLI::PositiveNumber);
  command.add_option("--seed", flags->seed, "Of the first match; the others count on from it");
  command.add_option(
      "--opponent", flags->opponent.kind,
      "Against the bot: random, turns, phases, scored, profile, story or a room's name; the computer "
      "then plays its own deck. Without it, a training room with a drawn deck");
  command
      .add_option("--player", flags->player,
                  "Who plays the person's side: at random, or as the computer's profile")
      ->check(CLI::IsMember({"random", "profile"}));
  command.add_option("--jobs", flags->jobs, "Processes that play; with 1, this one plays every match")
      ->check(CLI::PositiveNumber);
  command.add_option("--accounts", flags->economy.accounts, "Of the economy's players")
      ->check(CLI::PositiveNumber);
  command.add_option("--days", flags->economy.days, "That the economy's clock steps across")
      ->check(CLI::PositiveNumber);
  command
      .add_option("--requests-per-kill", flags->economy.requestsPerKill,
                  "Of the economy: on average, the backend is killed once in so many requests")
      ->check(CLI::PositiveNumber);
  command.add_flag("--on-postgresql", flags->economyOnPostgres,
                   "Of the economy: the accounts in a throwaway PostgreSQL cluster, rather than in SQLite");
  command.callback([flags] {
    if (flags->mode == "economy") {
      if (flags->economyOnPostgres) UsePostgresInTests();
      // The economy takes the common --seed, and this mode returns before any match is played, so
      // --matches and --jobs have no effect on it.
      flags->economy.seed = flags->seed;
      if (!RunEconomySoak(flags->economy))
        throw HarnessError("the economy broke a rule; its error output tells which");
      return;
    }
    flags->opponent.isSkilled = flags->player == "profile";
    RunSoak(*flags);
  });
}

}  // namespace gemward
