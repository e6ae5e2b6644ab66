#pragma once

#include <vector>

namespace gemward {

// This process's resident memory now, and at its highest so far, in MiB.
double ResidentMib();
double PeakResidentMib();

// The value below which `percent` of the values lie, by the nearest rank. The values are sorted.
double Percentile(std::vector<double>& values, double percent);

// The number of threads that ran or waited to, on average over the last minute.
double MachineLoad();

// To two places, for a report.
double Rounded(double value);

}  // namespace gemward
