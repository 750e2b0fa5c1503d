#pragma once

// The minimum, median and maximum of paired runs' figures (ratios, seconds, sizes), as the programs that run
// ours and a reference in pairs print them.

#include <string>
#include <vector>

struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};

// Of at least one value.
Spread SpreadOf(std::vector<double> values);

// "<what>: min 0.061 / median 0.072 / max 0.085<after>" on a line of its own.
void PrintSpread(const std::string& what, const std::vector<double>& values, const std::string& after = "");
