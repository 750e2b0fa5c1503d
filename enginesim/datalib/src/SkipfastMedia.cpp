/*
 * Answers which drives boot media can be written to, and whether a requested drive is among them.
 * Both the listing and the check read the same stored text through DriveLines, with the same
 * defaults, so a drive that was listed is also accepted as long as the store does not change. Each
 * request first looks at the stopped flag of the service.
 */
#include "SkipfastMedia.h"

#include <algorithm>
#include <vector>

#include "EngineState.h"
#include "EngineStore.h"
#include "StoreText.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

constexpr DWORD kServiceNotReachable = 1753;
constexpr char kDefaultCdDrives[] = "DVD-RW Drive (D:),1";
// Two drives and the line of one whose volume could not be read.
constexpr char kDefaultUsbDrives[] = "0,E: [STICK],7,3|1,F: [BACKUP],8,4|2,G: [CARD],9";

bool ServiceStopped(SimulatedEngine& engine) { return StateValue(engine, kStateServiceStopped, 0) != 0; }

std::vector<std::string> DriveLines(SimulatedEngine& engine, const char* key, const char* fallback) {
  std::string text;
  // The defaults stand in for the whole list when the entry cannot be read; they are not merged
  // with stored drives.
  if (ReadEntry(engine, kStateSection, key, text) != ERROR_SUCCESS) {
    text = fallback;
  }
  return SplitStoreText(text, '|');
}

DWORD ListDrives(SimulatedEngine& engine, const char* key, const char* fallback, std::u16string& drives) {
  // Cleared before the service check, so the caller gets no old list along with the error.
  drives.clear();
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  std::vector<std::string> lines = DriveLines(engine, key, fallback);
  // The store separates drives with "|", the caller expects one per line.
  drives = crt::Utf8ToUtf16(JoinStoreText(lines, '\n'));
  return ERROR_SUCCESS;
}

// The line's comma-separated fields.
std::vector<std::string> Fields(const std::string& line) { return SplitStoreText(line, ','); }

}  // namespace

DWORD ListSkipfastCdDrives(SimulatedEngine& engine, std::u16string& drives) {
  return ListDrives(engine, kStateSkipfastCdDrives, kDefaultCdDrives, drives);
}

DWORD ListSkipfastUsbDrives(SimulatedEngine& engine, std::u16string& drives) {
  return ListDrives(engine, kStateSkipfastUsbDrives, kDefaultUsbDrives, drives);
}

DWORD BurnSkipfastCdOn(SimulatedEngine& engine, const std::string& deviceId) {
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  const std::vector<std::string> lines = DriveLines(engine, kStateSkipfastCdDrives, kDefaultCdDrives);
  const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    const size_t comma = line.find(',');
    // Everything after the first comma is the id: "DVD-RW Drive (D:),1" gives "1". A burner's name
    // must therefore hold no comma.
    return comma != std::string::npos && line.substr(comma + 1) == deviceId;
  });
  return listed ? DWORD{ERROR_SUCCESS} : DWORD{ERROR_NOT_FOUND};
}

DWORD CreateSkipfastUsbOn(SimulatedEngine& engine, int32_t volumeId, int32_t deviceId) {
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  const std::vector<std::string> lines = DriveLines(engine, kStateSkipfastUsbDrives, kDefaultUsbDrives);
  const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    const std::vector<std::string> fields = Fields(line);
    // Both ids must match on the same line. With the defaults, 7 and 3 find drive E:, while 7 and
    // 4 find nothing.
    return fields.size() == 4 && ParseDecimal(fields[2]) == volumeId && ParseDecimal(fields[3]) == deviceId;
  });
  return listed ? DWORD{ERROR_SUCCESS} : DWORD{ERROR_NOT_FOUND};
}

}  // namespace enginesim
