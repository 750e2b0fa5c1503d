/*
 * Keeps the process's one taskbar object and a log of the desktop events its window receives.
 * GetInstance must come first, since it registers the class that CreateOnThisThread needs. The
 * window procedure then finds the object through the global pointer and logs each event under
 * mutex_, which wakes threads waiting for a count.
 */
#include "sandbox/Zm5_Taskbar.h"

#include <atomic>

#include "crt/Lock.h"
#include "mfc/CWinApp.h"
#include "notify/core/SecureDesktopRequests.h"
#include "win32/Desktop.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kTaskbarWindowFlags = 0x83;
constexpr UINT kDesktopEventMessage = WM_APP;

// The secure desktop's taskbar thread finds the bar through it.
std::atomic<Zm5_Taskbar*> g_instance = nullptr;

}  // namespace

Zm5_Taskbar::Zm5_Taskbar() : ZmHtm_Dialog(kTaskbarWindowFlags, nullptr) {}

Zm5_Taskbar::~Zm5_Taskbar() {
  // The exchange needs a local copy because it overwrites its first argument when the pointer
  // names another object; in that case the pointer stays.
  Zm5_Taskbar* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
}

Zm5_Taskbar* Zm5_Taskbar::GetInstance() {
  // The user-interface thread and the secure desktop's taskbar thread may ask first at once.
  static crt::Mutex creation;
  crt::MutexLock guard(creation);
  if (g_instance.load() == nullptr) {
    g_instance = new Zm5_Taskbar();
    g_instance.load()->RegisterWindowClass();
  }
  return g_instance.load();
}

void Zm5_Taskbar::DeleteInstance() { delete g_instance.load(); }

bool Zm5_Taskbar::IsCreated() { return g_instance.load() != nullptr; }

bool Zm5_Taskbar::RegisterWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = &Zm5_Taskbar::BarProc;
  windowClass.hInstance = AfxGetInstanceHandle();
  // Win32 takes a system colour as its index plus one, so that index 0 differs from a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass) != 0;
}

bool Zm5_Taskbar::CreateOnThisThread() {
  const HWND bar = ::CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     AfxGetInstanceHandle(), nullptr);
  crt::MutexLock guard(mutex_);
  bar_ = bar;
  return bar != nullptr;
}

void Zm5_Taskbar::DestroyOnThisThread() {
  HWND bar = nullptr;
  {
    crt::MutexLock guard(mutex_);
    // Taken out under the lock but destroyed outside it: DestroyWindow calls BarProc on this
    // thread, and Answer takes the same mutex.
    bar = std::exchange(bar_, nullptr);
  }
  if (bar != nullptr) {
    ::DestroyWindow(bar);
  }
}

HWND Zm5_Taskbar::BarWindow() const {
  crt::MutexLock guard(mutex_);
  return bar_;
}

std::vector<std::pair<WPARAM, LPARAM>> Zm5_Taskbar::AnsweredEvents() const {
  crt::MutexLock guard(mutex_);
  return events_;
}

void Zm5_Taskbar::WaitForAnsweredEvents(size_t count) const {
  crt::MutexLock lock(mutex_);
  // Counts from the object's creation: after 3 events, waiting for one more means passing 4.
  answered_.Wait(mutex_, [&]() ZM_REQUIRES(mutex_) { return events_.size() >= count; });
}

void Zm5_Taskbar::Answer(WPARAM event, LPARAM value) {
  crt::MutexLock guard(mutex_);
  events_.emplace_back(event, value);
  answered_.NotifyAll();
}

LRESULT Zm5_Taskbar::BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Zm5_Taskbar* taskbar = g_instance.load();
  // Other messages, and events arriving without an instance, get the default handling.
  if (message == kDesktopEventMessage && wParam >= notify::kTaskbarWindowCreated &&
      wParam <= notify::kTaskbarDesktopShown && taskbar != nullptr) {
    taskbar->Answer(wParam, lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
