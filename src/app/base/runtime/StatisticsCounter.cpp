/*
 * Supplies the number behind a named statistics counter. GetStatisticsCounter compares the name
 * with those that need a source or calculation of their own: provider counts, the chest, the
 * registry or the software updater. Other names go to the log as they are. Failed log, chest and
 * registry reads mostly end as 0, so a caller cannot tell a failure from a true zero.
 */
#include "app/base/runtime/StatisticsCounter.h"

#include <string_view>
#include <vector>

#include "chest/ChestClient.h"
#include "crt/ErrorCodes.h"
#include "engine/RegistryReaders.h"
#include "engine/RegistryValue.h"
#include "registry/Registry.h"
#include "tools/SoftwareUpdaterCounts.h"

namespace {

constexpr const char16_t* kAntiSpamShield = u"AntiSpamShield";

// The total includes the anti-spam detections, which are taken off: 120 in all with 20 from
// anti-spam gives 100. If the second read fails, the full total is returned.
DWORD VirusesBlocked(IZemroLog& log, DWORD period) {
  DWORD all = 0;
  if (log.GetProviderCounts(nullptr, period, nullptr, &all) != ERROR_SUCCESS) {
    return 0;
  }
  DWORD antiSpam = 0;
  if (log.GetProviderCounts(kAntiSpamShield, period, nullptr, &antiSpam) != ERROR_SUCCESS) {
    return all;
  }
  // The two counts are read apart, so the anti-spam share may have grown past the total meanwhile.
  return antiSpam > all ? 0 : all - antiSpam;
}

// The unwanted count is passed as null, so `value` receives either the scanned or the detected
// number.
DWORD AntiSpamCount(IZemroLog& log, DWORD period, bool scanned) {
  DWORD value = 0;
  DWORD* scannedOut = scanned ? &value : nullptr;
  DWORD* detectedOut = scanned ? nullptr : &value;
  return log.GetProviderCounts(kAntiSpamShield, period, scannedOut, detectedOut) == ERROR_SUCCESS ? value : 0;
}

DWORD ItemsInChest() {
  HANDLE opened = nullptr;
  if (chestGetHandle(nullptr, &opened) != ERROR_SUCCESS) {
    return 0;
  }
  const UniqueChestHandle handle(opened);
  ChestList* listed = nullptr;
  if (chestOpenList(handle.get(), &listed) != ERROR_SUCCESS) {
    return 0;
  }
  // Declared after the chest handle and so released before it, which closes the list while its
  // chest is still open.
  const UniqueChestList list(listed);
  DWORD count = 0;
  DWORD entryId = 0;
  try {
    // Any answer but success ends the list: a failing chest would otherwise keep the count running forever.
    while (chestNextFile(list.get(), &entryId) == ERROR_SUCCESS) {
      ++count;
    }
  } catch (...) {
    // The statistics page shows what was counted before the chest broke down.
  }
  return count;
}

DWORD PluginsCleaned() {
  std::vector<BYTE> data;
  DWORD type = 0;
  if (!RegReadValue(HKEY_CURRENT_USER, u"Software\\ZEMRO Software\\Zemro Browser Cleanup\\", u"PluginsCleaned", data,
                    type, 0)) {
    return 0;
  }
  // Data that cannot be decoded as a number counts as 0, like a missing value.
  return engine::DecodeRegistryDword(type, data).value_or(0);
}

DWORD LogCounter(IZemroLog& log, const char16_t* name, DWORD period) {
  DWORD value = 0;
  return log.GetCounter(name, period, &value) == ERROR_SUCCESS ? value : 0;
}

}  // namespace

// `period` matters to the counters read from the log; chest, plugin and updater counts ignore it.
// Without a log even those answer 0. Names must match exactly, including case.
DWORD GetStatisticsCounter(IZemroLog* log, const char16_t* name, DWORD period) {
  if (log == nullptr || name == nullptr) {
    return 0;
  }
  const std::u16string_view counter(name);
  if (counter == u"VirusesBlocked") {
    return VirusesBlocked(*log, period);
  }
  if (counter == u"Spams") {
    return AntiSpamCount(*log, period, false);
  }
  if (counter == u"MailsScannedByAntispam") {
    return AntiSpamCount(*log, period, true);
  }
  if (counter == u"ItemsInChest") {
    return ItemsInChest();
  }
  if (counter == u"PluginsCleaned") {
    return PluginsCleaned();
  }
  if (counter == u"ProgramsToUpdate") {
    return GetProgramsToUpdate();
  }
  if (counter == u"ProgramsOutdated") {
    return GetProgramsOutdated();
  }
  // An unlisted name is not refused here; the log decides, and a failed lookup gives 0.
  return LogCounter(*log, name, period);
}
