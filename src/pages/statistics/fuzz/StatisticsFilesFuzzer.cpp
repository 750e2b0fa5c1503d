#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pages/statistics/ChartDataFile.h"
#include "pages/statistics/StreamingUpdatesSeries.h"

namespace {

// 1 January 2025 in seconds since 1970.
constexpr int64_t kNow = 1735689600;

}  // namespace

// Reads any bytes as both statistics files. A chart record's label never holds a separator or a line end;
// the series always ends and holds its grid: a day has 289 grid times, each at least once, after the start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const DWORD language : {1033u, 1037u}) {
    ChartDataFile chart(nullptr, u"WebShield", u"day");
    chart.ParseText(text, language);
    for (const ChartDataRecord& record : chart.Records()) {
      if (record.label.find_first_of(";\n") != std::string::npos) {
        __builtin_trap();
      }
    }
  }
  std::vector<StreamingUpdateEntry> entries;
  ParseStreamingUpdatesText(text, entries);
  const std::vector<StreamingUpdatePoint> points = MakeStreamingUpdatesSeries(entries, kNow, {1, 300});
  if (points.size() < 290 || points.front().count != "0") {
    __builtin_trap();
  }
  return 0;
}
