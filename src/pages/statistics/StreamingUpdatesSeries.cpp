/*
 * Turns the log's update counts into an evenly spaced series. BuildStreamingUpdatesSeries gets
 * days and step from the period word, has the log write a text file, parses that into entries and
 * lays them on a grid that ends no later than the current time. Counts stay text all the way from
 * file to point, while times are read as numbers only to be compared with the grid.
 */
#include "pages/statistics/StreamingUpdatesSeries.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "crt/ErrorCodes.h"
#include "crt/LeadingNumber.h"
#include "pages/statistics/TemporaryFolder.h"
#include "suite/log/StatisticsFile.h"

namespace {

constexpr char16_t kStreamingFileName[] = u"streaming_updates.dat";
constexpr int64_t kSecondsPerDay = 86400;

// Leading digits only, as a 32-bit number; no digits read 0.
int64_t EntryTime(const std::string& text) { return crt::LeadingInt32(text); }

std::string TimeText(int64_t time) { return std::to_string(static_cast<int32_t>(time)); }

}  // namespace

// The step grows with the period, so a series stays at a few hundred grid steps: 86400 / 300 = 288
// for a day, 7 * 86400 / 1800 = 336 for a week, 360 for 30 days and 365 for a year.
StreamingUpdatesPeriod StreamingUpdatesPeriodOf(const std::u16string& periodWord) {
  if (periodWord == u"day") {
    return {1, 300};
  }
  if (periodWord == u"week") {
    return {7, 1800};
  }
  if (periodWord == u"year") {
    return {365, 86400};
  }
  return {30, 7200};
}

void ParseStreamingUpdatesText(const std::string& text, std::vector<StreamingUpdateEntry>& entries) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t comma = line.find(',');
    const size_t next = comma == std::string::npos ? std::string::npos : line.find(',', comma + 1);
    // Without a second comma the length wraps to a huge value, which substr cuts at the line's
    // end. "100,5,x" gives time "100" and count "5"; "100" alone gives an empty count.
    entries.push_back(
        {line.substr(0, comma), comma == std::string::npos ? std::string() : line.substr(comma + 1, next - comma - 1)});
  }
}

bool ReadStreamingUpdatesFile(const std::filesystem::path& file, std::vector<StreamingUpdateEntry>& entries) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return false;
  }
  ParseStreamingUpdatesText(std::string(std::istreambuf_iterator<char>(in), {}), entries);
  return true;
}

// One iterator walks the entries forward beside the grid, so they must come in ascending time: a
// later one placed first holds back those behind it. With a step of 300, an entry 10 seconds after
// the start appears at start + 300. Two entries in one step give two points of the same time, not
// a sum.
std::vector<StreamingUpdatePoint> MakeStreamingUpdatesSeries(const std::vector<StreamingUpdateEntry>& entries,
                                                             int64_t now, const StreamingUpdatesPeriod& period) {
  int64_t grid = now - period.days * kSecondsPerDay;
  // The loop begins at this same time, so the start appears at least twice.
  std::vector<StreamingUpdatePoint> points = {{TimeText(grid), "0"}};
  auto entry = entries.begin();
  for (; grid <= now; grid += period.stepSeconds) {
    if (entry == entries.end() || EntryTime(entry->time) > grid) {
      points.push_back({TimeText(grid), "0"});
      continue;
    }
    for (; entry != entries.end() && EntryTime(entry->time) <= grid; ++entry) {
      points.push_back({TimeText(grid), entry->count});
    }
  }
  return points;
}

bool BuildStreamingUpdatesSeries(const std::u16string& periodWord, std::vector<StreamingUpdatePoint>& points) {
  const std::optional<TemporaryFile> file = TemporaryFileNamed(kStreamingFileName);
  if (!file) {
    return false;
  }
  const StreamingUpdatesPeriod period = StreamingUpdatesPeriodOf(periodWord);
  std::vector<StreamingUpdateEntry> entries;
  // The order matters: the log has to write the file before it is opened. Entries are collected
  // locally, so a failure leaves the caller's points untouched.
  if (logGetCounters(u"Updates", static_cast<DWORD>(period.days), file->windowsPath.c_str()) != ERROR_SUCCESS ||
      !ReadStreamingUpdatesFile(file->host, entries)) {
    return false;
  }
  points = MakeStreamingUpdatesSeries(entries, kdw::log::UnixNow(), period);
  return true;
}
