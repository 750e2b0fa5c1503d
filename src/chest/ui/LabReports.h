#pragma once

// The plain-text reports the lab receives with a submission: a chest entry's analysis report and the
// false-positive report of a web address, each after the marker line the lab sorts them by.

#include <cstdint>
#include <string>
#include <string_view>

#include "chest/ui/ChestEntryInfo.h"

struct UrlFalsePositive {
  std::u16string address;
  std::u16string detectionName;
  std::u16string properties;
};

// Seconds since 1970 as local "%d.%m.%Y %H:%M:%S"; empty when the time has no local form.
std::u16string LabReportTime(int64_t time);
std::u16string ChestAnalysisReport(const ChestEntryInfo& entry, std::u16string_view computerName);
std::u16string UrlFalsePositiveReport(const UrlFalsePositive& report, std::u16string_view computerName, int64_t now);
// "\r\nOS:\r\n" and the Windows version text, when the version can be read.
void AppendWindowsVersion(std::u16string& report);
