/*
 * Sorts a copy of the figures to read off minimum, median and maximum, leaving the caller's order
 * untouched.
 */
#include "Spread.h"

#include <algorithm>
#include <cstdio>

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // An even count averages the middle two: 1, 2, 4, 8 gives 3.
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {values.front(), median, values.back()};
}

void PrintSpread(const std::string& what, const std::vector<double>& values, const std::string& after) {
  const Spread spread = SpreadOf(values);
  std::printf("%s: min %.3f / median %.3f / max %.3f%s\n", what.c_str(), spread.min, spread.median, spread.max,
              after.c_str());
}
