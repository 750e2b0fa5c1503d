/*
 * Runs the secure desktop's taskbar as a single shared object that owns the bar's page and the
 * background window. Desktop events arrive as a window message or through SendNotification, and
 * both go through AnswerDesktopEvent, which passes window events to the page's behavior and docks
 * the windows when the desktop is shown. CreateWindows has to run before events can reach the
 * behavior. The mutex guards the published bar handle and the count of answered events, which
 * other threads may read or wait for.
 */
#include "sandbox/securedesktop/Zm5_Taskbar.h"

#include <atomic>
#include <string_view>

#include "crt/Lock.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppServices.h"
#include "mfc/CWinApp.h"
#include "sandbox/securedesktop/FormatNowDateTime.h"
#include "sandbox/securedesktop/Secure_Desktop_Background_Dlg.h"
#include "sandbox/securedesktop/TaskbarItems.h"
#include "sandbox/securedesktop/ZmBehav_SnxTaskBar.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"
#include "win32/Display.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

using sandbox::kTaskbarMissing;

constexpr UINT kTaskbarFlags = 0x83;
constexpr UINT kTaskbarWindowFlags = 0xC1;
constexpr UINT kTaskbarSubscription = 1023;
constexpr UINT kDesktopEventMessage = WM_APP;

// The secure desktop's taskbar thread and the pipe's server find the bar through it.
std::atomic<Zm5_Taskbar*> g_instance = nullptr;

HWND WindowOf(LPARAM value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

// The buffer has room for the terminating null, and the text is then cut to what was really
// copied, since the title may change between the two calls.
std::u16string WholeWindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) {
    return {};
  }
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// The title of the window a page names by its handle's decimal text; empty for anything else.
std::u16string PopupDetails(const XCALL_PARAMS& params) {
  if (params.argc != 1) {
    return {};
  }
  const json::value argument = json::value::from(params.argv[0]);
  // The page may pass the handle as a number or as text; both become digits. "1508" is built up as
  // 1, 15, 150, 1508, while a minus sign or another character ends with an empty answer.
  const std::u16string digits = argument.is_int() ? crt::FormatW(u"%d", argument.get(0)) : argument.get_string();
  uintptr_t handle = 0;
  for (const char16_t digit : digits) {
    if (digit < u'0' || digit > u'9') {
      return {};
    }
    handle = handle * 10 + static_cast<uintptr_t>(digit - u'0');
  }
  const HWND window = reinterpret_cast<HWND>(handle);
  return digits.empty() || !IsWindow(window) ? std::u16string() : WholeWindowText(window);
}

std::u16string ClockDetails() {
  std::u16string text;
  FormatNowDateTime(kFormatNowDateAndTime, text);
  return text;
}

// The temporary value ends with this statement, so the result is copied into the call's return
// value.
void Answer(XCALL_PARAMS& params, const std::u16string& text) { ValueCopy(&params.retval, &json::value(text).raw()); }

}  // namespace

BEGIN_MESSAGE_MAP(Zm5_Taskbar, ZmHtm_Dialog)
END_MESSAGE_MAP()

Zm5_Taskbar::Zm5_Taskbar() : ZmHtm_Dialog(kTaskbarFlags, nullptr) { subscribed_to = kTaskbarSubscription; }

Zm5_Taskbar::~Zm5_Taskbar() {
  // The exchange needs a variable it may overwrite. It clears the shared pointer only if it still
  // names this object, so destroying another bar leaves the instance in place.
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

// The destructor clears the shared pointer, so IsCreated is false afterwards and GetInstance would
// make a new bar.
void Zm5_Taskbar::DeleteInstance() { delete g_instance.load(); }

bool Zm5_Taskbar::IsCreated() { return g_instance.load() != nullptr; }

bool Zm5_Taskbar::RegisterWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.hInstance = AfxGetInstanceHandle();
  // Windows takes a system color as a class brush when one is added to its index.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass) != 0;
}

// The behavior is looked up first, because it receives the background's window and Dock uses it
// while the page is initialized. The answer is 0 even if a window could not be made; BarWindow
// stays null when the page failed.
int Zm5_Taskbar::CreateWindows() {
  if (ZmAppServices* application = GetZmAppServices()) {
    behavior_ = dynamic_cast<sandbox::ZmBehav_SnxTaskBar*>(application->FindBehavior(sandbox::kTaskbarBehaviorName));
  }
  background_ = std::make_unique<sandbox::Secure_Desktop_Background_Dlg>();
  if (background_->Create() && behavior_ != nullptr) {
    behavior_->SetBackgroundWindow(background_->m_hWnd);
  }
  if (CreatePage(kPage, kTaskbarWindowFlags)) {
    ShowWindow(SW_SHOW);
    crt::MutexLock guard(mutex_);
    bar_ = m_hWnd;
  }
  return 0;
}

void Zm5_Taskbar::DestroyWindows() {
  {
    // The handle is withdrawn before the window goes, so other threads stop getting it. The block
    // ends the lock early, so that it is not held while DestroyWindow sends its messages.
    crt::MutexLock guard(mutex_);
    bar_ = nullptr;
  }
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
  if (background_ != nullptr && background_->m_hWnd != nullptr) {
    background_->DestroyWindow();
  }
  background_.reset();
}

