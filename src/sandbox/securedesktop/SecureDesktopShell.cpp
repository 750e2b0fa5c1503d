/*
 * Creates, enters and leaves a separate desktop, runs threads and programs on it and finds icons
 * for files. Work that must happen on that desktop goes through RunThread, whose thread binds
 * itself to the desktop handle before it calls the function given. Entering keeps the user's
 * desktop handle and work area, and leaving needs both to go back. The mutex guards the desktop
 * handles and the recorded steps; it is released before a thread is waited for, since each new
 * desktop thread takes it in DesktopHandle.
 */
#include "sandbox/securedesktop/SecureDesktopShell.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LastError.h"
#include "crt/LeadingNumber.h"
#include "fs/Directories.h"
#include "fs/Environment.h"
#include "gdi/GammaRamp.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "registry/Registry.h"
#include "sandbox/securedesktop/BrowserCommandLine.h"
#include "sandbox/securedesktop/ClipboardPolicy.h"
#include "sandbox/securedesktop/GammaFade.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "sandbox/securedesktop/ShellEntryPoints.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "shell/ExtractIcon.h"
#include "shell/Processes.h"
#include "shell/ShellFolder.h"
#include "suite/log/LogModule.h"
#include "win32/Display.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"
#include "win32/UserDesktops.h"
#include "win32/VirtualScreen.h"
#include "win32/Waits.h"
#include "win32/Window.h"

namespace sandbox {
namespace {

constexpr const char16_t* kDefaultDesktop = u"default";
constexpr const char16_t* kInstallationKey = u"SOFTWARE\\ZEMRO Software\\Zemro";
constexpr const char16_t* kBrowserBelowProgram = u"\\sdmoor\\SandmoorBrowser.exe";
// Room for the taskbar above and below the desktop's work area.
constexpr LONG kWorkAreaTop = 73;
constexpr LONG kWorkAreaBottomMargin = 60;
constexpr UINT kBrowserCloseWait = 2000;
constexpr DWORD kWarningLevel = 3;

// What a browser start on a desktop thread needs.
struct BrowserStartRequest {
  uint32_t flags;
  WORD languageId;
  std::optional<std::u16string> url;
};

// Owns the block from its first line and frees it on return, so RunThread must not touch the block
// once the thread exists. The exit code is the function's result, ERROR_INVALID_HANDLE when the
// shell holds no desktop, or the error of the failed binding.
DWORD DesktopThreadMain(LPVOID parameter) {
  std::unique_ptr<DesktopThreadBlock> block(static_cast<DesktopThreadBlock*>(parameter));
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  DWORD result = ERROR_INVALID_HANDLE;
  const HDESK desktop = block->shell->DesktopHandle();
  // The binding comes before the function, because SetThreadDesktop fails for a thread that
  // already has windows or hooks.
  if (desktop != nullptr && SetThreadDesktop(desktop)) {
    block->result = block->function(block.get());
    result = block->result;
  } else if (desktop != nullptr) {
    result = GetLastError();
  }
  CoUninitialize();
  return result;
}

// The request lives on the stack of StartBrowser, which waits for this thread; that is why its URL
// can be moved out here.
DWORD BrowserStartThread(DesktopThreadBlock* block) {
  auto* request = static_cast<BrowserStartRequest*>(block->data);
  return block->shell->StartSandmoorBrowser(request->flags, request->languageId, std::move(request->url));
}

// Fills `saved` as well as testing it, so the caller can put the same ramp back after the fade.
bool ScreenRampAllowsFade(HDC screen, gdi::GammaRamp& saved) {
  return GetDeviceGammaRamp(screen, saved.data()) && IsFadeUsable(saved);
}

constexpr DWORD kExpandedTextSize = 1024;
constexpr UINT kIconLocationSize = MAX_PATH;
constexpr int kSmallIconSize = 16;
// Asked for a small icon, the extractor still makes a large one of this size beside it.
constexpr int kLargeIconBesideSmall = 32;
constexpr const char16_t* kNotAFileLocation = u"*";
constexpr const char16_t* kControlPanelFilePrefix = u"*.cpl";
constexpr const char16_t* kShellIconFile = u"%SystemRoot%\\system32\\shell32.dll";

std::optional<std::u16string> Expanded(const std::u16string& text) {
  std::array<char16_t, kExpandedTextSize> expanded{};
  const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), kExpandedTextSize);
  // For a buffer that is too small the call returns the size it needs, so a length above 1024
  // means the text was not written in full.
  if (length == 0 || length > kExpandedTextSize) {
    return std::nullopt;
  }
  return std::u16string(expanded.data());
}

