/*
 * Ties window handles to C++ objects and routes window messages to their handlers. Attached
 * objects are found through a map shared by all threads, other windows through temporary wrappers
 * kept per thread. AfxWndProc looks up the object and calls WindowProc, which tries OnWndMsg and
 * falls back to the window's earlier procedure or the system default. During creation a hook
 * attaches the object early enough to see the first messages. OnNcDestroy ends the tie.
 */
#include "mfc/CWnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWinThread.h"

namespace {

// Guards g_permanent, which every thread uses. It is not recursive, so no code holding it may call
// a method that takes it again.
std::mutex g_permanentLock;
std::map<HWND, CWnd*> g_permanent;
// Being per thread, this map needs no lock, but its wrappers must not be handed to another thread.
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;

// The message each active WindowProc call is handling, innermost last, for Default().
thread_local std::vector<MSG> t_currentMessages;

// Handlers can send further messages, so the current message is a stack. Popping in the destructor
// keeps it balanced when a handler throws.
class CurrentMessageScope {
 public:
  CurrentMessageScope(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    t_currentMessages.push_back(MSG{window, message, wParam, lParam, 0, POINT{}});
  }
  ~CurrentMessageScope() { t_currentMessages.pop_back(); }
  CurrentMessageScope(const CurrentMessageScope&) = delete;
  CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;
};

// The object CreateEx is making a window for; the creation hook attaches it before the first message.
thread_local CWnd* t_windowBeingCreated = nullptr;
thread_local HHOOK t_creationHook = nullptr;

void SubclassAttached(CWnd& wnd, HWND window) {
  // Called while the old window procedure is still in place but the object is already attached, so
  // an override can use m_hWnd.
  wnd.PreSubclassWindow();
  auto previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // If AfxWndProc was already installed, storing it as the earlier procedure would make
  // DefWindowProc call back into it without end.
  if (previous != &AfxWndProc) {
    wnd.m_pfnSuper = previous;
  }
}

LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  // The hook sees every window event of the thread; only a creation with an object waiting is of
  // interest. wParam then holds the new window's handle.
  if (code == HCBT_CREATEWND && t_windowBeingCreated) {
    CWnd* wnd = t_windowBeingCreated;
    // Cleared before anything else, so that a further window created during this one's setup does
    // not claim the same object.
    t_windowBeingCreated = nullptr;
    auto window = reinterpret_cast<HWND>(wParam);
    wnd->Attach(window);
    SubclassAttached(*wnd, window);
  }
  return CallNextHookEx(t_creationHook, code, wParam, lParam);
}

// Installs the creation hook for one CreateWindowExW call and puts the previous state back after it. A window
// created while another is being created (a child made in its parent's WM_CREATE) shares the hook already
// installed: a second copy would pass each call on to the first under the newest handle, forever.
class CreationScope {
 public:
  explicit CreationScope(CWnd* wnd) : previousWindow_(t_windowBeingCreated), previousHook_(t_creationHook) {
    t_windowBeingCreated = wnd;
    // The hook is limited to the current thread, which is also where t_windowBeingCreated lives.
    if (t_creationHook == nullptr) {
      t_creationHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    }
  }
  ~CreationScope() {
    // Only the scope that found no hook installed it, so only that one removes it; a nested scope
    // leaves it for the outer one.
    if (previousHook_ == nullptr) {
      UnhookWindowsHookEx(t_creationHook);
    }
    t_windowBeingCreated = previousWindow_;
    t_creationHook = previousHook_;
  }
  CreationScope(const CreationScope&) = delete;
  CreationScope& operator=(const CreationScope&) = delete;

 private:
  CWnd* previousWindow_;
  HHOOK previousHook_;
};

LPCTSTR DefaultClassName() {
  // The static's initializer registers the class once, on first use, even if several threads
  // arrive together.
  static LPCTSTR name = [] {
    WNDCLASSEXW windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ZmAfxWnd";
    RegisterClassExW(&windowClass);
    return u"ZmAfxWnd";
  }();
  return name;
}

}  // namespace

