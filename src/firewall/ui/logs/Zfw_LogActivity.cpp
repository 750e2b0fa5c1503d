/*
 * Reads the activity log into two-column rows: Reload binds one record to the engine's
 * enumeration, and Load turns it into a row after each step.
 */
#include "firewall/ui/logs/Zfw_LogActivity.h"

#include <array>

#include "engine/interfaces/IZemroLog.h"

namespace fw_log_activity {
namespace {

constexpr std::array<fw_log::LogColumn, 2> kColumns = {{{605, 150}, {613, 540}}};

}  // namespace

void Zfw_LogActivity::InsertColumns() { fw_log::InsertLogColumns(*this, kColumns); }

bool Zfw_LogActivity::Reload() {
  fw_log::ActivityLogRecord record;
  // Goes in as the oldest time wanted and is then overwritten with each record's own time, so it
  // must be set again before every read.
  record.time = fw_log::FileTimeFrom(OldestTime());
  const DWORD sortCode = fw_log::ActivitySortCode(SortColumn(), SortFlag());
  return Load(
      record,
      [&](IZemroLog& log, HANDLE& find, DWORD& count) {
        return log.FindFirstActivityLogRecord(&record.time, 0, 0, &record.type, &record.subtype, &record.unused,
                                              record.text, fw_log::kLogTextSize, record.unusedText,
                                              fw_log::kLogTextSize, &find, sortCode, fw_log::kMaxLogRecords, 0, &count);
      },
      fw_log::ActivityItem);
}

}  // namespace fw_log_activity