// An icon text "file,index": the file, and the index when anything follows the comma (up to a line break).
struct IconText {
  std::u16string file;
  std::optional<int> index;
};

IconText SplitIconText(std::u16string_view text) {
  // Without a comma the whole text is the file. "a.dll,-5" gives the file "a.dll" and reads the
  // index from "-5", while "a.dll," gives no index at all.
  const size_t comma = text.find(u',');
  IconText split{std::u16string(text.substr(0, comma)), std::nullopt};
  if (comma != std::u16string_view::npos) {
    std::u16string_view rest = text.substr(comma + 1);
    rest = rest.substr(0, rest.find_first_of(u"\r\n"));
    if (!rest.empty()) {
      split.index = crt::LeadingInt32(rest);
    }
  }
  return split;
}

struct ItemListFree {
  void operator()(ITEMIDLIST* list) const { GetShellEntryPoints().free(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// The shell's extractor of an item's icon with the location and index it named.
struct ShellIconLocation {
  com::ComPtr<IExtractIconW> extractor;
  std::u16string location;
  int index = 0;
};

// The parent folder of the item the desktop parsed `list` from.
com::ComPtr<IShellFolder> ParentFolder(const com::ComPtr<IShellFolder>& desktop, PCUIDLIST_RELATIVE list) {
  const ShellEntryPoints& shell32 = GetShellEntryPoints();
  // Works on a copy, because removing the last item shortens a list in place and the caller still
  // needs the full one.
  const ItemList parent(shell32.clone(list));
  com::ComPtr<IShellFolder> folder;
  if (parent == nullptr) {
    return folder;
  }
  shell32.removeLastId(parent.get());
  // A length of 0 is the list's end mark: the item sat directly on the desktop, so the desktop
  // folder itself is the parent.
  if (parent->mkid.cb == 0) {
    return desktop;
  }
  desktop->BindToObject(parent.get(), nullptr, IID_IShellFolder, folder.PutVoid());
  return folder;
}

// Parses the path into an item list, asks the item's parent folder for its icon extractor and lets
// that name the file and index. Nothing comes back if any of these steps fails.
std::optional<ShellIconLocation> LocateShellIcon(const std::u16string& path) {
  const ShellEntryPoints& shell32 = GetShellEntryPoints();
  com::ComPtr<IShellFolder> desktop;
  if (!shell32.HasItemLists() || FAILED(SHGetDesktopFolder(desktop.Put()))) {
    return std::nullopt;
  }
  // ParseDisplayName takes a writable buffer, so it gets a copy of the path.
  std::u16string name = path;
  PIDLIST_RELATIVE parsed = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &parsed, nullptr))) {
    return std::nullopt;
  }
  const ItemList list(parsed);
  const com::ComPtr<IShellFolder> folder = ParentFolder(desktop, list.get());
  // Points into `list`, which therefore has to outlive the call that uses the item.
  PCUITEMID_CHILD item = shell32.findLastId(list.get());
  ShellIconLocation found;
  if (!folder ||
      FAILED(folder->GetUIObjectOf(nullptr, 1, &item, IID_IExtractIconW, nullptr, found.extractor.PutVoid()))) {
    return std::nullopt;
  }
  std::array<char16_t, kIconLocationSize> location{};
  UINT flags = 0;
  if (FAILED(found.extractor->GetIconLocation(0, location.data(), kIconLocationSize, &found.index, &flags))) {
    return std::nullopt;
  }
  found.location = location.data();
  // A location of "*" names no file, so the path itself stands in for it and can be opened by the
  // later fallback.
  if (found.location == kNotAFileLocation && !path.starts_with(kControlPanelFilePrefix)) {
    found.location = path;
  }
  return found;
}