// Null until CreateWindows has shown the page, and again once DestroyWindows has begun.
HWND Zm5_Taskbar::BarWindow() const {
  crt::MutexLock guard(mutex_);
  return bar_;
}

void Zm5_Taskbar::ReloadTaskbarList() {
  if (behavior_ != nullptr) {
    behavior_->FindTaskbarList(nullptr);
  }
}

// Like the three operations below, this answers kTaskbarMissing when CreateWindows found no
// behavior of the expected type.
int Zm5_Taskbar::AddWindow(HWND window, HELEMENT element) {
  return behavior_ != nullptr ? behavior_->AddWindow(window, element) : kTaskbarMissing;
}

int Zm5_Taskbar::RemoveWindow(HWND window, HELEMENT element) {
  return behavior_ != nullptr ? behavior_->RemoveWindow(window, element) : kTaskbarMissing;
}

int Zm5_Taskbar::ActivateWindow(HWND window, HELEMENT element) {
  return behavior_ != nullptr ? behavior_->SetCurrentWindow(window, element) : kTaskbarMissing;
}

int Zm5_Taskbar::MarkWindowMinimized(HWND window, HELEMENT element) {
  return behavior_ != nullptr ? behavior_->MarkMinimized(window, element) : kTaskbarMissing;
}

// Spans the primary screen's width at its lower edge: at 1920 by 1080 the bar starts at 1080 -
// kHeight. The start menu is repositioned after the bar has its new place.
void Zm5_Taskbar::Dock() {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, height - kHeight, width, kHeight, 0);
  if (behavior_ != nullptr) {
    behavior_->RepositionStartMenu();
  }
}

LRESULT Zm5_Taskbar::AnswerDesktopEvent(WPARAM code, LPARAM value) {
  const HWND window = WindowOf(value);
  // A code without a case below is answered by its distance from kTaskbarWindowCreated; the cases
  // replace this value.
  LRESULT answer = static_cast<LRESULT>(code) - static_cast<LRESULT>(notify::kTaskbarWindowCreated);
  switch (code) {
    case notify::kTaskbarWindowCreated:
      answer = AddWindow(window, nullptr);
      break;
    case notify::kTaskbarWindowDestroyed:
      answer = RemoveWindow(window, nullptr);
      break;
    case notify::kTaskbarWindowActivated:
      answer = ActivateWindow(window, nullptr);
      break;
    case notify::kTaskbarMinimizeRect:
      answer = MarkWindowMinimized(window, nullptr);
      break;
    case notify::kTaskbarRedraw:
      answer = behavior_ != nullptr ? behavior_->RefreshWindowTitle(window, nullptr, m_hWnd) : kTaskbarMissing;
      break;
    case notify::kTaskbarDesktopShown:
      Dock();
      answer = background_ != nullptr ? background_->Dock() : 1;
      break;
    default:
      break;
  }
  // Counted after the work is done, so whoever waits finds the event's effects in place. Codes
  // without a case count too.
  NoteAnswered();
  return answer;
}

void Zm5_Taskbar::NoteAnswered() {
  crt::MutexLock guard(mutex_);
  ++answeredEvents_;
  answered_.NotifyAll();
}

// The count is the total since the bar was made, not a number of further events: with 3 answered,
// waiting for two more means passing 5. It blocks without a time limit, so the thread that answers
// the events must not wait here for one still to come.
void Zm5_Taskbar::WaitForDesktopEvents(size_t count) const {
  crt::MutexLock lock(mutex_);
  answered_.Wait(mutex_, [&]() ZM_REQUIRES(mutex_) { return answeredEvents_ >= count; });
}

LRESULT Zm5_Taskbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDesktopEventMessage) {
    return AnswerDesktopEvent(wParam, lParam);
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

BOOL Zm5_Taskbar::OnInitDialog() {
  const BOOL answer = ZmHtm_Dialog::OnInitDialog();
  // A tool window gets no taskbar button and is left out of the Alt+Tab list.
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  ::SetForegroundWindow(m_hWnd);
  Dock();
  return answer;
}

// The dialog's default would close it on Esc; the empty override keeps the bar open.
void Zm5_Taskbar::OnCancel() {}

// The bar has no placement of its own to restore, so it goes back to the screen's lower edge.
void Zm5_Taskbar::RestorePlacement(UINT) { Dock(); }

BOOL Zm5_Taskbar::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  // A string_view must not be built from a null pointer, so a missing name becomes an empty one
  // and goes to the base class.
  const std::string_view method = params.method_name != nullptr ? params.method_name : "";
  if (method == "GetClockDetails") {
    Answer(params, ClockDetails());
    return TRUE;
  }
  if (method == "GetPopupDetails") {
    Answer(params, PopupDetails(params));
    return TRUE;
  }
  return ZmHtm_Dialog::handle_scripting_call(element, params);
}

void Zm5_Taskbar::SendNotification(AppEvent event, LPARAM value) {
  // Runs at once on the calling thread instead of passing through the window's queue, and is
  // counted like an event that came as a message.
  AnswerDesktopEvent(static_cast<WPARAM>(event), value);
}
