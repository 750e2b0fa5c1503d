#pragma once

// The live statistics the engine keeps in the machine prefix, beside its stores: one sample a line,
// "Provider;time;value1;...;value6" (a shield fills two values, the firewall six; missing values are 0), and
// the counts of streaming updates, "time,count" a line. Times are seconds since 1970. The engine appends to
// them; the log library reads them for the user interface.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

namespace kdw::log {

inline constexpr char16_t kStatisticsFilePath[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\statistics.txt";
inline constexpr char16_t kUpdateCountsFilePath[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\updates.txt";

struct StatisticsSample {
  std::string provider;
  int64_t time = 0;
  std::array<uint64_t, 6> values{};
};

struct UpdateCount {
  int64_t time = 0;
  std::string count;
};

// Nothing for a line without a provider, a time and at least one value, or with a field that is no number.
std::optional<StatisticsSample> ParseStatisticsLine(std::string_view line);
std::string FormatStatisticsLine(const StatisticsSample& sample);
// The well-formed samples of the file in file order; none when it cannot be read.
std::vector<StatisticsSample> ReadStatisticsFile(const std::filesystem::path& file);
bool AppendStatisticsSample(const std::filesystem::path& file, const StatisticsSample& sample);
// The newest `count` samples of the provider, oldest first, with zeroed samples ahead of the first one kept.
std::vector<StatisticsSample> NewestSamples(const std::vector<StatisticsSample>& samples, std::string_view provider,
                                            size_t count);

// Lines without a number before the comma are dropped.
std::vector<UpdateCount> ReadUpdateCountsFile(const std::filesystem::path& file);

// Seconds since 1970 on the project clock.
int64_t UnixNow();

}  // namespace kdw::log

// The suite's library calls over those files. ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a null argument,
// ERROR_NOT_SUPPORTED for a counter other than "Updates", or the error of writing the file.
// Writes the update counts of the last `days` days, "time,count" a line, to the Windows path.
DWORD logGetCounters(const char16_t* counter, DWORD days, const char16_t* path);

// A provider's live sample, as the log library hands it out.
struct LogProviderSample {
  uint64_t first;
  uint64_t second;
};
// The sums of the ";"-separated providers' newest `count` samples, oldest first, into `samples`.
DWORD logGetLiveProviderStatistics(const char16_t* providers, LogProviderSample* samples, DWORD count);