// The extractor makes a large and a small icon: the one of the size asked for is kept, the other destroyed.
HICON ExtractOneSize(const ShellIconLocation& located, int size) {
  // Size 16 keeps the small icon and requests a 32 pixel large one beside it; size 48 keeps the
  // large icon, made at 48, and destroys the 16 pixel small one.
  const bool keepSmall = size == kSmallIconSize;
  const int largeSize = keepSmall ? kLargeIconBesideSmall : size;
  HICON large = nullptr;
  HICON small = nullptr;
  // Both handles start as null, so an extractor that makes no icon yields null and the caller
  // moves on to its next source.
  located.extractor->Extract(located.location.c_str(), static_cast<UINT>(located.index), &large, &small,
                             MAKELONG(static_cast<WORD>(largeSize), static_cast<WORD>(kSmallIconSize)));
  HICON kept = keepSmall ? small : large;
  if (HICON other = keepSmall ? large : small; other != nullptr) {
    DestroyIcon(other);
  }
  return kept;
}

}  // namespace

SecureDesktopShell::SecureDesktopShell()
    : driver_(OpenSandboxDriver()),
      shellEmulation_([](const notify::PipeMessage& message) { WritePipeMessage(message); }) {}

SecureDesktopShell::~SecureDesktopShell() {
  // The shell thread is bound to the desktop and uses this object, so it has to end before the
  // handles are closed. It is awaited before the mutex is taken.
  StopShellThread();
  crt::MutexLock guard(mutex_);
  for (HDESK desktop : {desktop_, defaultDesktop_}) {
    if (desktop != nullptr) {
      CloseDesktop(desktop);
    }
  }
  if (driver_ != nullptr) {
    CloseHandle(driver_);
  }
}

void SecureDesktopShell::StopShellThread() {
  if (shellThread_ == nullptr) {
    return;
  }
  // The quit message reaches only a thread that has a message queue. The wait has no time limit,
  // so the shell thread must leave its loop on WM_QUIT.
  PostThreadMessageW(shellThreadId_, WM_QUIT, 0, 0);
  WaitForSingleObject(shellThread_, INFINITE);
  CloseHandle(shellThread_);
  shellThread_ = nullptr;
  shellThreadId_ = static_cast<DWORD>(-1);
}

// Also false when the desktop exists but cannot be opened by the caller.
bool SecureDesktopShell::IsSecureDesktopPresent() {
  const HDESK desktop = OpenDesktopW(kSecureDesktopName, 0, FALSE, MAXIMUM_ALLOWED);
  if (desktop == nullptr) {
    return false;
  }
  CloseDesktop(desktop);
  return true;
}

