/*
 * Stands in for the Windows shell on a desktop: it makes the desktop, tray and tray-notify
 * windows, starts the registered shell service objects and runs the message loop. RunShellThread
 * covers that whole life on one thread, from making the windows to destroying them. The window
 * procedures find the object through the window's user data; shell-hook messages go out through
 * the pipe writer, and WM_COPYDATA requests go to the app-bar list or the tray-icon handler.
 * RegisterShellHooks needs the desktop window to exist, and hook messages are recognised only
 * after it has run.
 */
#include "sandbox/securedesktop/ShellEmulation.h"

#include <array>
#include <cstring>
#include <span>
#include <utility>

#include "com/ClassRegistry.h"
#include "com/Guid.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTypes.h"
#include "gdi/Images.h"
#include "modules/Modules.h"
#include "registry/Registry.h"
#include "sandbox/securedesktop/TrayNotification.h"
#include "win32/Display.h"
#include "win32/Event.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/MinimizedMetrics.h"
#include "win32/Recorders.h"
#include "win32/ShellRoles.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace sandbox {
namespace {

constexpr ULONG_PTR kAppBarRequest = 0;
constexpr ULONG_PTR kTrayIconRequest = 1;
// An app-bar request: the 36-byte record, then the message number.
constexpr size_t kAppBarRequestLeastSize = kAppBarDataSize + sizeof(uint32_t);
constexpr DWORD kServiceNameCapacity = 32;
constexpr DWORD kServiceClassCapacity = 64;
// The system's standard application icon (IDI_APPLICATION).
const auto kApplicationIcon = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32512));

// Windows keeps window handles within 32 significant bits, so the cut loses nothing on 64-bit
// systems.
uint32_t HandleWord(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

// Null for messages that come before WM_CREATE, such as WM_NCCREATE, so the procedures test the
// result before using it.
ShellEmulation* ShellOf(HWND window) {
  return reinterpret_cast<ShellEmulation*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Remembers the shell from the creation parameters, so the procedure finds it for every later message.
void KeepShell(HWND window, LPARAM createParameters) {
  const auto* create = reinterpret_cast<const CREATESTRUCTW*>(createParameters);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

WNDCLASSEXW ShellClass(const char16_t* name, WNDPROC procedure, UINT style, HICON icon, HBRUSH background) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  return windowClass;
}

// The desktop class has a null brush, so the black comes from here. BeginPaint also validates the
// window; without it WM_PAINT would keep coming.
void PaintBlack(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT whole{};
  GetClientRect(window, &whole);
  FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(window, &paint);
}

// The class identifier of the value at `index`; false when no value can be read there.
bool ReadServiceClass(HKEY key, DWORD index, std::array<char16_t, kServiceClassCapacity>& text) {
  std::array<char16_t, kServiceNameCapacity> name{};
  DWORD nameLength = kServiceNameCapacity;
  DWORD type = 0;
  // One character less than the buffer holds is offered: 63 of 64, or 126 bytes. Registry text may
  // lack its terminator, and with the buffer zeroed first the last character always ends it.
  DWORD bytes = static_cast<DWORD>((text.size() - 1) * sizeof(char16_t));
  text.fill(u'\0');
  return RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                       &bytes) == ERROR_SUCCESS;
}

}  // namespace

ShellEmulation::ShellEmulation(PipeWriter writePipeMessage) : writePipeMessage_(std::move(writePipeMessage)) {
  // The three functions are looked up by name; one that user32 does not export stays null and
  // RegisterShellHooks skips it.
  if (const HMODULE user32 = GetModuleHandleW(u"user32.dll")) {
    registerShellHookWindow_ = reinterpret_cast<ShellRole>(GetProcAddress(user32, "RegisterShellHookWindow"));
    setTaskmanWindow_ = reinterpret_cast<ShellRole>(GetProcAddress(user32, "SetTaskmanWindow"));
    setShellWindow_ = reinterpret_cast<ShellRole>(GetProcAddress(user32, "SetShellWindow"));
  }
}

