/*
 * Turns a WMI process-creation event into a schedule check when the new process is a browser. The
 * handler reads the process name and compares it, ignoring case, with three browser names. A
 * Firefox or Internet Explorer name is enough, while a Chrome name also needs a pass over the
 * top-level windows that finds a visible one of a Chrome process.
 */
#include "browsercleanup/BrowserStartWatcher.h"

#include <string>

#include "browsercleanup/BackgroundCheck.h"
#include "browsercleanup/wmi/Class.h"
#include "browsercleanup/wmi/ComCheck.h"
#include "com/Variant.h"
#include "crt/StringMapping.h"
#include "shell/ProcessQueries.h"
#include "win32/KernelObject.h"
#include "win32/Window.h"

namespace browsercleanup {
namespace {

constexpr DWORD kImagePathCapacity = 260;

std::u16string MapCase(std::u16string_view text, DWORD flags) {
  std::u16string mapped(text.size(), u'\0');
  if (!text.empty()) {
    // Both lengths are explicit, so no terminator is written; empty text is skipped because
    // LCMapStringW rejects a source length of 0.
    LCMapStringW(LOCALE_USER_DEFAULT, flags, text.data(), static_cast<int>(text.size()), mapped.data(),
                 static_cast<int>(mapped.size()));
  }
  return mapped;
}

bool EqualsIgnoringCase(std::u16string_view name, std::u16string_view expected) {
  return name.size() == expected.size() && MapCase(name, LCMAP_UPPERCASE) == MapCase(expected, LCMAP_UPPERCASE);
}

std::u16string ProcessName(const Win32::WMI::Class& event) {
  const Win32::WMI::Class process = event.GetObject(u"TargetInstance");
  const com::Variant name = process.Get(u"Name");
  com::Variant text;
  // Converting to a BSTR first makes reading bstrVal valid whatever type the property had; a
  // failed conversion throws.
  Win32::WMI::ThrowIfFailed(VariantChangeType(text.Get(), name.Get(), 0, VT_BSTR));
  return std::u16string(com::BstrView(text->bstrVal));
}

bool IsChromeWindowVisible() {
  bool found = false;
  EnumWindows(&FindVisibleChromeWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

void OnProcessCreated(BrowserCleanupHost& host, const Win32::WMI::Class& event) {
  const std::u16string name = ProcessName(event);
  if (IsFirefoxName(name) || IsIExploreName(name)) {
    CheckSchedule(host);
  } else if (IsChromeName(name) && IsChromeWindowVisible()) {
    CheckSchedule(host);
  }
}

bool IsFirefoxName(std::u16string_view name) { return EqualsIgnoringCase(name, u"firefox.exe"); }

bool IsIExploreName(std::u16string_view name) { return EqualsIgnoringCase(name, u"iexplore.exe"); }

bool IsChromeName(std::u16string_view name) { return EqualsIgnoringCase(name, u"chrome.exe"); }

BOOL FindVisibleChromeWindow(HWND window, LPARAM found) {
  if (!IsWindowVisible(window)) {
    return TRUE;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) {
    return TRUE;
  }
  char16_t path[kImagePathCapacity] = {};
  // On failure the length is 0, so the searched view is empty and the window does not match.
  const DWORD length = GetModuleFileNameExW(process, nullptr, path, kImagePathCapacity);
  CloseHandle(process);
  if (MapCase(std::u16string_view(path, length), LCMAP_LOWERCASE).find(u"chrome.exe") != std::u16string::npos) {
    *reinterpret_cast<bool*>(found) = true;
  }
  // The flag is never set back to false here, so later windows cannot undo a match.
  return TRUE;
}

}  // namespace browsercleanup