DWORD SecureDesktopShell::CreateSecureDesktop() {
  {
    // The block ends the lock before RunThread below: the new thread asks for the desktop handle
    // under the same mutex while this one waits for it to signal.
    crt::MutexLock guard(mutex_);
    std::u16string_view name(kSecureDesktopName);
    // Copies at most one character less than the array holds, which leaves the last place for the
    // terminator.
    name.copy(desktopName_.data(), desktopName_.size() - 1);
    if (desktop_ == nullptr) {
      // CreateDesktopW opens the desktop when one of that name already exists, so this does not
      // fail on a leftover one.
      desktop_ = CreateDesktopW(desktopName_.data(), nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
      if (desktop_ == nullptr) {
        return GetLastError();
      }
    }
  }
  // One shell thread serves the desktop for as long as the shell holds it.
  if (shellThread_ != nullptr) {
    return ERROR_SUCCESS;
  }
  const HANDLE started = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (started == nullptr) {
    return GetLastError();
  }
  HANDLE thread = nullptr;
  DWORD result = RunThread(ShellThread, started, false, &thread, &shellThreadId_);
  if (result == ERROR_SUCCESS) {
    // A shell thread that ends before it signals does not leave its creator waiting.
    const HANDLE ends[] = {started, thread};
    // The event stands first in the array, so it wins when the thread has signalled and ended as
    // well. Any other outcome takes the thread's exit code as the result.
    if (WaitForMultipleObjects(2, ends, FALSE, INFINITE) != WAIT_OBJECT_0) {
      GetExitCodeThread(thread, &result);
      CloseHandle(thread);
    } else {
      // Keeping the handle is what stops a second call from starting another thread, and what
      // StopShellThread later waits on.
      shellThread_ = thread;
    }
  }
  CloseHandle(started);
  return result;
}

HDESK SecureDesktopShell::DesktopHandle() const {
  crt::MutexLock guard(mutex_);
  return desktop_;
}

// Opens an existing desktop when this shell holds none, and keeps the handle for later calls; it
// does not create one.
HDESK SecureDesktopShell::ReachSecureDesktop() {
  crt::MutexLock guard(mutex_);
  if (desktop_ == nullptr) {
    desktop_ = OpenDesktopW(kSecureDesktopName, 0, FALSE, MAXIMUM_ALLOWED);
  }
  return desktop_;
}

DWORD SecureDesktopShell::SwitchToSecureDesktop() {
  const HDESK secure = ReachSecureDesktop();
  if (secure == nullptr) {
    return GetLastError();
  }
  {
    crt::MutexLock guard(mutex_);
    // Switched in already: the work area saved then is the user's, the one now is the desktop's.
    if (defaultDesktop_ == nullptr) {
      // Has to be read before the work area is set further down, or the user's own would be lost.
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &savedWorkArea_, 0);
      defaultDesktop_ = OpenDesktopW(kDefaultDesktop, 0, FALSE, MAXIMUM_ALLOWED);
      if (defaultDesktop_ == nullptr) {
        return GetLastError();
      }
    }
  }
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Falls back to the primary screen's metrics when the virtual screen reports no width.
  if (width == 0) {
    width = GetSystemMetrics(SM_CXFULLSCREEN);
    height = GetSystemMetrics(SM_CYFULLSCREEN);
  }
  // On a 1920 by 1080 screen the work area runs from 73 down to 1080 - 60 = 1020.
  RECT workArea{0, kWorkAreaTop, width, height - kWorkAreaBottomMargin};
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &workArea, 0);
  return SwitchDesktopWithFade(secure) ? ERROR_SUCCESS : GetLastError();
}

// Undoes SwitchToSecureDesktop. The clipboard policy is applied first, so it has taken effect
// before the user's programs get the input back.
DWORD SecureDesktopShell::SwitchToDefaultDesktop() {
  ApplyClipboardPolicy(driver_);
  HDESK user = nullptr;
  {
    // Only the handle is copied under the lock; the fades, about half a second in all, run without
    // it.
    crt::MutexLock guard(mutex_);
    user = defaultDesktop_;
  }
  // After a failed switch the handle and the saved work area are kept, so leaving can be tried
  // again.
  if (!SwitchDesktopWithFade(user)) {
    return GetLastError();
  }
  crt::MutexLock guard(mutex_);
  if (defaultDesktop_ != nullptr) {
    CloseDesktop(defaultDesktop_);
    defaultDesktop_ = nullptr;
  }
  // Put back only once the user's desktop is showing, since the secure one was still using the
  // reduced area.
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &savedWorkArea_, 0);
  return ERROR_SUCCESS;
}

