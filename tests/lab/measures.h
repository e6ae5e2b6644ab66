#pragma once

#include <optional>
#include <vector>

namespace gemward {

// This process's resident memory now, and at its highest so far, in MiB.
double ResidentMib();
double PeakResidentMib();

// The value below which `percent` of the values lie, by the nearest rank. The values are sorted.
double Percentile(std::vector<double>& values, double percent);

// The number of threads that ran or waited to, on average over the last minute.
double MachineLoad();

// Where a measurement runs: the server alone on one processor, so that its processor time is what the load
// costs it, and the players on others.
struct Processors {
  std::optional<int> server;
  std::vector<int> players;
};

// Keeps this process to the players' processors, when there are any: call it before starting the players'
// threads, which inherit it.
void KeepToPlayers(const Processors& processors);

// To two places, for a report.
double Rounded(double value);

}  // namespace gemward
