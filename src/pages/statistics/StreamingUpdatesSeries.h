#pragma once

// The series of streaming-update counts of the statistics window: the suite's log writes the counts of a
// period to "streaming_updates.dat" in the user's temporary folder ("time,count" a line), and the series puts
// them on a grid of the period's step from the period's start to now, a "0" where no count falls.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct StreamingUpdateEntry {
  std::string time;
  std::string count;
};

struct StreamingUpdatePoint {
  std::string time;
  std::string count;
};

struct StreamingUpdatesPeriod {
  int64_t days;
  int64_t stepSeconds;
};

// "day", "week", "month" and "year" (exact words); any other takes 30 days with the month's step.
StreamingUpdatesPeriod StreamingUpdatesPeriodOf(const std::u16string& periodWord);

// False when the file cannot be opened. Every line gives an entry, also one with one field or none.
void ParseStreamingUpdatesText(const std::string& text, std::vector<StreamingUpdateEntry>& entries);
bool ReadStreamingUpdatesFile(const std::filesystem::path& file, std::vector<StreamingUpdateEntry>& entries);
// The point (start, "0"), then each grid time from start = now - days to now, both included: the entries not
// after it that are left, in order, each at that time, or one "0". An entry after now never appears.
std::vector<StreamingUpdatePoint> MakeStreamingUpdatesSeries(const std::vector<StreamingUpdateEntry>& entries,
                                                             int64_t now, const StreamingUpdatesPeriod& period);
// Has the log write the period's counts and reads them; false when it fails or the file cannot be opened.
bool BuildStreamingUpdatesSeries(const std::u16string& periodWord, std::vector<StreamingUpdatePoint>& points);
