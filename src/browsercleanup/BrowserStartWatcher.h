#pragma once

// Which process starts are browser starts for the background check: Firefox and Internet Explorer by process name,
// and Chrome by name once a visible top-level window already belongs to a process whose image path names
// "chrome.exe" (the first Chrome process of a cold start does not count; its later children do).

#include <string_view>

#include "crt/WinTypes.h"

namespace Win32::WMI {
class Class;
}  // namespace Win32::WMI

namespace browsercleanup {

class BrowserCleanupHost;

// The watcher's WMI subscription.
inline constexpr char16_t kWatcherNamespace[] = u"ROOT\\CIMV2";
inline constexpr char16_t kProcessStartQuery[] =
    u"SELECT * FROM __InstanceCreationEvent WITHIN 5 WHERE TargetInstance ISA 'Win32_Process'";

// The event callback: the started process's name decides whether the schedule is checked. Throws _com_error when
// the event's process or its name cannot be read.
void OnProcessCreated(BrowserCleanupHost& host, const Win32::WMI::Class& event);

// The whole name equals the browser's process name, ignoring case.
bool IsFirefoxName(std::u16string_view name);
bool IsIExploreName(std::u16string_view name);
bool IsChromeName(std::u16string_view name);

// EnumWindows callback: sets the bool that `found` points to when the window is visible and its process's image
// path contains "chrome.exe" in any case. Windows of processes that cannot be opened do not count. Always goes on.
BOOL FindVisibleChromeWindow(HWND window, LPARAM found);

}  // namespace browsercleanup
