/*
 * Answers calls to the engine from stored settings and state rather than from a working engine. A
 * public method builds a text of its arguments for the journal and passes it, with the call's name
 * and a lambda that does the work, to engine_.Call; GetProvider takes the same route through
 * ProviderCall. Settings, state, proxy entries and task runs go through helpers that are called
 * without the store lock held, while code that reaches engine_.settings() or engine_.uiValues()
 * directly takes storeMutex() first. The registered sink, the open task enumerations, the
 * converted scan areas and the sandbox handle counter live in the object itself. Calls with
 * nothing to simulate just report success.
 */
#include "SimulatedCore.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "CallText.h"
#include "DownloadServer.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "NotificationScenario.h"
#include "PropertyMarkers.h"
#include "ProtectionState.h"
#include "ScanTaskRuns.h"
#include "SimulatedEngine.h"
#include "UpdateSessions.h"
#include "crt/ErrorCodes.h"
#include "crt/HexText.h"
#include "crt/Utf.h"
#include "suite/settings/SettingsPassword.h"

namespace enginesim {
namespace {

// The 64-bit parameter lets DWORDs, signed integers, bytes and flags share one decimal form: a
// DWORD of 4294967295 prints in full and not as -1, and a BYTE of 1 prints as "1".
std::string Number(int64_t value) { return std::to_string(value); }

// SetTaskRunning takes a run whose state lies between these two, both included, as still live, so
// the test depends on the live states staying contiguous.
constexpr int32_t kSessionRunning = 1;
constexpr int32_t kSessionSuspended = 3;

// Section of the uiValues() store, where values are kept as hexadecimal text because they are raw
// bytes. UIStrings below holds plain text and is reached through ReadEntry and WriteEntry.
constexpr const char* kUiValuesSection = "UIValues";
// 604800 seconds, the interval reported while the state holds no other.
constexpr int32_t kWeekInSeconds = 7 * 24 * 60 * 60;
constexpr const char* kUiStringsSection = "UIStrings";

}  // namespace

// A null sink is refused and leaves an earlier registration in place; a valid one replaces it. The
// object keeps the bare pointer, so the sink must outlive its registration, which ends with
// Disconnect or with the last EndUse.
DWORD SimulatedCore::RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) {
  // The journal gets the word "sink" instead of the pointer's value, which would differ from run
  // to run.
  const std::string arguments = std::string(sink == nullptr ? "(null)" : "sink") + ", " + std::to_string(reserved1) +
                                ", " + std::to_string(reserved2);
  return engine_.Call("RegisterNotification", arguments, [&]() -> DWORD {
    if (sink == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    sink_ = sink;
    // The sink is stored before the scenario starts, because NotificationSink() may still be null
    // until then and an early notification would have no receiver.
    StartPrefixScenario(engine_);
    return ERROR_SUCCESS;
  });
}

// Drops the sink but leaves the use count of BeginUse and EndUse alone, so the same core can
// register a sink again.
DWORD SimulatedCore::Disconnect() {
  return engine_.Call("Disconnect", "", [&]() -> DWORD {
    sink_ = nullptr;
    return ERROR_SUCCESS;
  });
}

// The window station and the desktop are required; the process id and the command line are
// journaled but not checked, and the lambda keeps none of the four.
DWORD SimulatedCore::RegisterUiSession(LPCWSTR windowStation, LPCWSTR desktop, DWORD processId, LPCWSTR commandLine) {
  return engine_.Call(
      "RegisterUiSession",
      CallText(windowStation) + ", " + CallText(desktop) + ", " + Number(processId) + ", " + CallText(commandLine),
      [&]() -> DWORD { return windowStation == nullptr || desktop == nullptr ? ERROR_INVALID_PARAMETER : 0; });
}

// A call of this shape has no effect to simulate: its lambda changes nothing and reports success,
// so the journal entry is what a test can look for.
DWORD SimulatedCore::NotifyUiStarted(DWORD reserved) {
  return engine_.Call("NotifyUiStarted", Number(reserved), [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::ReportUiLibraryMismatch() {
  return engine_.Call("ReportUiLibraryMismatch", "", [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::NotifyLanguageLoaded() {
  return engine_.Call("NotifyLanguageLoaded", "", [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::ReloadLanguage() {
  return engine_.Call("ReloadLanguage", "", [] { return DWORD{ERROR_SUCCESS}; });
}

// The argument is a flag carried in a DWORD: 0 and 1 succeed, 2 and above are invalid.
DWORD SimulatedCore::HandleDesktopGadget(DWORD installed) {
  return engine_.Call("HandleDesktopGadget", Number(installed),
                      [&]() -> DWORD { return installed > 1 ? ERROR_INVALID_PARAMETER : 0; });
}

// The property calls come in three families that differ in how the setting's address is built:
// UrlText for the program, TaskUrl for a scan task and ProviderUrl for a shield. Reading and
// writing then share CopySetting, ReadIntSetting and WriteSetting, so a change to those helpers
// reaches all three.
DWORD SimulatedCore::GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetPropertyString", CallText(url) + ", " + std::to_string(size),
                      [&] { return CopySetting(engine_, UrlText(url), buffer, size); });
}

DWORD SimulatedCore::SetPropertyString(LPCWSTR url, LPCWSTR value) {
  // Decided before engine_.Call because the argument text is built ahead of the lambda and has to
  // be masked by then. A null value is shown as such, since it reveals nothing.
  const bool password = UrlText(url) == kSettingsPasswordUrl;
  // The journal never carries the settings password.
  const std::string shown = password && value != nullptr ? "***" : CallText(value);
  return engine_.Call("SetPropertyString", CallText(url) + ", " + shown, [&]() -> DWORD {
    if (value == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The password takes its own route and returns here, so it does not reach the ordinary
    // WriteSetting below. The lock is needed because SetSettingsPassword is handed the settings
    // store itself.
    if (password) {
      std::lock_guard lock(engine_.storeMutex());
      return suite::settings::SetSettingsPassword(engine_.settings(), value);
    }
    return WriteSetting(engine_, UrlText(url), CallText(value));
  });
}

DWORD SimulatedCore::GetPropertyInt(LPCWSTR url, int32_t* value) {
  return engine_.Call("GetPropertyInt", CallText(url), [&] { return ReadIntSetting(engine_, UrlText(url), value); });
}

// Numbers are stored as decimal text through the same writer as strings, so -5 is written as "-5".
DWORD SimulatedCore::SetPropertyInt(LPCWSTR url, int32_t value) {
  return engine_.Call("SetPropertyInt", CallText(url) + ", " + std::to_string(value),
                      [&] { return WriteSetting(engine_, UrlText(url), std::to_string(value)); });
}

DWORD SimulatedCore::GetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetTaskPropertyString", CallText(taskGuid) + ", " + CallText(url) + ", " + std::to_string(size),
                      [&] { return CopySetting(engine_, TaskUrl(taskGuid, url), buffer, size); });
}

// Null is checked here for the value alone; the task and the URL go to TaskUrl as they came.
DWORD SimulatedCore::SetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPCWSTR value) {
  return engine_.Call("SetTaskPropertyString", CallText(taskGuid) + ", " + CallText(url) + ", " + CallText(value),
                      [&]() -> DWORD {
                        if (value == nullptr) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        return WriteSetting(engine_, TaskUrl(taskGuid, url), CallText(value));
                      });
}

DWORD SimulatedCore::GetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t* value) {
  return engine_.Call("GetTaskPropertyInt", CallText(taskGuid) + ", " + CallText(url),
                      [&] { return ReadIntSetting(engine_, TaskUrl(taskGuid, url), value); });
}

DWORD SimulatedCore::SetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t value) {
  return engine_.Call("SetTaskPropertyInt", CallText(taskGuid) + ", " + CallText(url) + ", " + std::to_string(value),
                      [&] { return WriteSetting(engine_, TaskUrl(taskGuid, url), std::to_string(value)); });
}

DWORD SimulatedCore::GetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetProviderPropertyString",
                      CallText(provider) + ", " + CallText(url) + ", " + std::to_string(size),
                      [&] { return CopySetting(engine_, ProviderUrl(provider, url), buffer, size); });
}

// As with a task's string, the null check covers the value, while the provider and the URL are
// left to ProviderUrl.
DWORD SimulatedCore::SetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPCWSTR value) {
  return engine_.Call("SetProviderPropertyString", CallText(provider) + ", " + CallText(url) + ", " + CallText(value),
                      [&]() -> DWORD {
                        if (value == nullptr) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        return WriteSetting(engine_, ProviderUrl(provider, url), CallText(value));
                      });
}

DWORD SimulatedCore::GetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t* value) {
  return engine_.Call("GetProviderPropertyInt", CallText(provider) + ", " + CallText(url),
                      [&] { return ReadIntSetting(engine_, ProviderUrl(provider, url), value); });
}

