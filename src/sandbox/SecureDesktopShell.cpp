/*
 * Creates, opens and switches Windows desktops, and hands taskbar events to the taskbar's window.
 * The shell holds at most one desktop handle, from the first successful CreateDesktop until
 * ReleaseDesktop or its destruction; SwitchToDesktop does nothing without it. One mutex guards
 * both that handle and the list of recorded steps. StartDesktopThreads and StartBrowser do no more
 * than add to that list, while PostTaskbarEvent both records and posts.
 */
#include "sandbox/SecureDesktopShell.h"

#include <filesystem>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Lock.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "sandbox/Zm5_Taskbar.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/UserDesktops.h"

namespace sandbox {
namespace {

constexpr const char16_t* kDefaultDesktop = u"Default";
constexpr const char16_t* kBrowserPath = u"\\sdmoor\\SandmoorBrowser.exe";

}  // namespace

bool IsSecureDesktopPresent() {
  // Opening by name is the test, so a desktop that exists but refuses access also counts as
  // absent. The handle must be closed, or the test itself would keep the desktop alive.
  const HDESK desktop = OpenDesktopW(kSecureDesktopName, 0, FALSE, MAXIMUM_ALLOWED);
  if (desktop == nullptr) {
    return false;
  }
  CloseDesktop(desktop);
  return true;
}

DWORD GetSandmoorBrowserPath(const std::u16string& programFolder, std::u16string& path) {
  const std::u16string candidate = programFolder + kBrowserPath;
  // Whatever exists under that name passes, even a folder. On failure the caller's path keeps its
  // old value.
  if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return ERROR_FILE_NOT_FOUND;
  }
  path = candidate;
  return ERROR_SUCCESS;
}

SecureDesktopShell& SecureDesktopShell::Instance() {
  static SecureDesktopShell shell;
  return shell;
}

SecureDesktopShell::~SecureDesktopShell() {
  if (desktop_ != nullptr) {
    CloseDesktop(desktop_);
  }
}

bool SecureDesktopShell::DesktopPresent() { return IsSecureDesktopPresent(); }

bool SecureDesktopShell::CreateDesktop() {
  crt::MutexLock guard(mutex_);
  // A repeated call keeps the first handle and still answers true; creating again would overwrite
  // that handle and leak it.
  if (desktop_ == nullptr) {
    desktop_ = CreateDesktopW(kSecureDesktopName, nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  }
  return desktop_ != nullptr;
}

void SecureDesktopShell::SwitchToDesktop() {
  crt::MutexLock guard(mutex_);
  if (desktop_ != nullptr) {
    SwitchDesktop(desktop_);
  }
}

void SecureDesktopShell::SwitchToDefault() {
  // Opened afresh for each switch and closed straight after. No member is touched, so the mutex is
  // not needed.
  const HDESK user = OpenDesktopW(kDefaultDesktop, 0, FALSE, MAXIMUM_ALLOWED);
  if (user != nullptr) {
    SwitchDesktop(user);
    CloseDesktop(user);
  }
}

void SecureDesktopShell::StartDesktopThreads() { Record("RegisterShellWindows"); }

void SecureDesktopShell::SetRequesterEvent(const std::u16string& name) {
  // Asks only for the right to signal; a name that no event bears is passed over.
  const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
  if (event != nullptr) {
    SetEvent(event);
    CloseHandle(event);
  }
}

void SecureDesktopShell::PostTaskbarEvent(WPARAM event, LPARAM value) {
  // Recorded before the taskbar is looked up, so the step is kept even when there is no window to
  // post to.
  Record(crt::FormatA("TaskbarEvent(%u, %u)", static_cast<unsigned>(event), static_cast<unsigned>(value)));
  // Posted, never sent: a pipe worker must not wait for the secure desktop's taskbar thread.
  const HWND bar = Zm5_Taskbar::IsCreated() ? Zm5_Taskbar::GetInstance()->BarWindow() : nullptr;
  if (bar != nullptr) {
    PostMessageW(bar, WM_APP, event, value);
  }
}

bool SecureDesktopShell::MakeTaskbar() { return Zm5_Taskbar::GetInstance()->CreateOnThisThread(); }

void SecureDesktopShell::DestroyTaskbar() {
  if (Zm5_Taskbar::IsCreated()) {
    Zm5_Taskbar::GetInstance()->DestroyOnThisThread();
  }
}

void SecureDesktopShell::StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& text) {
  // An absent text and an empty one leave the same record, such as "StartSandmoorBrowser(1, 1033,
  // )".
  Record(crt::FormatA("StartSandmoorBrowser(%u, %u, ", flags, language) + (text ? crt::Utf16ToUtf8(*text) : "") + ")");
}

void SecureDesktopShell::ReleaseDesktop() {
  crt::MutexLock guard(mutex_);
  if (desktop_ != nullptr) {
    CloseDesktop(desktop_);
    // Null lets a later CreateDesktop make the desktop anew and keeps the destructor from closing
    // the handle twice.
    desktop_ = nullptr;
  }
}

std::vector<std::string> SecureDesktopShell::RecordedSteps() const {
  crt::MutexLock guard(mutex_);
  return steps_;
}

void SecureDesktopShell::ClearRecordedSteps() {
  crt::MutexLock guard(mutex_);
  steps_.clear();
}

void SecureDesktopShell::Record(std::string step) {
  crt::MutexLock guard(mutex_);
  steps_.push_back(std::move(step));
}

}  // namespace sandbox
