// The log's live statistics: samples per provider in the prefix's statistics file, which the suite's log
// library reads too, and the period charts written from them.

#include <algorithm>
#include <array>
#include <fstream>

#include "SimulatedEngine.h"
#include "SimulatedLog.h"
#include "StoreLocation.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "suite/log/StatisticsFile.h"

namespace enginesim {
namespace {

// This name has to match the file the log library reads, because KeptSamples and
// AddStatisticsSample both join it to the store folder.
constexpr const char* kStatisticsFileName = "statistics.txt";
constexpr int64_t kSecondsPerDay = 86400;
// Indexed by the period argument of ExportChart: 0 is one day, 3 is 365 days. A new period needs
// only a new entry here, since the range check uses the array's size.
constexpr std::array<int64_t, 4> kPeriodDays = {1, 7, 30, 365};
// The provider names ExportChart accepts besides the firewall. A sample's provider text must equal
// one of them exactly to show up in a chart.
constexpr std::array<const char*, 11> kShieldCharts = {
    "FileSystemShield", "WebShield",      "EmailShield",    "IMShield",       "P2PShield",       "NetworkShield",
    "ScriptShield",     "BehaviorShield", "AntiSpamShield", "ExchangeShield", "SharepointShield"};
constexpr const char* kFirewall = "Firewall";

// Reads the file anew on each call, so a sample added by another program is seen by the next
// query. Without a store folder the result is an empty list, not an error.
std::vector<kdw::log::StatisticsSample> KeptSamples() {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  return folder ? kdw::log::ReadStatisticsFile(*folder / kStatisticsFileName)
                : std::vector<kdw::log::StatisticsSample>();
}

// Adds three neighbouring values. ChartLine calls it with first 0 and 3, so a firewall sample
// needs at least six values.
uint64_t Sum(const kdw::log::StatisticsSample& sample, size_t first) {
  return sample.values[first] + sample.values[first + 1] + sample.values[first + 2];
}

// A period ends with the chart's newest sample, so a chart reads the same whenever it is asked.
int64_t NewestTime(const std::vector<kdw::log::StatisticsSample>& kept, const std::string& chart) {
  // A chart without samples keeps 0 here. ExportChart then gets a negative start time, which does
  // no harm because no sample matches the chart either.
  int64_t newest = 0;
  for (const kdw::log::StatisticsSample& sample : kept) {
    if (sample.provider == chart) {
      // The maximum is taken over the whole list, so the result does not depend on the order of
      // the samples in the file.
      newest = std::max(newest, sample.time);
    }
  }
  return newest;
}

// Builds "time;0;first;second". A shield's sample at time 1000 with values 5 and 2 gives
// "1000;0;5;2"; a firewall's with values 1 to 6 gives "1000;0;6;15", the sums of its first and
// last three values.
std::string ChartLine(const kdw::log::StatisticsSample& sample, bool firewall) {
  const uint64_t first = firewall ? Sum(sample, 0) : sample.values[0];
  const uint64_t second = firewall ? Sum(sample, 3) : sample.values[1];
  return std::to_string(sample.time) + ";0;" + std::to_string(first) + ";" + std::to_string(second) + "\n";
}

}  // namespace

// The common body of the shield getters: call is the name handed to the engine, provider selects
// the samples. Only the first two values of each sample reach the caller.
DWORD SimulatedLog::ShieldStatistics(const char* call, const char* provider, ShieldStatisticsSample* samples,
                                     DWORD count) {
  return engine_.Call(call, std::to_string(count), [&]() -> DWORD {
    // Checked inside the engine call, so that a call with bad arguments still goes through the
    // engine like any other.
    if (samples == nullptr || count == 0) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::vector<kdw::log::StatisticsSample> newest = kdw::log::NewestSamples(KeptSamples(), provider, count);
    // Fills all count entries of the caller's array, so it relies on NewestSamples giving back at
    // least count samples.
    for (DWORD index = 0; index < count; ++index) {
      samples[index] = {newest[index].values[0], newest[index].values[1]};
    }
    return ERROR_SUCCESS;
  });
}

// This getter and the ones after it differ only in the two strings. The first is the call's name
// in the engine, the second must equal the provider name in the statistics file.
DWORD SimulatedLog::GetFileSystemShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetFileSystemShieldStatistics", "FileSystemShield", samples, count);
}

DWORD SimulatedLog::GetWebShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetWebShieldStatistics", "WebShield", samples, count);
}

DWORD SimulatedLog::GetEmailShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetEmailShieldStatistics", "EmailShield", samples, count);
}

DWORD SimulatedLog::GetImShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetImShieldStatistics", "IMShield", samples, count);
}

DWORD SimulatedLog::GetP2PShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetP2PShieldStatistics", "P2PShield", samples, count);
}

DWORD SimulatedLog::GetNetworkShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetNetworkShieldStatistics", "NetworkShield", samples, count);
}

DWORD SimulatedLog::GetScriptShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetScriptShieldStatistics", "ScriptShield", samples, count);
}