DWORD ShellEmulation::RunShellThread(HANDLE ready) {
  MSG message{};
  // The peek makes the system create this thread's message queue, so that messages posted from
  // other threads, such as a quit, have somewhere to go before the loop starts.
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  const DWORD error = MakeWindows();
  if (error == ERROR_SUCCESS) {
    // Programs add their tray icons again on this message, so it must follow the making of the
    // tray window. The notify form does not wait for other threads' windows, so a hung program
    // cannot hold up the start.
    SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(u"TaskbarCreated"), 0, 0);
    LoadShellServiceObjects();
    // Set only on success; when the windows cannot be made, the thread ends with the error and the
    // event stays unset.
    SetEvent(ready);
    Serve();
  }
  // The objects are released while the shell's windows still exist, and this also runs after a
  // failed start, when the list is empty.
  serviceObjects_.clear();
  DestroyWindows();
  return error;
}

// A step that fails returns at once and leaves the earlier windows and classes in place;
// RunShellThread then has DestroyWindows clear whatever was made.
DWORD ShellEmulation::MakeWindows() {
  if (!RegisterShellClass(kDesktopWindowClass, ProgmanWndProc, 0, nullptr,
                          static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)))) {
    return GetLastError();
  }
  desktopWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kDesktopWindowClass, nullptr, WS_POPUP, 0, 0, 0,
                                   0, nullptr, nullptr, nullptr, this);
  if (DesktopWindow() == nullptr) {
    return GetLastError();
  }
  // The list needs the desktop window as its owner, and it must exist before the tray window can
  // receive app-bar requests.
  appBars_ = std::make_unique<ShellAppBars>(DesktopWindow(), writePipeMessage_);
  // The window was made with no size and now covers all monitors. With a 1920-pixel-wide monitor
  // on each side of the boundary and the primary on the right, it starts at -1920 and is 3840
  // wide.
  SetWindowPos(DesktopWindow(), HWND_BOTTOM, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
               SWP_SHOWWINDOW | SWP_NOREDRAW);
  const HICON icon = LoadIconW(nullptr, kApplicationIcon);
  if (!RegisterShellClass(kTrayWindowClass, TrayWndProc, CS_DBLCLKS, icon, nullptr) ||
      !RegisterShellClass(kTrayNotifyWindowClass, TrayWndProc, CS_DBLCLKS, icon, nullptr)) {
    return GetLastError();
  }
  trayWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayWindowClass, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, this);
  if (TrayWindow() == nullptr) {
    return GetLastError();
  }
  trayNotifyWindow_ =
      CreateWindowExW(0, kTrayNotifyWindowClass, nullptr, WS_CHILD, 0, 0, 0, 0, TrayWindow(), nullptr, nullptr, this);
  return trayNotifyWindow_ != nullptr ? ERROR_SUCCESS : GetLastError();
}

bool ShellEmulation::RegisterShellClass(const char16_t* name, WNDPROC procedure, UINT style, HICON icon,
                                        HBRUSH background) {
  const WNDCLASSEXW windowClass = ShellClass(name, procedure, style, icon, background);
  if (RegisterClassExW(&windowClass) == 0) {
    return false;
  }
  // Only names registered here are remembered, so the teardown does not unregister a class this
  // object failed to register.
  registeredClasses_.push_back(name);
  return true;
}

// The classes go with the windows, so a later shell thread of this process can register them again.
void ShellEmulation::DestroyWindows() {
  // The notify window is a child of the tray window and is destroyed with it, so it is not listed.
  for (HWND window : {TrayWindow(), DesktopWindow()}) {
    if (window != nullptr) {
      DestroyWindow(window);
    }
  }
  trayNotifyWindow_ = nullptr;
  trayWindow_ = nullptr;
  desktopWindow_ = nullptr;
  appBars_.reset();
  // A class cannot be unregistered while one of its windows exists, so this follows the
  // destruction.
  for (const char16_t* name : registeredClasses_) {
    UnregisterClassW(name, nullptr);
  }
  registeredClasses_.clear();
}