BOOL SecureDesktopShell::SwitchDesktopWithFade(HDESK desktop) {
  DWORD fadeOn = 1;
  // When the driver gives no answer the fade counts as on.
  if (SnxDriverGetFadeEffect(driver_, &fadeOn) != ERROR_SUCCESS) {
    fadeOn = 1;
  }
  if (fadeOn == 0) {
    return SwitchDesktop(desktop);
  }
  const HWND desktopWindow = GetDesktopWindow();
  const HDC screen = GetDC(desktopWindow);
  gdi::GammaRamp saved{};
  BOOL switched = FALSE;
  if (ScreenRampAllowsFade(screen, saved)) {
    FadeScreenGamma(FadeDirection::Darken);
    switched = SwitchDesktop(desktop);
    // The error of the switch is kept aside, because the fade and the ramp calls after it can
    // overwrite it and both callers read it with GetLastError.
    const DWORD error = GetLastError();
    FadeScreenGamma(FadeDirection::Brighten);
    // The fade ends on a plain linear ramp, so a calibrated display needs its own ramp set again.
    SetDeviceGammaRamp(screen, saved.data());
    SetLastError(error);
  } else {
    switched = SwitchDesktop(desktop);
  }
  const DWORD error = GetLastError();
  ReleaseDC(desktopWindow, screen);
  SetLastError(error);
  return switched;
}

// With `wait` the return value is the thread's exit code, which is the function's own result;
// without it the value only tells whether the thread was started. `data` is passed on as a bare
// pointer and must live until the function is done with it.
DWORD SecureDesktopShell::RunThread(DesktopThreadFunction function, void* data, bool wait, HANDLE* thread,
                                    DWORD* threadId) {
  auto* block = new (std::nothrow) DesktopThreadBlock{this, function, data, 0};
  if (block == nullptr) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  DWORD id = 0;
  const HANDLE started = CreateThread(nullptr, 0, DesktopThreadMain, block, 0, &id);
  if (started == nullptr) {
    const DWORD error = GetLastError();
    // No thread took the block over, so it is freed here and nowhere else.
    delete block;
    return error;
  }
  if (threadId != nullptr) {
    *threadId = id;
  }
  // Waiting callers get no handle, and the id is set to 0 because the thread it named has ended.
  if (wait) {
    DWORD exitCode = 0;
    WaitForSingleObject(started, INFINITE);
    GetExitCodeThread(started, &exitCode);
    CloseHandle(started);
    if (threadId != nullptr) {
      *threadId = 0;
    }
    return exitCode;
  }
  if (thread != nullptr) {
    *thread = started;
  } else {
    // Closing the handle does not stop the thread, which runs on unobserved.
    CloseHandle(started);
  }
  return ERROR_SUCCESS;
}

DWORD SecureDesktopShell::StartSandmoorBrowser(uint32_t flags, WORD languageId, std::optional<std::u16string> url) {
  // Without a URL one open browser window is enough; with a URL the start goes ahead even if a
  // window exists. FindWindowW sees only the desktop of the calling thread, so this has to run on
  // a desktop thread, as StartBrowser arranges.
  if (!url && FindWindowW(kBrowserWindowClass, nullptr) != nullptr) {
    return ERROR_ALREADY_EXISTS;
  }
  std::u16string path;
  if (const DWORD error = GetSandmoorBrowserPath(path); error != ERROR_SUCCESS) {
    return error;
  }
  BrowserStart start{flags, languageId, BrowserUsesWinsockDns(driver_), std::nullopt};
  if (url) {
    start.url = UrlArgument(*url);
    // A refused URL ends the start, rather than opening the start page in its place.
    if (!start.url) {
      return ERROR_ACCESS_DENIED;
    }
  }
  // CreateProcessW may write into the command line, so it gets a string of its own and not a
  // constant.
  std::u16string commandLine = BrowserCommandLine(start);
  std::u16string desktop(kSecureDesktopName);
  STARTUPINFOW startup;
  startup.lpDesktop = desktop.data();
  PROCESS_INFORMATION started;
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                      nullptr, &startup, &started)) {
    return 0;
  }
  // The browser keeps running; only this process's handles to it are released.
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return 1;
}

