#pragma once

// A window object bound to a window handle. Attached objects receive their window's messages through
// WindowProc and the message maps; FromHandle makes temporary objects for windows nobody attached,
// deleted at the next idle time.

#include <memory>

#include "com/Guid.h"
#include "comctl/OwnerDraw.h"
#include "comctl/ScrollBars.h"
#include "mfc/AfxTypes.h"
#include "mfc/CCmdTarget.h"
#include "mfc/COleControlSite.h"
#include "mfc/CString.h"

class CDC;
class CDataExchange;
class CFile;
class CFont;
class CScrollBar;

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  // Destroys a window still attached (its object goes first, as at home).
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  // The procedure the window had before it was subclassed; its defaults come from there.
  WNDPROC m_pfnSuper = nullptr;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);
  // FromHandle for a wrapper class (a list view's header as a CHeaderCtrl): the attached object when it is
  // one, else a temporary object of that class, where the framework casts a plain temporary CWnd.
  template <typename Wrapper>
  static Wrapper* FromHandleAs(HWND window) {
    if (!window) {
      return nullptr;
    }
    if (auto* attached = dynamic_cast<Wrapper*>(FromHandlePermanent(window))) {
      return attached;
    }
    std::unique_ptr<CWnd>& temporary = TemporarySlot(window);
    if (!dynamic_cast<Wrapper*>(temporary.get())) {
      temporary = std::make_unique<Wrapper>();
      temporary->m_hWnd = window;
      temporary->temporary_ = true;
    }
    return static_cast<Wrapper*>(temporary.get());
  }
  // Deletes the calling thread's temporary objects.
  static void DeleteTempMap();

  BOOL Attach(HWND window);
  HWND Detach();
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // A null class name uses the framework's own window class.
  virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  // A child window with the given id.
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // Hosts an ActiveX control (AfxEnableControlContainer first): the registered class's object makes its
  // window as a child of `parent`, which this object then subclasses. False when the class is not
  // registered or the control cannot be made; a persisted state and a licence key are not supported.
  BOOL CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                     CFile* persist = nullptr, BOOL storage = FALSE, BSTR licenseKey = nullptr);
  COleControlSite* GetControlSite() const { return controlSite_.get(); }
  // Automation calls on the hosted control; see COleControlSite::InvokeHelperV. COleException with
  // E_UNEXPECTED without a control.
  void InvokeHelper(DISPID member, WORD flags, VARTYPE returnType, void* returnValue, const BYTE* parameterInfo, ...);
  // The type is passed widened (a VARTYPE converts): the argument before "..." must be one that variadic
  // calls do not promote, or va_start is undefined.
  void SetProperty(DISPID member, UINT type, ...);
  void GetProperty(DISPID member, VARTYPE type, void* value);

  virtual BOOL PreCreateWindow(CREATESTRUCTW& create);
  virtual BOOL PreTranslateMessage(MSG* message);
  // Offers the message to PreTranslateMessage of its window's object and then its parents' objects, up
  // to `stop`; true when one of them took it.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* message);

  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);

  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback = nullptr);
  BOOL KillTimer(UINT_PTR id);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void UpdateWindow();

  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  CWnd* GetTopLevelParent() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  CWnd* SetActiveWindow();
  BOOL SetForegroundWindow();

  void SetWindowText(LPCTSTR text);
  int GetWindowText(LPTSTR buffer, int capacity) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // True when the style changed; `flags` are SetWindowPos flags applied after a change.
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

  // The window's client context, a temporary object given back with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  void SetRedraw(BOOL redraw = TRUE);

  // The window's own bars (SB_HORZ, SB_VERT).
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
  void GetScrollRange(int bar, int* minimum, int* maximum) const;
  void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE);
  // The highest position the bar takes: its maximum less the page beyond one.
  int GetScrollLimit(int bar);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A message the control sent its parent, offered to the control's object first; true when the object
  // took it (the parent's handlers are then skipped). By default the reflected message maps answer.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Called once the window is attached and subclassed, before its first message through the object.
  virtual void PreSubclassWindow();
  // Called after the last message of the window (WM_NCDESTROY); an object that owns itself deletes
  // itself here.
  virtual void PostNcDestroy();

  // The current message, given to the window's default procedure.
  LRESULT Default();

  // Moves the values of DoDataExchange into the controls (false) or out of them, checked (true); false
  // when a check failed, after it told the user and put the focus on the control at fault.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

 protected:
  virtual void DoDataExchange(CDataExchange* exchange);

  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int width, int height);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSetFocus(CWnd* previous);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnWindowPosChanged(WINDOWPOS* position);
  afx_msg void OnWindowPosChanging(WINDOWPOS* position);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnEndSession(BOOL ending);
  afx_msg void OnContextMenu(CWnd* window, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* window);
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnNcCalcSize(BOOL validate, NCCALCSIZE_PARAMS* sizes);
  afx_msg void OnSetFont(HFONT font, BOOL redraw);

  DECLARE_MESSAGE_MAP()

 private:
  // The control a message sent to this window comes from, when it is one a control reports with.
  static HWND ReportingChild(HWND window, UINT message, LPARAM lParam);
  // The calling thread's temporary object of a window (empty until made).
  static std::unique_ptr<CWnd>& TemporarySlot(HWND window);

  bool temporary_ = false;
  std::unique_ptr<COleControlSite> controlSite_;
};

// The procedure of every window with an attached object.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