// WM_NCDESTROY is the one message mapped here, so that OnNcDestroy can detach the object when its
// window goes away.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(window);
  // Messages can arrive for a window with no attached object, for example after Detach; they get
  // the system's default handling.
  if (!wnd) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Nothing may touch the object after WindowProc: a handler may have deleted it.
  CurrentMessageScope scope(window, message, wParam, lParam);
  return wnd->WindowProc(message, wParam, lParam);
}

CWnd::~CWnd() {
  // Only the registered owner destroys the window; a temporary wrapper merely refers to it. By now
  // the derived parts are gone, so messages sent during destruction reach CWnd's own versions of
  // virtual methods.
  if (m_hWnd && !temporary_ && FromHandlePermanent(m_hWnd) == this) {
    ::DestroyWindow(m_hWnd);
  }
  // OnNcDestroy usually has cleared m_hWnd during the call above. This covers the cases where it
  // is still set, so that the map keeps no pointer to a dead object.
  if (m_hWnd && !temporary_) {
    Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  std::lock_guard guard(g_permanentLock);
  auto found = g_permanent.find(window);
  return found == g_permanent.end() ? nullptr : found->second;
}

// Returns the attached object if there is one, otherwise a wrapper that lives until the next
// DeleteTempMap on this thread. Such a pointer is for immediate use and must not be stored.
CWnd* CWnd::FromHandle(HWND window) {
  if (!window) {
    return nullptr;
  }
  if (CWnd* permanent = FromHandlePermanent(window)) {
    return permanent;
  }
  auto& temporary = TemporarySlot(window);
  // TemporarySlot creates an empty entry for an unknown handle, which is filled here; later calls
  // get the same wrapper.
  if (!temporary) {
    temporary = std::make_unique<CWnd>();
    temporary->m_hWnd = window;
    temporary->temporary_ = true;
  }
  return temporary.get();
}

void CWnd::DeleteTempMap() {
  for (auto& [window, wnd] : t_temporary) {
    // The handle is cleared first so that the wrapper's destructor leaves the real window alone.
    wnd->m_hWnd = nullptr;
  }
  t_temporary.clear();
}

std::unique_ptr<CWnd>& CWnd::TemporarySlot(HWND window) { return t_temporary[window]; }

BOOL CWnd::Attach(HWND window) {
  // An object holds at most one window; it must be detached before it can take another.
  if (!window || m_hWnd) {
    return FALSE;
  }
  m_hWnd = window;
  std::lock_guard guard(g_permanentLock);
  g_permanent[window] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window) {
    std::lock_guard guard(g_permanentLock);
    auto found = g_permanent.find(window);
    // The handle may meanwhile be registered for another object, whose entry has to stay.
    if (found != g_permanent.end() && found->second == this) {
      g_permanent.erase(found);
    }
  }
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // Attach must come before the procedure is replaced, because AfxWndProc finds the object by its
  // handle.
  if (!::IsWindow(window) || !Attach(window)) {
    return FALSE;
  }
  SubclassAttached(*this, window);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) {
    // The old procedure is restored before Detach, while m_hWnd is still set and messages still
    // find the object.
    SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
  }
  return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  CREATESTRUCTW create{param,
                       nullptr,
                       idOrMenu,
                       parent,
                       height,
                       width,
                       y,
                       x,
                       static_cast<LONG>(style),
                       windowName,
                       className ? className : DefaultClassName(),
                       exStyle};
  // PreCreateWindow may change any field, so the creation below reads the structure and not the
  // parameters.
  if (!PreCreateWindow(create)) {
    // An override of PostNcDestroy may delete the object, so no member is used after it; a refused
    // creation is thereby cleaned up like a destroyed window.
    PostNcDestroy();
    return FALSE;
  }
  HWND window = nullptr;
  {
    // Inside the inner block, the hook attaches this object during the call below. The block ends
    // before the return, so no hook stays behind.
    CreationScope scope(this);
    window = ::CreateWindowExW(create.dwExStyle, create.lpszClass, create.lpszName, static_cast<DWORD>(create.style),
                               create.x, create.y, create.cx, create.cy, create.hwndParent, create.hMenu,
                               create.hInstance, create.lpCreateParams);
  }
  // Judged by the local handle and not by m_hWnd: when creation fails midway, WM_NCDESTROY can
  // already have led an override to delete the object.
  return window ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  // For a child window, Win32 takes the control id in the menu parameter.
  HMENU idOrMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
  // The rectangle gives edges while CreateWindowExW wants sizes: left 10 and right 110 give a
  // width of 100.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, idOrMenu, param);
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param) {
  // WS_CHILD is always added, so windows made here need a parent; top-level ones go through
  // CreateEx.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::DestroyWindow() {
  HWND window = m_hWnd;
  return window ? ::DestroyWindow(window) : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW&) { return TRUE; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message) {
  // Climbs from the message's target through its parents, letting each attached object consume the
  // message, up to and including stop. With a null stop it goes on until there is no parent left.
  // Windows without an attached object are passed over.
  for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
    CWnd* wnd = FromHandlePermanent(window);
    if (wnd && wnd->PreTranslateMessage(message)) {
      return TRUE;
    }
    if (window == stop) {
      break;
    }
  }
  return FALSE;
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
  // A null insertAfter gives a null handle, which Win32 reads as HWND_TOP; pass SWP_NOZORDER to
  // keep the stacking order.
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