DWORD SecureDesktopShell::GetSandmoorBrowserPath(std::u16string& path) {
  path.clear();
  HKEY key = nullptr;
  if (const LSTATUS error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key);
      error != ERROR_SUCCESS) {
    return static_cast<DWORD>(error);
  }
  std::array<char16_t, MAX_PATH> folder{};
  DWORD type = 0;
  // One character less than the buffer, 259 of 260, so the zero fill still ends the text when the
  // stored value has no terminator.
  DWORD bytes = static_cast<DWORD>((folder.size() - 1) * sizeof(char16_t));
  if (RegQueryValueExW(key, u"ProgramFolder", nullptr, &type, reinterpret_cast<BYTE*>(folder.data()), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    // A failed read or another value type may have left bytes behind, which must not be taken for
    // a folder.
    folder.fill(u'\0');
  }
  RegCloseKey(key);
  std::u16string programFolder(folder.data());
  // The part added next begins with a backslash, so a folder stored as "C:\Zemro\" would otherwise
  // get two.
  if (!programFolder.empty() && programFolder.back() == u'\\') {
    programFolder.pop_back();
  }
  path = programFolder + kBrowserBelowProgram;
  // `path` stays filled when the file is not found; only the return value tells.
  return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
}

BOOL SecureDesktopShell::RunProgram(const std::u16string& path) {
  STARTUPINFOW startup;
  // The name is written by CreateSecureDesktop, so that call has to come before this one.
  startup.lpDesktop = desktopName_.data();
  PROCESS_INFORMATION started;
  if (!CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                      &started)) {
    return FALSE;
  }
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return TRUE;
}

// Must run on a desktop thread for FindWindowW to see the browser's window. Returns 0 whether or
// not a browser was found or closed.
DWORD SecureDesktopShell::CloseBrowser(DesktopThreadBlock*) {
  if (const HWND browser = FindWindowW(kBrowserWindowClass, nullptr)) {
    DWORD_PTR answer = 0;
    // Waits at most two seconds for the browser to handle the message and gives up at once when
    // its window hangs, so leaving the desktop is not held up.
    SendMessageTimeoutW(browser, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, kBrowserCloseWait, &answer);
  }
  return 0;
}

// Tries the sources in turn: an index given in the text, the shell's extractor, a direct read of
// the location the shell named, and last the first icon of the shell's own file.
HICON SecureDesktopShell::ExtractFileIcon(const std::u16string& text, int size) {
  std::optional<std::u16string> path = Expanded(text);
  if (!path) {
    return nullptr;
  }
  // The whole text is tried as a file before it is split, so a file with a comma in its name is
  // still found.
  if (GetFileAttributesW(path->c_str()) == INVALID_FILE_ATTRIBUTES) {
    const IconText split = SplitIconText(text);
    path = split.file.empty() ? std::nullopt : Expanded(split.file);
    if (!path) {
      return nullptr;
    }
    // An index in the text is final: when that icon cannot be read the result is null, and the
    // sources below are not tried.
    if (split.index) {
      return PrivateExtractIcon(*path, *split.index, size);
    }
  }
  const std::optional<ShellIconLocation> located = LocateShellIcon(*path);
  if (!located) {
    return nullptr;
  }
  HICON icon = ExtractOneSize(*located, size);
  if (icon == nullptr) {
    icon = PrivateExtractIcon(located->location, located->index, size);
  }
  if (icon == nullptr) {
    icon = PrivateExtractIcon(kShellIconFile, 0, size);
  }
  return icon;
}