DWORD SimulatedLog::GetBehaviorShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetBehaviorShieldStatistics", "BehaviorShield", samples, count);
}

DWORD SimulatedLog::GetAntiSpamShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetAntiSpamShieldStatistics", "AntiSpamShield", samples, count);
}

DWORD SimulatedLog::GetExchangeShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetExchangeShieldStatistics", "ExchangeShield", samples, count);
}

DWORD SimulatedLog::GetSharepointShieldStatistics(ShieldStatisticsSample* samples, DWORD count) {
  return ShieldStatistics("GetSharepointShieldStatistics", "SharepointShield", samples, count);
}

// Unlike the shield getters this copies each sample's whole value array, so the array in
// FirewallStatisticsSample must be at least as long as the one in StatisticsSample.
DWORD SimulatedLog::GetFirewallStatistics(FirewallStatisticsSample* samples, DWORD count) {
  return engine_.Call("GetFirewallStatistics", std::to_string(count), [&]() -> DWORD {
    if (samples == nullptr || count == 0) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::vector<kdw::log::StatisticsSample> newest = kdw::log::NewestSamples(KeptSamples(), kFirewall, count);
    for (DWORD index = 0; index < count; ++index) {
      std::copy(newest[index].values.begin(), newest[index].values.end(), samples[index].values);
    }
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedLog::GetChangeEvent(DWORD* sharedEventId) {
  // Hands out the id of the event that AddStatisticsSample sets, so a caller can wait on it and
  // then read the statistics again.
  return engine_.Call("GetChangeEvent", "", [&]() -> DWORD {
    if (sharedEventId == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *sharedEventId = kStatisticsChangeEventId;
    return ERROR_SUCCESS;
  });
}

// Writes the chart's samples of one period, in file order. The period counts back from the chart's
// newest sample: with period 1 and a newest time of 1000000 it starts at 1000000 - 7 * 86400 =
// 395200, and a sample at exactly that time is included.
DWORD SimulatedLog::ExportChart(const char* call, DWORD period, const std::string& chart, LPCWSTR path) {
  // Converted before the engine call because the path is part of its arguments; a null path
  // appears there as empty text.
  const std::string target = path == nullptr ? std::string() : crt::Utf16ToUtf8(path);
  return engine_.Call(call, std::to_string(period) + ", " + chart + ", " + target, [&]() -> DWORD {
    std::filesystem::path host;
    // The order matters: path is tested for null before it is mapped, and the bound on period
    // protects the kPeriodDays lookup further down.
    if (path == nullptr || period >= kPeriodDays.size() || machine::MapWindowsPath(path, host) != ERROR_SUCCESS) {
      return ERROR_INVALID_PARAMETER;
    }
    const bool firewall = chart == kFirewall;
    // An unknown chart is refused before the output file is opened, so a file already at that path
    // keeps its content.
    if (!firewall && std::find(kShieldCharts.begin(), kShieldCharts.end(), chart) == kShieldCharts.end()) {
      return ERROR_NOT_FOUND;
    }
    const std::vector<kdw::log::StatisticsSample> kept = KeptSamples();
    const int64_t from = NewestTime(kept, chart) - kPeriodDays[period] * kSecondsPerDay;
    // Truncates an earlier export. A known chart without samples therefore leaves an empty file
    // and still succeeds.
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    for (const kdw::log::StatisticsSample& sample : kept) {
      if (sample.provider == chart && sample.time >= from) {
        out << ChartLine(sample, firewall);
      }
    }
    // Pushes buffered text out before the stream is tested, so that a failed write is reported. A
    // file that could not be opened ends in the same error.
    out.flush();
    return out.good() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  });
}

DWORD SimulatedLog::ExportChartData(DWORD period, LPCWSTR chart, LPCWSTR path) {
  // The name is converted to build the engine call's arguments, so null has to be turned away
  // first, outside the engine call.
  if (chart == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return ExportChart("ExportChartData", period, crt::Utf16ToUtf8(chart), path);
}

DWORD SimulatedLog::ExportFirewallChartData(DWORD period, LPCWSTR path) {
  return ExportChart("ExportFirewallChartData", period, kFirewall, path);
}

DWORD SimulatedLog::AddStatisticsSample(const std::string& line) {
  return engine_.Call("AddStatisticsSample", line, [&]() -> DWORD {
    const std::optional<kdw::log::StatisticsSample> sample = kdw::log::ParseStatisticsLine(line);
    const std::optional<std::filesystem::path> folder = StoreFolder();
    // A line that cannot be parsed is reported as a bad parameter even when there is no store
    // folder either.
    if (!sample) {
      return ERROR_INVALID_PARAMETER;
    }
    if (!folder || !kdw::log::AppendStatisticsSample(*folder / kStatisticsFileName, *sample)) {
      return ERROR_WRITE_FAULT;
    }
    // Set only after the sample is in the file, so whoever the event wakes finds the new sample
    // there.
    engine_.sharedEvents().Set(kStatisticsChangeEventId);
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
