/*
 * Takes memory and load figures from Linux's /proc, ranks and rounds samples, and pins the process
 * to chosen processors.
 */
#include "lab/measures.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace gemward {
namespace {

constexpr double kKibInMib = 1024;

double StatusMib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon makes the whole field name match. For "VmRSS: 2048 kB", stod skips the blanks and
    // stops at the unit, so the result is 2.
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / kKibInMib;
  }
  throw std::runtime_error("/proc/self/status has no " + field);
}

}  // namespace

double ResidentMib() { return StatusMib("VmRSS"); }
double PeakResidentMib() { return StatusMib("VmHWM"); }

double Percentile(std::vector<double>& values, double percent) {
  if (values.empty()) throw std::invalid_argument("no values");
  std::ranges::sort(values);
  // Ten values at 95 percent give 9.5, so rank 10 and index 9. Zero percent gives rank 0, which
  // the clamp raises to 1.
  const auto rank = static_cast<size_t>(std::ceil(percent / 100 * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double MachineLoad() {
  double load = 0;
  // Stays 0 when the file cannot be read.
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

double Rounded(double value) { return std::round(value * 100) / 100; }

void KeepToPlayers(const Processors& processors) {
  if (processors.players.empty()) return;
  cpu_set_t players;
  CPU_ZERO(&players);
  for (const int processor : processors.players) CPU_SET(processor, &players);
  // Pid 0 means the calling thread; threads already running keep their own processors.
  if (sched_setaffinity(0, sizeof(players), &players) != 0)
    throw std::runtime_error("Cannot keep the players to those processors");
}

}  // namespace gemward
