/*
 * Has the engine's log export one chart to a temporary file and turns its lines into records. Load
 * runs the whole path: it names the file, exports to it and parses it with the current UI
 * language. Parse and ParseText can also be called alone, with a language given by the caller.
 * Each of the three clears the old records first, so a failure leaves an empty list rather than
 * stale data.
 */
#include "pages/statistics/ChartDataFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/LeadingNumber.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/statistics/TemporaryFolder.h"

namespace {

constexpr char16_t kChartFileName[] = u"chart_data.dat";
constexpr size_t kFields = 4;

// Leading blanks, then a sign or a digit; the number ends at the first character that is no digit.
bool StartsWithNumber(const std::string& field) {
  const size_t at = field.find_first_not_of(" \t");
  if (at == std::string::npos) {
    return false;
  }
  // A sign alone is not enough: "-5" passes with the digit at index 1, while "+" fails because the
  // index reaches the end.
  const size_t digit = (field[at] == '-' || field[at] == '+') ? at + 1 : at;
  return digit < field.size() && field[digit] >= '0' && field[digit] <= '9';
}

std::optional<ChartDataRecord> ParseLine(const std::string& line, bool rightToLeft) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  // The size is tested before getline, so reading stops after four fields and anything behind a
  // further semicolon is ignored. "a;1;2;" yields only three fields and is dropped.
  for (std::string field; fields.size() < kFields && std::getline(in, field, ';');) {
    fields.push_back(std::move(field));
  }
  if (fields.size() < kFields || !StartsWithNumber(fields[1]) || !StartsWithNumber(fields[2]) ||
      !StartsWithNumber(fields[3])) {
    return std::nullopt;
  }
  ChartDataRecord record;
  record.label = fields[0];
  if (rightToLeft) {
    std::reverse(record.label.begin(), record.label.end());
  }
  record.integer = crt::LeadingInt32(fields[1]);
  // No shared reader holds the whole unsigned 64-bit range.
  record.first = std::strtoull(fields[2].c_str(), nullptr, 10);
  // Conversion stops at the first character that is no digit, so a carriage return kept by the
  // binary read does no harm here.
  record.second = std::strtoull(fields[3].c_str(), nullptr, 10);
  return record;
}

}  // namespace

DWORD PeriodWordToCode(const std::u16string& periodWord) {
  if (periodWord == u"day") {
    return 0;
  }
  if (periodWord == u"week") {
    return 1;
  }
  return periodWord == u"year" ? 3 : 2;
}

ChartDataFile::ChartDataFile(IZemroLog* log, std::u16string chart, std::u16string periodWord)
    : log_(log), chart_(std::move(chart)), periodWord_(std::move(periodWord)) {}

bool ChartDataFile::Load() {
  records_.clear();
  const std::optional<TemporaryFile> file = TemporaryFileNamed(kChartFileName);
  // The same file in two notations: the engine gets the Windows path, the stream in Parse the host
  // path.
  if (!file || Export(file->windowsPath) != ERROR_SUCCESS) {
    return false;
  }
  // The result of parsing is not part of the answer: an export without usable lines still gives
  // true with no records.
  Parse(file->host, htmlui::UiLanguageId());
  return true;
}

DWORD ChartDataFile::Export(const std::u16string& windowsPath) const {
  if (log_ == nullptr) {
    return ERROR_INVALID_FUNCTION;
  }
  const DWORD period = PeriodWordToCode(periodWord_);
  // This chart has an export of its own that takes no chart name.
  if (chart_ == kFirewallOverallChart) {
    return log_->ExportFirewallChartData(period, windowsPath.c_str());
  }
  return log_->ExportChartData(period, chart_.c_str(), windowsPath.c_str());
}

void ChartDataFile::Parse(const std::filesystem::path& file, DWORD uiLanguageId) {
  records_.clear();
  std::ifstream in(file, std::ios::binary);
  if (in) {
    ParseText(std::string(std::istreambuf_iterator<char>(in), {}), uiLanguageId);
  }
}

void ChartDataFile::ParseText(const std::string& text, DWORD uiLanguageId) {
  records_.clear();
  const bool rightToLeft = htmlui::IsRightToLeftLanguage(uiLanguageId);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (std::optional<ChartDataRecord> record = ParseLine(line, rightToLeft)) {
      records_.push_back(std::move(*record));
    }
  }
}