void ShellEmulation::Serve() {
  MSG message{};
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

DWORD ShellEmulation::RegisterShellHooks() {
  MINIMIZEDMETRICS metrics;
  if (SystemParametersInfoW(SPI_GETMINIMIZEDMETRICS, sizeof metrics, &metrics, 0) &&
      (metrics.iArrange & ARW_HIDE) == 0) {
    // Adds the hide bit and keeps the arrangement bits, so 4 becomes 12. The last argument of 0
    // keeps the change out of the user's profile.
    metrics.iArrange |= ARW_HIDE;
    SystemParametersInfoW(SPI_SETMINIMIZEDMETRICS, sizeof metrics, &metrics, 0);
  }
  const HWND desktop = DesktopWindow();
  if (setTaskmanWindow_ != nullptr) {
    setTaskmanWindow_(desktop);
  }
  // The number is stored before the window is registered for hooks, so that ProgmanWndProc
  // recognises the first notice.
  shellHookMessage_ = RegisterWindowMessageW(u"SHELLHOOK");
  if (registerShellHookWindow_ != nullptr) {
    registerShellHookWindow_(desktop);
  }
  if (setShellWindow_ != nullptr) {
    setShellWindow_(desktop);
  }
  return 0;
}

void ShellEmulation::LoadShellServiceObjects() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kShellServiceObjectsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return;
  }
  std::array<char16_t, kServiceClassCapacity> text{};
  for (DWORD index = 0; ReadServiceClass(key, index, text); ++index) {
    CLSID classId{};
    com::ComPtr<IOleCommandTarget> target;
    // An entry that is no class identifier, or whose object cannot be made, is passed over and the
    // later ones are still tried.
    if (FAILED(CLSIDFromString(text.data(), &classId)) ||
        FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IOleCommandTarget,
                                target.PutVoid()))) {
      continue;
    }
    target->Exec(&CGID_ShellServiceObject, SSOCMDID_OPEN, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    // The reference is kept so that the object lives on after the start command, until
    // RunShellThread clears the list.
    serviceObjects_.push_back(std::move(target));
  }
  RegCloseKey(key);
}

LRESULT ShellEmulation::ProgmanWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    KeepShell(window, lParam);
  }
  const ShellEmulation* shell = ShellOf(window);
  // The number is 0 until the hooks are registered, and WM_NULL is 0 too; without the nonzero test
  // a WM_NULL would be forwarded as a hook.
  if (shell != nullptr && shell->ShellHookMessage() != 0 && message == shell->ShellHookMessage()) {
    shell->ForwardShellHook(wParam, lParam);
  }
  if (message == WM_PAINT) {
    PaintBlack(window);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The pipe carries no address: for the minimize rectangle's record it carries the record's window.
void ShellEmulation::ForwardShellHook(WPARAM code, LPARAM value) const {
  notify::PipeMessage notice;
  notice.code = notify::kPipeShellHook;
  notice.hookMessage = ShellHookMessage();
  notice.shellCode = static_cast<uint32_t>(code);
  // The value is a pointer for HSHELL_GETMINRECT alone; for other codes it is passed on as a
  // handle and must not be read through.
  const auto* record = reinterpret_cast<const SHELLHOOKINFO*>(value);
  const HWND window =
      code == HSHELL_GETMINRECT ? (record != nullptr ? record->hwnd : nullptr) : reinterpret_cast<HWND>(value);
  notice.window = HandleWord(window);
  writePipeMessage_(notice);
}

// Serves both the tray window and its notify child, so a request sent to either gets the same
// answer.
LRESULT ShellEmulation::TrayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    KeepShell(window, lParam);
  }
  ShellEmulation* shell = ShellOf(window);
  if (message == WM_COPYDATA && shell != nullptr) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    return data != nullptr ? shell->OnCopyData(*data) : 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ShellEmulation::OnCopyData(const COPYDATASTRUCT& data) {
  // A null pointer gives an empty span whatever length the sender stated, so the size test below
  // also covers it.
  const std::span<BYTE> bytes(static_cast<BYTE*>(data.lpData), data.lpData != nullptr ? data.cbData : 0);
  if (data.dwData == kTrayIconRequest) {
    return OnTrayNotifyMessage(bytes);
  }
  // The least size is 36 + 4 = 40 bytes: a request of 39 bytes answers 0 before anything is copied
  // from it.
  if (data.dwData != kAppBarRequest || bytes.size() < kAppBarRequestLeastSize || appBars_ == nullptr) {
    return 0;
  }
  AppBarData record;
  uint32_t appBarMessage = 0;
  // The bytes are copied out because the sender's buffer need not be aligned for the record or the
  // number.
  std::memcpy(&record, bytes.data(), sizeof record);
  std::memcpy(&appBarMessage, bytes.data() + sizeof record, sizeof appBarMessage);
  // The record states its own size; any other value means a different layout, and the request is
  // refused before the pipe or the list sees it.
  if (record.size != kAppBarDataSize) {
    return 0;
  }
  const LRESULT answer = appBars_->OnAppBarMessage(appBarMessage, record);
  // The rectangles go back in the copy the request came in.
  std::memcpy(bytes.data(), &record, sizeof record);
  return answer;
}

}  // namespace sandbox