// A RECT has the layout of two POINTs, top left and bottom right, so both corners are mapped in
// one call.
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }

void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }

void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect area;
  // Centers over the given window, else over the owner, else within the desktop's work area.
  HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (owner) {
    ::GetWindowRect(owner, &area);
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  CRect own;
  GetWindowRect(&own);
  // Half the window's own size is taken off the center: over an area from 0 to 800, a window 200
  // wide starts at 400 - 100 = 300. The result is not limited to the screen.
  CPoint center = area.CenterPoint();
  ::SetWindowPos(m_hWnd, nullptr, center.x - own.Width() / 2, center.y - own.Height() / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback) {
  return ::SetTimer(m_hWnd, id, elapse, callback);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

// This and the other lookups returning CWnd* go through FromHandle, so the result may be a
// temporary wrapper, or null when there is no such window.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR buffer, int capacity) const { return ::GetWindowTextW(m_hWnd, buffer, capacity); }

void CWnd::GetWindowText(CString& text) const {
  // The length excludes the terminator. The native call needs room for it, hence length + 1; it
  // lands on the string's own terminating unit.
  int length = GetWindowTextLength();
  ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer(length);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {

BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
  auto before = static_cast<DWORD>(::GetWindowLongW(window, index));
  // Bits are removed before others are added, so a bit in both sets ends up set: 0x5 without 0x1
  // and with 0x2 becomes 0x6.
  DWORD after = (before & ~remove) | add;
  // FALSE reports that nothing had to change, and the window is then not touched.
  if (after == before) {
    return FALSE;
  }
  ::SetWindowLongW(window, index, static_cast<LONG>(after));
  // Frame styles show only after a SetWindowPos with SWP_FRAMECHANGED; nonzero flags trigger that
  // call, with size, position, order and activation left alone.
  if (flags) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) { return ::MessageBoxW(m_hWnd, text, caption, type); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // FALSE from OnWndMsg means that no handler took the message. A handler that wants default
  // processing as well calls Default itself.
  if (!OnWndMsg(message, wParam, lParam, &result)) {
    result = DefWindowProc(message, wParam, lParam);
  }
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed control keeps its native behavior through its earlier procedure; only windows
  // without one go to the system default.
  if (m_pfnSuper) {
    return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  }
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The control that sent the message gets the first chance, if it has an attached object.
  // Comparing with m_hWnd keeps a window from reflecting a message to itself.
  if (HWND child = ReportingChild(m_hWnd, message, lParam); child != nullptr && child != m_hWnd) {
    CWnd* control = FromHandlePermanent(child);
    if (control != nullptr && control->OnChildNotify(message, wParam, lParam, result)) {
      return TRUE;
    }
  }
  // Commands are routed by id and notification code, not by message number alone, and a handled
  // one reports 1.
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) {
      return FALSE;
    }
    *result = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    return OnNotify(wParam, lParam, result);
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
  if (!entry) {
    return FALSE;
  }
  *result = entry->handler(this, wParam, lParam);
  return TRUE;
}

// The low word is the command id and the high word the notification code: 0x00010064 means id 100
// with code 1.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) {
    return FALSE;
  }
  // Notifications are matched by their code and the sender's id, both taken from the header.
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
  if (!entry) {
    return FALSE;
  }
  *result = entry->handler(this, wParam, lParam);
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

// Repeats the innermost message with its original parameters, so changed arguments passed to a
// base handler have no effect. Outside of message handling it returns 0. The values are read
// before the call, so nested messages may grow the stack meanwhile.
LRESULT CWnd::Default() {
  if (t_currentMessages.empty()) {
    return 0;
  }
  const MSG& current = t_currentMessages.back();
  return DefWindowProc(current.message, current.wParam, current.lParam);
}

// A handler override that skips the base call also skips the window's native processing, as
// Default is what runs it.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
  // Default processing comes first, as it needs both m_hWnd and m_pfnSuper, which are cleared
  // below.
  Default();
  CWinThread* thread = AfxGetThread();
  // Losing the main window ends the thread's message loop with exit code 0.
  if (thread && thread->m_pMainWnd == this) {
    thread->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  Detach();
  m_pfnSuper = nullptr;
  // Must stay last: an override may delete the object here.
  PostNcDestroy();
}

void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

// The CDC object gives up the handle before it is released, so it is not left holding a dead one.
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->Detach()) : 0; }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  // A null font sends a null handle, which makes a control draw with the system font.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw)); }
// The parameters of these handlers are unnamed because Default takes the values from the message
// stack.
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnSetFont(HFONT, BOOL) { Default(); }

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  if (info == nullptr) {
    return FALSE;
  }
  // The mask decides which fields the call fills in; the caller's own fMask is overwritten.
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) {
    return FALSE;
  }
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  // Success is reported whatever the native call returned, since that is a scroll position and can
  // rightly be 0.
  return TRUE;
}

