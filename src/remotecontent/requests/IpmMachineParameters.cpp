/*
 * Asks Windows and the suite's helpers for facts about the machine and stores them as text under
 * their keys. AddMachineParameters sets the version, locale, screen and scale keys
 * unconditionally, while the memory and network helpers add theirs only when their query succeeds.
 * No state is kept between calls.
 */
#include "remotecontent/requests/IpmMachineParameters.h"

#include <cstdint>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Locale.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "notify/core/LocaleIsoCode.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Display.h"
#include "win32/MemoryStatus.h"
#include "win32/OsFacts.h"

namespace {

constexpr unsigned kBytesToMiB = 20;

std::u16string Decimal(int32_t value) { return crt::FormatW(u"%d", value); }

std::u16string WindowsVersion() {
  OSVERSIONINFOW version{};
  // The size must be set before the call, or the call fails; the zeroed structure would then give
  // "0.0". Windows 7 gives "6.1".
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);
  return crt::FormatW(u"%d.%d", static_cast<int32_t>(version.dwMajorVersion),
                      static_cast<int32_t>(version.dwMinorVersion));
}

// The service's own code for a locale it cannot place.
std::u16string RegionalSettings() {
  std::u16string code;
  return GetLocaleIsoCode(GetUserDefaultLCID(), code) ? code : u"en-ww";
}

void AddInstalledMemory(IpmParameters& parameters) {
  MEMORYSTATUSEX memory;
  // GlobalMemoryStatusEx fails unless dwLength is set first.
  memory.dwLength = sizeof memory;
  if (GlobalMemoryStatusEx(&memory) != FALSE) {
    // The shift turns bytes into mebibytes, so 17,179,869,184 bytes go as 16384. It has to come
    // before the cast, as the byte count does not fit in 32 bits.
    parameters[u"p_ram"] = Decimal(static_cast<int32_t>(memory.ullTotalPhys >> kBytesToMiB));
  }
}

void AddLanDevices(IpmParameters& parameters) {
  DWORD windows = 0;
  DWORD mac = 0;
  DWORD android = 0;
  // The three counts come from one scan, so their keys are set together or not at all.
  if (CZemroUtil().LanDevicesScanner(&windows, &mac, &android) == ERROR_SUCCESS) {
    parameters[u"p_wdc"] = Decimal(static_cast<int32_t>(windows));
    parameters[u"p_mdc"] = Decimal(static_cast<int32_t>(mac));
    parameters[u"p_adc"] = Decimal(static_cast<int32_t>(android));
  }
}

}  // namespace

void AddMachineParameters(IpmParameters& parameters) {
  parameters[u"p_osv"] = WindowsVersion();
  // The locale identifier goes in decimal: 1033 for US English, not 0x0409.
  parameters[u"p_lci"] = Decimal(static_cast<int32_t>(GetUserDefaultLCID()));
  parameters[u"p_lid"] = RegionalSettings();
  parameters[u"p_rew"] = Decimal(GetSystemMetrics(SM_CXSCREEN));
  parameters[u"p_reh"] = Decimal(GetSystemMetrics(SM_CYSCREEN));
  parameters[u"p_dpi"] = crt::FormatW(u"%i", static_cast<int32_t>(kdw::common_ui::GetDpiScalePercent()));
  AddInstalledMemory(parameters);
  AddLanDevices(parameters);
}
