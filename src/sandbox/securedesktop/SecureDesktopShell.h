#pragma once

// The one owner of the safe-browsing desktop "snx_sdesktop_def", a member of the application: it makes the desktop
// with its shell thread, switches the input between it and "default" (with the gamma fade and the clipboard
// policy of the sandbox driver), runs functions on threads attached to it, starts the safe browser and other
// programs there, closes the browser, and writes the messages of the secure desktop's pipe. It is what the pipe's
// server acts on. Its shell thread runs the desktop's own shell (ShellEmulation).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "sandbox/securedesktop/ShellEmulation.h"
#include "sandbox/securedesktop/tray/SecureDesktopPipeMessage.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"
#include "win32/ProcessSettings.h"

namespace sandbox {

inline constexpr const char16_t* kSecureDesktopName = u"snx_sdesktop_def";
inline constexpr const char16_t* kBrowserWindowClass = u"Chrome_WidgetWin_0";

class SecureDesktopShell;
struct DesktopThreadBlock;

using DesktopThreadFunction = DWORD (*)(DesktopThreadBlock* block);

// What a desktop thread's function receives; its result is the thread's exit code.
struct DesktopThreadBlock {
  SecureDesktopShell* shell = nullptr;
  DesktopThreadFunction function = nullptr;
  void* data = nullptr;
  DWORD result = 0;
};

class SecureDesktopShell final : public notify::SecureDesktopHost {
 public:
  // Opens the sandbox driver; without it the driver's requests open the device each time.
  SecureDesktopShell();
  // Ends the shell thread and waits for it, then lets go of the desktops and the driver.
  ~SecureDesktopShell() override;
  SecureDesktopShell(const SecureDesktopShell&) = delete;
  SecureDesktopShell& operator=(const SecureDesktopShell&) = delete;

  // Makes the desktop and starts its shell thread; the error of either, or of a shell thread that ended before
  // it signalled.
  DWORD CreateSecureDesktop();
  static bool IsSecureDesktopPresent();
  // Saves the work area, opens "default" for the way back, leaves room for the taskbar and switches with the fade;
  // 0 or the error. Without a handle of the desktop (after a close) it opens the desktop by name first.
  DWORD SwitchToSecureDesktop();
  // Applies the clipboard policy and switches back with the fade; on success lets go of "default" and puts the saved
  // work area back. 0 or the error.
  DWORD SwitchToDefaultDesktop();
  // The switch's result (nonzero on success), with the fade where the driver and the screen's ramp allow it.
  BOOL SwitchDesktopWithFade(HDESK desktop);
  // Runs `function` on a new thread attached to the secure desktop. Waiting, answers the thread's exit code (the
  // function's result, or the error that kept the thread from the desktop) and sets `threadId` to 0; otherwise
  // answers 0 and hands the thread's handle back in `thread` when asked. The error when the thread cannot start.
  DWORD RunThread(DesktopThreadFunction function, void* data, bool wait, HANDLE* thread, DWORD* threadId);
  // Starts the safe browser on the secure desktop: 183 when no URL is given and a browser window is on the calling
  // thread's desktop, the error of GetSandmoorBrowserPath, 5 for a URL that could pass switches, else nonzero when
  // the browser started and 0 when it did not.
  DWORD StartSandmoorBrowser(uint32_t flags, WORD languageId, std::optional<std::u16string> url);
  // The browser under the installation's "ProgramFolder": the registry's error (the path then empty) or the file
  // probe's (the path filled), else 0.
  static DWORD GetSandmoorBrowserPath(std::u16string& path);
  // Starts the program without arguments on the secure desktop; nonzero when it started.
  BOOL RunProgram(const std::u16string& path);
  // A thread function: asks the browser on the calling thread's desktop to close. Always 0.
  static DWORD CloseBrowser(DesktopThreadBlock* block);
  // Hands the message to the pipe's server; gives up after 5000 ms without one (a line in the UI log). Always 0.
  static DWORD WritePipeMessage(const notify::PipeMessage& message);
  // The icon of `size` pixels of what an icon text names, the caller's to destroy; null when there is none. The
  // text may hold environment variables, and a text that names no file may be a file, a comma and an icon index
  // ("C:\Tools\pack.dll,3"). The shell's icon extractor gives a file's icon; where it gives none, the icon at the
  // location it named, and at last the shell's first icon.
  static HICON ExtractFileIcon(const std::u16string& text, int size);
  // One icon of `size` pixels from the file's icons through user32; null when user32 lacks the function or the file
  // has no such icon.
  static HICON PrivateExtractIcon(const std::u16string& file, int index, int size);
  // Thread functions: the desktop's shell (data: the event it sets once its windows are made) and the shell-hook
  // registration, run waiting after the first switch in.
  static DWORD ShellThread(DesktopThreadBlock* block);
  static DWORD RegisterShellHooks(DesktopThreadBlock* block);
  void LoadShellServiceObjects() { shellEmulation_.LoadShellServiceObjects(); }
  const ShellEmulation& Shell() const { return shellEmulation_; }

  HANDLE DriverHandle() const { return driver_; }
  // The shell's handle of the desktop, which desktop threads attach with; null when none is held.
  HDESK DesktopHandle() const;
  // Ends the shell thread and lets go of the desktop, which goes once nobody else holds it: a fresh start for
  // whoever drives the shell from outside.
  void ReleaseDesktop();
  // Closes the shell's handle of the desktop and forgets it when the close succeeded; the shell thread goes on.
  void CloseDesktopHandle();

  bool DesktopPresent() override { return IsSecureDesktopPresent(); }
  bool CreateDesktop() override { return CreateSecureDesktop() == 0; }
  void SwitchToDesktop() override { SwitchToSecureDesktop(); }
  void SwitchToDefault() override { SwitchToDefaultDesktop(); }
  void StartDesktopThreads() override;
  void SetRequesterEvent(const std::u16string& name) override;
  void PostTaskbarEvent(WPARAM event, LPARAM value) override;
  // The browser start on a desktop thread, waited for.
  void StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& startText) override;
  bool MakeTaskbar() override;
  void DestroyTaskbar() override;

  // The taskbar events posted, oldest first ("TaskbarEvent(18, 65568)").
  std::vector<std::string> RecordedSteps() const;
  void ClearRecordedSteps();

 private:
  void Record(std::string step);
  // The handle of the desktop, opened by name when the shell holds none; null with the error when it cannot be.
  HDESK ReachSecureDesktop();
  void StopShellThread();

  mutable crt::Mutex mutex_;
  HDESK desktop_ ZM_GUARDED_BY(mutex_) = nullptr;
  std::array<char16_t, 50> desktopName_{};
  DWORD shellThreadId_ = static_cast<DWORD>(-1);
  HANDLE shellThread_ = nullptr;
  HDESK defaultDesktop_ ZM_GUARDED_BY(mutex_) = nullptr;
  RECT savedWorkArea_ ZM_GUARDED_BY(mutex_){};
  HANDLE driver_ = nullptr;
  ShellEmulation shellEmulation_;
  std::vector<std::string> steps_ ZM_GUARDED_BY(mutex_);
};

}  // namespace sandbox