int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
int CWnd::SetScrollPos(int bar, int position, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, position, redraw); }
void CWnd::GetScrollRange(int bar, int* minimum, int* maximum) const {
  ::GetScrollRange(m_hWnd, bar, minimum, maximum);
}
void CWnd::SetScrollRange(int bar, int minimum, int maximum, BOOL redraw) {
  ::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw);
}

int CWnd::GetScrollLimit(int bar) {
  // Only the range and the page size are requested, as the limit does not depend on the position;
  // a failed query gives 0.
  SCROLLINFO info{.fMask = SIF_RANGE | SIF_PAGE};
  return ::GetScrollInfo(m_hWnd, bar, &info) ? ScrollLimitOf(info) : 0;
}

// Finds the control a parent's message is about, or null if it concerns none. Each message carries
// that control in a different place.
HWND CWnd::ReportingChild(HWND window, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY:
      return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM:
      return lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
      // MEASUREITEMSTRUCT has no window handle, only the control's id, so the child is looked up
      // by that.
      return lParam ? ::GetDlgItem(window, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID))
                    : nullptr;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // lParam is zero for menu commands and for a window's own scroll bars, so those are not
      // reflected.
      return reinterpret_cast<HWND>(lParam);
    default:
      return nullptr;
  }
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks in the control's own message map for the parent's message, shifted by WM_REFLECT_BASE so
// that it is not confused with a message sent to the control directly. FALSE lets the parent
// handle it.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT code = 0;
  if (message == WM_NOTIFY) {
    // lParam cannot be null when coming from OnWndMsg, because ReportingChild then names no child;
    // other callers must see to that themselves.
    code = reinterpret_cast<const NMHDR*>(lParam)->code;
  } else if (message == WM_COMMAND) {
    code = HIWORD(wParam);
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + message, code, 0);
  if (!entry) {
    return FALSE;
  }
  const LRESULT answer = entry->handler(this, wParam, lParam);
  // The handler runs even if the caller does not want its answer.
  if (result != nullptr) {
    *result = answer;
  }
  return TRUE;
}
