/*
 * Reads and writes the text files of provider samples and update counts, and answers the two
 * library calls over them. Each line is split into fields or at its comma, a number counts only
 * when its whole field converts, and a line that fails is skipped, so a damaged line costs only
 * itself. Nothing is cached or locked here: both library calls map the Windows paths and read the
 * whole file again.
 */
#include "suite/log/StatisticsFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"

namespace kdw::log {
namespace {

// The 100-ns units between 1601, where file times start, and 1970; the next constant is how many
// of them make a second.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ULL;
constexpr uint64_t kFileTimePerSecond = 10000000ULL;
constexpr int64_t kSecondsPerDay = 86400;

// The views point into `line`, which must outlive them. Empty fields are kept, so "a;;b" gives
// three and an empty text gives one; the result therefore has a first field to look at whatever
// the input.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) {
      return fields;
    }
    start = end + 1;
  }
}

// True only when the number fills the whole text: "7x" stops early and is refused, as are an empty
// text, a leading space and a number too large for the type. A minus sign passes for signed types
// alone, so a time may be negative but a value may not.
template <typename Number>
bool ReadWhole(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // The stream is binary, so a CR LF ending leaves the CR here, and it would make a number at
    // the end of the line fail ReadWhole.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool HostPath(const char16_t* windowsPath, std::filesystem::path& host) {
  return machine::MapWindowsPath(windowsPath, host) == ERROR_SUCCESS;
}

}  // namespace

std::optional<StatisticsSample> ParseStatisticsLine(std::string_view line) {
  const std::vector<std::string_view> fields = Split(line, ';');
  // Provider, time and one to six values. The upper bound also keeps the index below inside the
  // array: with 8 fields the last one, index 7, goes to values[5].
  if (fields.size() < 3 || fields.size() > 8 || fields[0].empty()) {
    return std::nullopt;
  }
  StatisticsSample sample;
  sample.provider = fields[0];
  if (!ReadWhole(fields[1], sample.time)) {
    return std::nullopt;
  }
  for (size_t index = 2; index < fields.size(); ++index) {
    if (!ReadWhole(fields[index], sample.values[index - 2])) {
      return std::nullopt;
    }
  }
  return sample;
}

// Writes six values whatever the provider fills, and parsing gives the same ones back. The
// provider is not escaped, so it must hold no ";" or line break.
std::string FormatStatisticsLine(const StatisticsSample& sample) {
  std::string line = sample.provider + ";" + std::to_string(sample.time);
  for (const uint64_t value : sample.values) {
    line += ";" + std::to_string(value);
  }
  return line;
}

std::vector<StatisticsSample> ReadStatisticsFile(const std::filesystem::path& file) {
  std::vector<StatisticsSample> samples;
  for (const std::string& line : Lines(file)) {
    if (std::optional<StatisticsSample> sample = ParseStatisticsLine(line)) {
      samples.push_back(std::move(*sample));
    }
  }
  return samples;
}

bool AppendStatisticsSample(const std::filesystem::path& file, const StatisticsSample& sample) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << FormatStatisticsLine(sample) << '\n';
  return out.good();
}

std::vector<StatisticsSample> NewestSamples(const std::vector<StatisticsSample>& samples, std::string_view provider,
                                            size_t count) {
  // Filled from the back while walking from the newest sample. With three matches and a count of
  // 5, slots 4, 3 and 2 are taken and 0 and 1 stay zeroed. Newest means last in the list; the
  // times are not compared.
  std::vector<StatisticsSample> newest(count);
  size_t slot = count;
  for (auto sample = samples.rbegin(); sample != samples.rend() && slot > 0; ++sample) {
    if (sample->provider == provider) {
      newest[--slot] = *sample;
    }
  }
  return newest;
}

std::vector<UpdateCount> ReadUpdateCountsFile(const std::filesystem::path& file) {
  std::vector<UpdateCount> counts;
  for (const std::string& line : Lines(file)) {
    const size_t comma = line.find(',');
    UpdateCount count;
    // Only the time is checked; what follows the comma is kept as text, even when empty.
    if (comma != std::string::npos && ReadWhole(std::string_view(line).substr(0, comma), count.time)) {
      count.count = line.substr(comma + 1);
      counts.push_back(std::move(count));
    }
  }
  return counts;
}

int64_t UnixNow() {
  // The subtraction is unsigned, so the clock must stand at 1970 or later. Parts of a second are
  // dropped.
  return static_cast<int64_t>((crt::CurrentClock().SystemFileTime() - kFileTimeOf1970) / kFileTimePerSecond);
}

}  // namespace kdw::log

DWORD logGetCounters(const char16_t* counter, DWORD days, const char16_t* path) {
  if (counter == nullptr || path == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (std::u16string_view(counter) != u"Updates") {
    return ERROR_NOT_SUPPORTED;
  }
  std::filesystem::path source;
  std::filesystem::path target;
  if (!kdw::log::HostPath(kdw::log::kUpdateCountsFilePath, source) || !kdw::log::HostPath(path, target)) {
    return ERROR_PATH_NOT_FOUND;
  }
  // Days are spans of 86400 seconds back from now, not calendar days, and a count exactly on the
  // bound is kept. Widening first keeps the product from overflowing 32 bits.
  const int64_t from = kdw::log::UnixNow() - static_cast<int64_t>(days) * kdw::log::kSecondsPerDay;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  for (const kdw::log::UpdateCount& count : kdw::log::ReadUpdateCountsFile(source)) {
    if (count.time >= from) {
      out << count.time << ',' << count.count << '\n';
    }
  }
  // Buffered output can fail as late as here, so the stream is judged after the flush. A target
  // that did not open fails the same check, while an unreadable source gives an empty target and
  // success.
  out.flush();
  return out.good() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

DWORD logGetLiveProviderStatistics(const char16_t* providers, LogProviderSample* samples, DWORD count) {
  if (providers == nullptr || (samples == nullptr && count != 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  std::filesystem::path file;
  if (!kdw::log::HostPath(kdw::log::kStatisticsFilePath, file)) {
    return ERROR_PATH_NOT_FOUND;
  }
  const std::vector<kdw::log::StatisticsSample> kept = kdw::log::ReadStatisticsFile(file);
  // The loop below adds to the caller's array, so it must start from zero.
  std::fill(samples, samples + count, LogProviderSample{0, 0});
  const std::string names = crt::Utf16ToUtf8(providers);
  // A provider named twice is counted twice. An unknown or empty name adds only zeros, since no
  // parsed sample has an empty provider.
  for (const std::string_view provider : kdw::log::Split(names, ';')) {
    const std::vector<kdw::log::StatisticsSample> newest = kdw::log::NewestSamples(kept, provider, count);
    // Samples are matched by their place from the end, not by time: the last slot sums each
    // provider's newest one, whenever it was taken.
    for (DWORD index = 0; index < count; ++index) {
      samples[index].first += newest[index].values[0];
      samples[index].second += newest[index].values[1];
    }
  }
  return ERROR_SUCCESS;
}