DWORD SimulatedCore::SetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t value) {
  return engine_.Call("SetProviderPropertyInt",
                      CallText(provider) + ", " + CallText(url) + ", " + std::to_string(value),
                      [&] { return WriteSetting(engine_, ProviderUrl(provider, url), std::to_string(value)); });
}

// Collects the state's words first and then lays them into the caller's byte record at their fixed
// offsets. Nothing here clears the record beforehand.
DWORD SimulatedCore::GetStatus(BYTE* record, DWORD size) {
  return engine_.Call("GetStatus", std::to_string(size), [&]() -> DWORD {
    // The size is a lower bound: a larger buffer is accepted, a smaller one is refused before
    // anything is written.
    if (record == nullptr || size < kStatusRecordSize) {
      return ERROR_INVALID_PARAMETER;
    }
    // The stopped bit is combined with the stored flags, so either source can set it. WithShields
    // then gets both the flags and the overall state, and the record must be filled from its
    // result, not from the stored values.
    const ProtectionState protection =
        WithShields(engine_, {(StateValue(engine_, kStateServiceStopped, 0) != 0 ? kStatusServiceStopped : 0) |
                                  static_cast<DWORD>(StateValue(engine_, kStateStatusFlags, 0)),
                              static_cast<DWORD>(StateValue(engine_, kStateOverall, 0))});
    // Holds the whole flag word, of which the stopped bit is one part.
    const DWORD stopped = protection.flags;
    const auto secondFlags = static_cast<DWORD>(StateValue(engine_, kStateStatusSecondFlags, 0));
    const auto updateFlags = static_cast<DWORD>(StateValue(engine_, kStateStatusUpdateFlags, 0));
    const auto version = static_cast<DWORD>(StateValue(engine_, kStateVersionWord, 0));
    const DWORD overall = protection.overall;
    // Defaults to 1, unlike the other words, so a store without this entry reports the state as
    // known.
    const auto known = static_cast<DWORD>(StateValue(engine_, kStateKnown, 1));
    // The overall state sits at offset 0. The words are copied with memcpy because a BYTE buffer
    // promises no alignment for a DWORD.
    std::memcpy(record, &overall, sizeof(overall));
    std::memcpy(record + kStatusStateKnownOffset, &known, sizeof(known));
    std::memcpy(record + kStatusWordOffset, &stopped, sizeof(stopped));
    std::memcpy(record + kStatusSecondFlagsOffset, &secondFlags, sizeof(secondFlags));
    std::memcpy(record + kStatusUpdateFlagsOffset, &updateFlags, sizeof(updateFlags));
    std::memcpy(record + kStatusVersionOffset, &version, sizeof(version));
    FillVersionFacts(engine_, record);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::GetStateChangeTick() {
  return engine_.Call("GetStateChangeTick", "",
                      [&] { return static_cast<DWORD>(StateValue(engine_, kStateChangeTick, 0)); });
}

// Passes the stored number through unchanged, so a stored 2 comes back as 2; IsProgramUpToDate and
// IsBootTimeScanScheduled reduce theirs to 0 or 1.
DWORD SimulatedCore::IsSilentMode() {
  return engine_.Call("IsSilentMode", "", [&] { return static_cast<DWORD>(StateValue(engine_, kStateSilentMode, 0)); });
}

// The flag must be 0 or 1; the tick is journaled without a check.
DWORD SimulatedCore::ReportUserInput(DWORD lastInputTick, BYTE fullscreen) {
  return engine_.Call("ReportUserInput", Number(lastInputTick) + ", " + Number(fullscreen),
                      [&]() -> DWORD { return fullscreen > 1 ? ERROR_INVALID_PARAMETER : 0; });
}

// Opens no batch: the property setters in this class do not look at whether an update was begun,
// so their writes do not wait for EndPropertyUpdate.
DWORD SimulatedCore::BeginPropertyUpdate(LONG store) {
  return engine_.Call("BeginPropertyUpdate", Number(store), [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::EndPropertyUpdate() {
  return engine_.Call("EndPropertyUpdate", "", [] { return DWORD{ERROR_SUCCESS}; });
}

// A component exists when the components section has an entry under its name, and the entry's text
// is the extra number. An entry "3" answers 1 with extra 3, and text that is no number still
// answers 1, with extra 0. When the answer is 0, extra is left untouched.
BOOL SimulatedCore::GetComponentState(LPCWSTR component, int32_t* extra) {
  return static_cast<BOOL>(engine_.Call("GetComponentState", CallText(component), [&]() -> DWORD {
    std::string text;
    if (component == nullptr || ReadEntry(engine_, kComponentsSection, CallText(component), text) != ERROR_SUCCESS) {
      return 0;
    }
    if (extra != nullptr) {
      *extra = ParseDecimal(text).value_or(0);
    }
    return 1;
  }));
}

BOOL SimulatedCore::IsProgramUpToDate(DWORD reserved) {
  return static_cast<BOOL>(engine_.Call("IsProgramUpToDate", Number(reserved), [&]() -> DWORD {
    return StateValue(engine_, kStateUpToDate, 0) != 0 ? 1 : 0;
  }));
}

// The answer runs against the BOOL type: a plain truth test on it succeeds when no password is
// set. CheckPassword uses the usual sense, with 1 for a match.
BOOL SimulatedCore::IsPasswordSet() {
  return static_cast<BOOL>(engine_.Call("IsPasswordSet", "", [&]() -> DWORD {
    std::lock_guard lock(engine_.storeMutex());
    // 0 answers "set", as the engine's callers read it.
    return suite::settings::IsSettingsPasswordSet(engine_.settings()) ? 0 : 1;
  }));
}

BOOL SimulatedCore::CheckPassword(LPCWSTR password) {
  // The journal never carries the text.
  return static_cast<BOOL>(engine_.Call("CheckPassword", "***", [&]() -> DWORD {
    // Null matches nothing, even while no password is set.
    if (password == nullptr) {
      return 0;
    }
    std::lock_guard lock(engine_.storeMutex());
    return suite::settings::MatchesSettingsPassword(engine_.settings(), password) ? 1 : 0;
  }));
}

DWORD SimulatedCore::GetDustRangerDefaultScanInterval() {
  return engine_.Call("GetDustRangerDefaultScanInterval", "", [&] {
    return static_cast<DWORD>(StateValue(engine_, kStateDustRangerInterval, kWeekInSeconds));
  });
}

// Any nonzero argument is stored as "1", the entry IsBootTimeScanScheduled reads back; switching
// off writes "0" instead of removing the entry.
DWORD SimulatedCore::ScheduleBootTimeScan(BOOL on) {
  return engine_.Call("ScheduleBootTimeScan", Number(on),
                      [&] { return WriteEntry(engine_, kStateSection, kStateBootTimeScan, on != 0 ? "1" : "0"); });
}

BOOL SimulatedCore::IsBootTimeScanScheduled() {
  return static_cast<BOOL>(engine_.Call("IsBootTimeScanScheduled", "", [&]() -> DWORD {
    return StateValue(engine_, kStateBootTimeScan, 0) != 0 ? 1 : 0;
  }));
}

// The three number outputs are required, while the text buffers are left to CopyText to judge. The
// journal gets the buffer sizes alone, so the stored password does not appear in its arguments.
DWORD SimulatedCore::GetProxySettings(DWORD* mode, DWORD* authentication, DWORD* port, LPWSTR address,
                                      DWORD addressSize, LPWSTR user, DWORD userSize, LPWSTR password,
                                      DWORD passwordSize) {
  const std::string sizes = Number(addressSize) + ", " + Number(userSize) + ", " + Number(passwordSize);
  return engine_.Call("GetProxySettings", sizes, [&]() -> DWORD {
    if (mode == nullptr || authentication == nullptr || port == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The three arrays run in parallel: index 0 is the address, 1 the user, 2 the password. A new
    // text needs a place in each, and the loop's bound raised.
    const std::string texts[] = {ProxyEntry("Address"), ProxyEntry("User"), ProxyEntry("Password")};
    const LPWSTR buffers[] = {address, user, password};
    const DWORD bufferSizes[] = {addressSize, userSize, passwordSize};
    for (size_t i = 0; i < 3; ++i) {
      // The first text that cannot be copied ends the call. Because the numbers are written after
      // the loop, mode, authentication and port are then untouched, while buffers before the
      // failing one are already filled.
      if (const DWORD status = CopyText(texts[i], buffers[i], bufferSizes[i])) {
        return status;
      }
    }
    *mode = static_cast<DWORD>(ParseDecimal(ProxyEntry("Mode")).value_or(0));
    *authentication = static_cast<DWORD>(ParseDecimal(ProxyEntry("Authentication")).value_or(0));
    *port = static_cast<DWORD>(ParseDecimal(ProxyEntry("Port")).value_or(0));
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::SetProxySettings(DWORD mode, DWORD authentication, DWORD port, LPCWSTR address, LPCWSTR user,
                                      LPCWSTR password) {
  // The journal never carries the proxy password.
  const std::string arguments = Number(mode) + ", " + Number(authentication) + ", " + Number(port) + ", " +
                                CallText(address) + ", " + CallText(user) + ", " +
                                (password != nullptr ? "***" : "(null)");
  return engine_.Call("SetProxySettings", arguments, [&]() -> DWORD {
    // Null is refused for all three texts, so a caller clears one by passing an empty string.
    if (address == nullptr || user == nullptr || password == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The keys must match those GetProxySettings asks ProxyEntry for; the numbers are stored as
    // decimal text and parsed again there.
    const std::pair<const char*, std::string> entries[] = {
        {"Mode", Number(mode)},   {"Authentication", Number(authentication)},
        {"Port", Number(port)},   {"Address", CallText(address)},
        {"User", CallText(user)}, {"Password", CallText(password)}};
    for (const auto& [key, value] : entries) {
      // Entries are written one by one in the order above. The first failure is returned and the
      // entries before it stay written.
      if (const DWORD status = WriteEntry(engine_, kProxySection, key, value)) {
        return status;
      }
    }
    return ERROR_SUCCESS;
  });
}

// A missing entry and an empty one look alike to the caller. For a number that means 0: with no
// "Mode" stored, ParseDecimal gets an empty text and value_or supplies 0.
std::string SimulatedCore::ProxyEntry(const char* key) {
  std::string value;
  return ReadEntry(engine_, kProxySection, key, value) == ERROR_SUCCESS ? value : std::string();
}

IZemroProvider* SimulatedCore::GetProvider(LPCWSTR name) { return ProviderCall("GetProvider", CallText(name), name); }

DWORD SimulatedCore::PlaySound(DWORD sound) {
  return engine_.Call("PlaySound", Number(sound), [] { return DWORD{ERROR_SUCCESS}; });
}

BOOL SimulatedCore::IsSoundInstalled() {
  return static_cast<BOOL>(engine_.Call(
      "IsSoundInstalled", "", [&]() -> DWORD { return StateValue(engine_, kStateSoundInstalled, 0) != 0 ? 1 : 0; }));
}

// Writes "0" over the entry, which IsSoundInstalled then reads as not installed.
DWORD SimulatedCore::DeleteSoundPack() {
  return engine_.Call("DeleteSoundPack", "",
                      [&] { return WriteEntry(engine_, kStateSection, kStateSoundInstalled, "0"); });
}

DWORD SimulatedCore::GetSandboxSize(DWORD reserved, DWORD* size) {
  return engine_.Call("GetSandboxSize", Number(reserved), [&]() -> DWORD {
    if (size == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *size = static_cast<DWORD>(StateValue(engine_, kStateSandboxSize, 0));
    return ERROR_SUCCESS;
  });
}

// The download's result is given twice, as the return value and in *status. With a null argument
// the call ends before *status is written, so there the return value alone counts.
DWORD SimulatedCore::DownloadFile(LPCWSTR url, LPCWSTR file, DWORD* status) {
  return engine_.Call("DownloadFile", CallText(url) + ", " + CallText(file), [&]() -> DWORD {
    if (url == nullptr || file == nullptr || status == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *status = ServeDownload(url, file);
    return *status;
  });
}

// Checks that there is a URL and that the mode is 0 or 1; the lambda starts no browser.
DWORD SimulatedCore::LaunchChrome(DWORD mode, LPCWSTR url) {
  return engine_.Call("LaunchChrome", Number(mode) + ", " + CallText(url),
                      [&]() -> DWORD { return url == nullptr || mode > 1 ? ERROR_INVALID_PARAMETER : 0; });
}

DWORD SimulatedCore::UpdateGoogleDriveOffer(DWORD reserved) {
  return engine_.Call("UpdateGoogleDriveOffer", Number(reserved), [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::UpdateDropboxOffer(DWORD reserved) {
  return engine_.Call("UpdateDropboxOffer", Number(reserved), [] { return DWORD{ERROR_SUCCESS}; });
}

// The flags go into the journal and do not affect the start; StopTask treats its flags the same
// way.
DWORD SimulatedCore::StartTask(LPCWSTR taskGuid, DWORD flags) {
  return engine_.Call("StartTask", CallText(taskGuid) + ", " + Number(flags),
                      [&] { return SetTaskRunning(taskGuid, true); });
}

DWORD SimulatedCore::StopTask(LPCWSTR taskGuid, DWORD flags) {
  return engine_.Call("StopTask", CallText(taskGuid) + ", " + Number(flags),
                      [&] { return SetTaskRunning(taskGuid, false); });
}

// Opens an enumeration over the list of tasks as it is now and returns its first entry. *find is
// set before that entry is fetched, so a caller that gets an error for an empty list or a short
// buffer still has a handle to end with FindTaskClose.
DWORD SimulatedCore::FindFirstTask(HANDLE* find, LPWSTR taskGuid, DWORD size) {
  return engine_.Call("FindFirstTask", Number(size), [&]() -> DWORD {
    if (find == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *find = taskEnumerations_.Open(ScanTaskGuids(engine_));
    std::string guid;
    const DWORD status = taskEnumerations_.Next(*find, guid);
    return status != ERROR_SUCCESS ? status : CopyText(guid, taskGuid, size);
  });
}

// Continues the enumeration FindFirstTask opened. Next's own status ends the caller's loop and is
// passed on before the buffer is touched.
DWORD SimulatedCore::FindNextTask(HANDLE find, LPWSTR taskGuid, DWORD size) {
  return engine_.Call("FindNextTask", Number(reinterpret_cast<uintptr_t>(find)) + ", " + Number(size), [&]() -> DWORD {
    std::string guid;
    const DWORD status = taskEnumerations_.Next(find, guid);
    return status != ERROR_SUCCESS ? status : CopyText(guid, taskGuid, size);
  });
}

DWORD SimulatedCore::FindTaskClose(HANDLE find) {
  return engine_.Call("FindTaskClose", Number(reinterpret_cast<uintptr_t>(find)),
                      [&] { return taskEnumerations_.Close(find); });
}

// One entry point with two opposite jobs: mode 2 converts the paths into a text handed out through
// result, and mode 1 gives such a text back and ignores the paths. Both go through scanAreaTexts_,
// which counts the texts still out for UnreleasedAreaTexts.
DWORD SimulatedCore::ConvertScanAreas(LPCWSTR paths, LPWSTR* result, DWORD mode) {
  return engine_.Call("ConvertScanAreas", CallText(paths) + ", " + Number(mode), [&]() -> DWORD {
    switch (mode) {
      case 1:
        return scanAreaTexts_.Release(result);
      case 2:
        return scanAreaTexts_.Convert(paths, result);
      default:
        return ERROR_INVALID_PARAMETER;
    }
  });
}

// A store that names no edition answers 1. The value travels through engine_.Call as a DWORD and
// is cast back to the signed type here.
int32_t SimulatedCore::GetEdition() {
  return static_cast<int32_t>(
      engine_.Call("GetEdition", "", [&] { return static_cast<DWORD>(StateValue(engine_, kStateEdition, 1)); }));
}

// Reads a value of known size: the caller's size must equal the stored one exactly. If two bytes
// are stored, size 2 succeeds, size 1 gives ERROR_INSUFFICIENT_BUFFER and size 4 gives
// ERROR_INVALID_DATA. The buffer is written on success alone.
DWORD SimulatedCore::GetUIValue(LPCWSTR name, void* buffer, DWORD size) {
  return engine_.Call("GetUIValue", CallText(name) + ", " + std::to_string(size), [&]() -> DWORD {
    if (name == nullptr || (buffer == nullptr && size != 0)) {
      return ERROR_INVALID_PARAMETER;
    }
    std::optional<std::string> hex;
    {
      // The lock covers the lookup only; the text is copied into hex, so decoding and copying run
      // without holding up other users of the store.
      std::lock_guard lock(engine_.storeMutex());
      hex = engine_.uiValues().Get(kUiValuesSection, CallText(name));
    }
    if (!hex) {
      return ERROR_FILE_NOT_FOUND;
    }
    const std::optional<std::string> bytes = crt::FromHex(*hex);
    // The entry exists but is not valid hexadecimal text, which is told apart from a missing one.
    if (!bytes) {
      return ERROR_INVALID_DATA;
    }
    if (bytes->size() > size) {
      return ERROR_INSUFFICIENT_BUFFER;
    }
    if (bytes->size() < size) {
      return ERROR_INVALID_DATA;
    }
    std::memcpy(buffer, bytes->data(), bytes->size());
    return ERROR_SUCCESS;
  });
}

// Counterpart of GetUIValue: the bytes are stored as hexadecimal text, two digits per byte, so
// zero bytes inside the data survive. Null data is allowed with size 0, which stores an empty
// value.
DWORD SimulatedCore::SetUIValue(LPCWSTR name, const void* data, DWORD size) {
  return engine_.Call("SetUIValue", CallText(name) + ", " + std::to_string(size), [&]() -> DWORD {
    if (name == nullptr || (data == nullptr && size != 0)) {
      return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard lock(engine_.storeMutex());
    return engine_.uiValues().Set(kUiValuesSection, CallText(name),
                                  crt::ToHex(std::string_view(static_cast<const char*>(data), size)));
  });
}

// Unlike GetUIValue this does not need the buffer to match the text's length; CopyText decides
// whether it fits.
DWORD SimulatedCore::GetUIString(LPCWSTR name, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetUIString", CallText(name) + ", " + Number(size), [&]() -> DWORD {
    if (name == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string value;
    const DWORD status = ReadEntry(engine_, kUiStringsSection, CallText(name), value);
    return status != ERROR_SUCCESS ? status : CopyText(value, buffer, size);
  });
}

// An empty text is accepted and stored; null is refused, so it cannot be used to remove an entry.
DWORD SimulatedCore::SetUIString(LPCWSTR name, LPCWSTR text) {
  return engine_.Call("SetUIString", CallText(name) + ", " + CallText(text), [&]() -> DWORD {
    if (name == nullptr || text == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return WriteEntry(engine_, kUiStringsSection, CallText(name), CallText(text));
  });
}

// Shared by StartTask and StopTask, which call it inside their own journaled call, so it makes no
// journal entry itself. The task must be in the store's list whether it is started or stopped.
DWORD SimulatedCore::SetTaskRunning(LPCWSTR taskGuid, bool running) {
  if (taskGuid == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::string guid = CallText(taskGuid);
  const std::vector<std::string> tasks = ScanTaskGuids(engine_);
  // The comparison is exact, so a GUID in other letter case than the stored one is not found.
  if (std::find(tasks.begin(), tasks.end(), guid) == tasks.end()) {
    return ERROR_FILE_NOT_FOUND;
  }
  // Stopping does not look at the run's state: a known task that is not running gets the same "0"
  // written and the result of that write.
  if (!running) {
    return WriteEntry(engine_, kRunningTasksSection, guid, "0");
  }
  // A run its timeline has ended (complete or canceled) may start again.
  const std::optional<ScanTaskRun> run = ReadScanTaskRun(engine_, guid);
  // States 1, 2 and 3 refuse a second start with ERROR_ALREADY_EXISTS; a task with no run yet, or
  // one whose state lies outside that range, goes on to a new run.
  if (run && run->state >= kSessionRunning && run->state <= kSessionSuspended) {
    return ERROR_ALREADY_EXISTS;
  }
  return StartScanTaskRun(engine_, guid);
}

DWORD SimulatedCore::DisconnectTunnelix() {
  return engine_.Call("DisconnectTunnelix", "", [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::UnmountSandboxStorage(DWORD reserved) {
  return engine_.Call("UnmountSandboxStorage", std::to_string(reserved), [] { return DWORD{ERROR_SUCCESS}; });
}

// Handles are plain numbers from a counter, starting at 1, with no object behind them. Counting
// before the cast keeps the first handle from being null, which CloseSandboxConfig rejects.
DWORD SimulatedCore::OpenSandboxConfig(HANDLE* config) {
  return engine_.Call("OpenSandboxConfig", "", [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The default of 0 means the sandbox counts as not loaded until the state says otherwise.
    if (StateValue(engine_, kStateSandboxLoaded, 0) == 0) {
      return ERROR_SERVICE_NOT_ACTIVE;
    }
    *config = reinterpret_cast<HANDLE>(++sandboxConfigs_);
    return ERROR_SUCCESS;
  });
}

// Since nothing is kept per handle, there is nothing to release: any non-null handle succeeds,
// including one closed before.
DWORD SimulatedCore::CloseSandboxConfig(HANDLE config) {
  return engine_.Call("CloseSandboxConfig", Number(reinterpret_cast<uintptr_t>(config)),
                      [&] { return config != nullptr ? DWORD{ERROR_SUCCESS} : DWORD{ERROR_INVALID_HANDLE}; });
}

// Both outputs are checked before either is written, so a refused call changes neither.
DWORD SimulatedCore::GetSandboxDeleteState(DWORD reserved, int32_t* deleteContents, int32_t* browsersDeletePending) {
  return engine_.Call("GetSandboxDeleteState", std::to_string(reserved), [&]() -> DWORD {
    if (deleteContents == nullptr || browsersDeletePending == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *deleteContents = StateValue(engine_, kStateSandboxDeleteContents, 0);
    *browsersDeletePending = StateValue(engine_, kStateSandboxBrowsersDeletePending, 0);
    return ERROR_SUCCESS;
  });
}

// Reports success without setting the clock, so running it leaves the host's time alone.
DWORD SimulatedCore::FixSystemTime() {
  return engine_.Call("FixSystemTime", "", [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::CreateSkipfastHdd() {
  return engine_.Call("CreateSkipfastHdd", "", [] { return DWORD{ERROR_SUCCESS}; });
}

// Applies nothing and reports success; it does not read the interval that
// GetDustRangerDefaultScanInterval answers.
DWORD SimulatedCore::ApplyDustRangerSchedule() {
  return engine_.Call("ApplyDustRangerSchedule", "", [] { return DWORD{ERROR_SUCCESS}; });
}

}  // namespace enginesim
