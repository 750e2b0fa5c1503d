#pragma once

// Desktops of the one window station: "Default" always exists; another exists from its creation until its last
// handle is closed or a thread is attached to it. One desktop receives the input; a switch changes which, and
// nothing on screen. Desktop handles answer GetUserObjectInformationW's UOI_NAME. A thread runs on "Default" until
// SetThreadDesktop attaches it elsewhere; the windows it makes belong to its desktop, and FindWindowW and
// EnumWindows of a thread see the top-level windows of its own desktop only.

#include <string>

#include "crt/WinTypes.h"
#include "win32/Event.h"
#include "win32/ProcessSettings.h"

inline constexpr DWORD DESKTOP_READOBJECTS = 0x0001;
inline constexpr DWORD DESKTOP_SWITCHDESKTOP = 0x0100;
inline constexpr DWORD MAXIMUM_ALLOWED = 0x02000000;

// Opens the desktop of that name, making it when it does not exist.
HDESK CreateDesktopW(LPCWSTR name, LPCWSTR device, void* mode, DWORD flags, DWORD access,
                     LPSECURITY_ATTRIBUTES attributes);
// Null with ERROR_FILE_NOT_FOUND when no desktop has that name (case ignored).
HDESK OpenDesktopW(LPCWSTR name, DWORD flags, BOOL inherit, DWORD access);
HDESK OpenInputDesktop(DWORD flags, BOOL inherit, DWORD access);
// Makes the handle's desktop the input desktop.
BOOL SwitchDesktop(HDESK desktop);
// ERROR_BUSY while a thread is attached with the handle.
BOOL CloseDesktop(HDESK desktop);
// Attaches the calling thread to the handle's desktop; ERROR_INVALID_HANDLE for another handle.
BOOL SetThreadDesktop(HDESK desktop);

namespace win32 {

// The name of the desktop that receives the input now.
std::u16string InputDesktopName();
// The name behind a desktop handle; false for another handle.
bool DesktopHandleName(HANDLE handle, std::u16string& name);
// Back to "Default" alone as the input desktop; open handles of other desktops keep them.
void ResetInputDesktop();
// The desktop the calling thread runs on.
std::u16string ThreadDesktopName();
// Whether two desktop names name one desktop (case ignored).
bool SameDesktop(std::u16string_view one, std::u16string_view other);
// The handle the thread was attached with; null for a thread on "Default" by birth.
HDESK AttachedThreadDesktop(DWORD threadId);

}  // namespace win32
