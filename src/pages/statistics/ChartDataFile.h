#pragma once

// One period chart of the statistics window, written by the engine's log into "chart_data.dat" in the user's
// temporary folder just before it is read. A line is "label;integer;first;second"; the label is the sample's
// time in seconds since 1970.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroLog.h"

struct ChartDataRecord {
  std::string label;
  int32_t integer = 0;
  uint64_t first = 0;
  uint64_t second = 0;
};

// "day" 0, "week" 1, "year" 3, any other word 2 (a month).
DWORD PeriodWordToCode(const std::u16string& periodWord);

// The chart the firewall's own export writes.
inline constexpr char16_t kFirewallOverallChart[] = u"FirewallOverall";

class ChartDataFile {
 public:
  ChartDataFile(IZemroLog* log, std::u16string chart, std::u16string periodWord);

  // True when the engine wrote the file; its records are then read.
  bool Load();
  // The engine's answer; ERROR_INVALID_FUNCTION without the log.
  DWORD Export(const std::u16string& windowsPath) const;
  // Replaces the records by the file's; a line with fewer than four fields, or whose second, third or fourth
  // field does not start with a number, gives none. For the right-to-left UI languages each label is reversed.
  void Parse(const std::filesystem::path& file, DWORD uiLanguageId);
  // The same over the file's text.
  void ParseText(const std::string& text, DWORD uiLanguageId);

  const std::vector<ChartDataRecord>& Records() const { return records_; }

 private:
  IZemroLog* log_;
  std::u16string chart_;
  std::u16string periodWord_;
  std::vector<ChartDataRecord> records_;
};
