#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Prints the runs as usual and keeps each benchmark's real time per iteration (the median where it ran
// repeatedly), so a program can end with each measurement against its reference run of the same process.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name.empty() || run.aggregate_name == "median") {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::optional<double> Time(const std::string& benchmark) const {
    const auto found = times_.find(benchmark);
    return found == times_.end() ? std::nullopt : std::optional<double>(found->second);
  }

  // The measured run's time over the reference run's; nothing when either did not run.
  std::optional<double> Ratio(const std::string& measured, const std::string& reference) const {
    const auto ours = Time(measured);
    const auto theirs = Time(reference);
    if (!ours || !theirs || *theirs <= 0) {
      return std::nullopt;
    }
    return *ours / *theirs;
  }

 private:
  std::map<std::string, double> times_;
};
