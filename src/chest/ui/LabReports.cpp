/*
 * Fills fixed text forms with the details of a chest entry or a web address and turns stored
 * seconds into local time. The two report builders leave out the Windows version, which the caller
 * appends as a step of its own.
 */
#include "chest/ui/LabReports.h"

#include <array>
#include <ctime>

#include "chest/ui/WindowsVersionText.h"
#include "crt/Format.h"
#include "crt/TimeZone.h"

namespace {

// The placeholders are filled by position, so a field added or moved here needs the same change in
// the arguments of ChestAnalysisReport.
constexpr char16_t kChestReportFormat[] =
    u">>:_CHEST_ANALYZE_:<<\r\n\r\nVirus name: %s\r\nOriginal file location: %s\r\nComputer name: %s\r\nTransfer "
    u"time: %s\r\nModification time: %s\r\nTotal size: %ld\r\nComment: %s\r\n\r\nFile ID: %ld\r\nCategory: %d\r\n";
constexpr char16_t kUrlReportFormat[] =
    u">>:_URL_FP_:<<\r\n\r\nVirus name: %s\r\nOriginal file location: %s\r\nComputer name: %s\r\nTime: %s\r\n";

}  // namespace

std::u16string LabReportTime(int64_t time) {
  const std::tm* local = _localtime64(&time);
  if (local == nullptr) {
    return {};
  }
  std::array<char, 64> text{};
  const size_t length = std::strftime(text.data(), text.size(), "%d.%m.%Y %H:%M:%S", local);
  // The format yields only digits, dots, colons and a blank, so each char can be widened by
  // itself. A four-digit year makes 19 characters, well within the 64.
  return std::u16string(text.data(), text.data() + length);
}

std::u16string ChestAnalysisReport(const ChestEntryInfo& entry, std::u16string_view computerName) {
  return crt::FormatW(kChestReportFormat, entry.Virus, ChestEntryFullPath(entry), std::u16string(computerName),
                      LabReportTime(entry.TransferTime), LabReportTime(entry.FileTime),
                      static_cast<int32_t>(entry.FileSize), entry.Comment, static_cast<int32_t>(entry.ChestId),
                      entry.Category);
}

std::u16string UrlFalsePositiveReport(const UrlFalsePositive& report, std::u16string_view computerName, int64_t now) {
  return crt::FormatW(kUrlReportFormat, report.detectionName, report.address, std::u16string(computerName),
                      LabReportTime(now));
}

void AppendWindowsVersion(std::u16string& report) {
  std::u16string version;
  // Without a version the report stays as it was, with no empty OS heading.
  if (GetWindowsVersionText(version)) {
    report += u"\r\nOS:\r\n" + version;
  }
}