HICON SecureDesktopShell::PrivateExtractIcon(const std::u16string& file, int index, int size) {
  const ShellEntryPoints::PrivateExtractIconsFunction extract = GetShellEntryPoints().privateExtractIcons;
  // The shell's own icon file is named with its variable.
  const std::optional<std::u16string> path = Expanded(file);
  HICON icon = nullptr;
  UINT id = 0;
  // One icon is asked for, so only a count of 1 is success; the function also reports errors
  // through its return value.
  if (extract == nullptr || !path || extract(path->c_str(), index, size, size, &icon, &id, 1, 0) != 1) {
    return nullptr;
  }
  return icon;
}

// A message that cannot be delivered is logged and dropped, and the caller always gets 0.
DWORD SecureDesktopShell::WritePipeMessage(const notify::PipeMessage& message) {
  if (const DWORD error = notify::SendPipeMessage(message); error != ERROR_SUCCESS) {
    logDebugA(kWarningLevel, "Secure desktop message 0x%08X dropped: the pipe's server did not take it (%u)",
              message.code, error);
  }
  return 0;
}

void SecureDesktopShell::ReleaseDesktop() {
  // The thread goes first, because CloseDesktop fails while a thread of this process is still
  // using the handle.
  StopShellThread();
  CloseDesktopHandle();
}

void SecureDesktopShell::CloseDesktopHandle() {
  crt::MutexLock guard(mutex_);
  // The handle is forgotten only when closing worked, so a later call or the destructor can try
  // again.
  if (desktop_ != nullptr && CloseDesktop(desktop_)) {
    desktop_ = nullptr;
  }
}

void SecureDesktopShell::StartDesktopThreads() { RunThread(RegisterShellHooks, nullptr, true, nullptr, nullptr); }

// The block's data is the event CreateSecureDesktop waits on beside the thread itself.
DWORD SecureDesktopShell::ShellThread(DesktopThreadBlock* block) {
  return block->shell->shellEmulation_.RunShellThread(static_cast<HANDLE>(block->data));
}

DWORD SecureDesktopShell::RegisterShellHooks(DesktopThreadBlock* block) {
  return block->shell->shellEmulation_.RegisterShellHooks();
}

// An event that cannot be opened is passed over without any report to the caller.
void SecureDesktopShell::SetRequesterEvent(const std::u16string& name) {
  const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
  if (event != nullptr) {
    SetEvent(event);
    CloseHandle(event);
  }
}

void SecureDesktopShell::PostTaskbarEvent(WPARAM event, LPARAM value) {
  Record(crt::FormatA("TaskbarEvent(%u, %u)", static_cast<unsigned>(event), static_cast<unsigned>(value)));
  // Posted, never sent: a pipe worker must not wait for the secure desktop's taskbar thread.
  const HWND bar = Zm5_Taskbar::IsCreated() ? Zm5_Taskbar::GetInstance()->BarWindow() : nullptr;
  // Without a taskbar window the event is dropped, and only the recorded step remains of it.
  if (bar != nullptr) {
    PostMessageW(bar, WM_APP, event, value);
  }
}

void SecureDesktopShell::StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& text) {
  BrowserStartRequest request{flags, language, text};
  // Has to wait, because the thread reads `request` from this stack frame. The result of the start
  // is not passed on.
  RunThread(BrowserStartThread, &request, true, nullptr, nullptr);
}

bool SecureDesktopShell::MakeTaskbar() {
  Zm5_Taskbar* taskbar = Zm5_Taskbar::GetInstance();
  return taskbar->CreateWindows() == 0 && taskbar->BarWindow() != nullptr;
}

void SecureDesktopShell::DestroyTaskbar() {
  if (Zm5_Taskbar::IsCreated()) {
    Zm5_Taskbar::GetInstance()->DestroyWindows();
  }
}

// Returns a copy made under the lock, so the caller can go through it while other threads add
// steps.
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
