#include "browsercleanup/BackgroundCheck.h"

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "browsercleanup/BrowserCleanupHost.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/RegistryKey.h"
#include "browsercleanup/ScanBrowsers.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Lock.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "registry/Registry.h"
#include "tools/UrlEncode.h"

namespace browsercleanup {
namespace {

constexpr char16_t kSwitchValue[] = u"bclsettings";
constexpr char16_t kStampKeyPath[] = u"Software\\ZEMRO Software\\Zemro";
constexpr char16_t kStampValue[] = u"page_browsercleanup";

crt::Mutex& StampLock() {
  static crt::Mutex lock;
  return lock;
}

// A REG_DWORD value of the key opened for query only; nothing when it is missing, unreadable or of another type.
std::optional<DWORD> ReadDwordValue(const char16_t* keyPath, const char16_t* valueName) {
  RegistryKey key;
  if (key.Open(keyPath) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = REG_NONE;
  const std::vector<BYTE> data = key.ReadValue(valueName, type);
  if (type != REG_DWORD || data.size() != sizeof(DWORD)) {
    return std::nullopt;
  }
  DWORD value = 0;
  std::memcpy(&value, data.data(), sizeof(value));
  return value;
}

void WriteDwordValue(const char16_t* keyPath, const char16_t* valueName, DWORD value) {
  RegistryKey::Create(keyPath, KEY_QUERY_VALUE | KEY_SET_VALUE).WriteDword(valueName, value);
}

int32_t ReadScheduledMode(IZemroCore& core) {
  int32_t mode = 1;
  return core.GetPropertyInt(settings_keys::kBrowserCleanupScheduledMode, &mode) == 0 ? mode : 1;
}

uint32_t Now() { return static_cast<uint32_t>(_time64(nullptr)); }

// Moves the stamp and answers whether the check is due now.
bool TakeTurn() {
  const crt::MutexLock guard(StampLock());
  const uint32_t last = ReadLastCheckTime();
  const uint32_t now = Now();
  if (last == 0) {
    WriteDwordValue(kStampKeyPath, kStampValue, now - kFirstCheckHeadStart);
    return false;
  }
  // Unsigned, so that a stamp ahead of the clock (the clock set back) lets the next start check and mend it.
  if (now - last < kCheckInterval) {
    return false;
  }
  WriteDwordValue(kStampKeyPath, kStampValue, now);
  return true;
}

}  // namespace

void CheckSchedule(BrowserCleanupHost& host) {
  IZemroCore* core = host.Context().Core();
  if (core == nullptr) {
    return;
  }
  const int32_t scheduledMode = ReadScheduledMode(*core);
  const DWORD enabled = ReadDwordValue(kCleanupKeyPath, kSwitchValue).value_or(1);
  if (scheduledMode == 0 && enabled == 0) {
    return;
  }
  if (!TakeTurn()) {
    return;
  }
  try {
    host.PostWorkerTask([&host, scheduledMode] { RunScheduledCheck(host, scheduledMode); });
  } catch (const std::system_error&) {
    // The check is lost with the stamp moved, as a failed check would be.
  }
}

void RunScheduledCheck(BrowserCleanupHost& host, int32_t scheduledMode) {
  try {
    std::u16string summary;
    const std::shared_ptr<bcu::ScanBrowsers> scanner = bcu::GetScanBrowsers();
    // The scanner may not have met the engine yet: no page or smart scan has used it this run.
    if (IZemroCore* core = host.Context().Core()) {
      scanner->UseEngine(core);
    }
    const uint32_t mask = scanner->CheckSilently(summary);
    if (scheduledMode == 0) {
      WriteDwordValue(kCleanupKeyPath, kSwitchValue, 1);
      return;
    }
    if (mask != 0) {
      Sleep(kNagScreenDelayMs);
      ShowNagScreen(host, static_cast<int32_t>(mask), summary);
    }
  } catch (const std::exception&) {
    // A background check that fails shows nothing; the next due start tries again.
  }
}

void ShowNagScreen(BrowserCleanupHost& host, int32_t alertMask, const std::u16string& summary) {
  std::u16string suffix = crt::FormatW(u"&p_bclret=%d", alertMask);
  if (!summary.empty()) {
    suffix += crt::FormatW(u"&p_bcldata=%s", UrlEncode(summary, false).c_str());
  }
  host.ShowPage(kNagScreenPage, 0, kNagScreenElement, suffix.c_str());
}

uint32_t ReadLastCheckTime() { return ReadDwordValue(kStampKeyPath, kStampValue).value_or(0); }

}  // namespace browsercleanup
