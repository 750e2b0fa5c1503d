/*
 * Turns ON_ macros into table rows whose captureless lambdas unpack wParam and lParam into typed
 * arguments and call a member of the class. A class places DECLARE_MESSAGE_MAP in its body; its
 * source file lists the rows between the BEGIN and END macros, which together form one function
 * holding the static table. The virtual GetMessageMap starts a lookup at the object's own class,
 * and the static GetThisMessageMap links each table to its base. The ON_WM_ macros call fixed
 * member names, so a handler must bear exactly that name.
 */
#pragma once

// Message maps: each class's map is a static table built by BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP in its
// source file; an entry binds a message (or a command id and code, or a notification) to a handler of
// the class, and a class's map chains to its base class's map.

#include "crt/WinTypes.h"

class CCmdTarget;

using AFX_MSG_HANDLER = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// One row of a table. A default-made row has a null handler and so serves as the end mark.
struct AFX_MSGMAP_ENTRY {
  // Stays 0 in a row for a registered message, which is matched through registeredMessage instead.
  UINT nMessage = 0;
  // The command's notification code or the NMHDR code; other messages leave it 0 and the lookup
  // ignores it.
  UINT nCode = 0;
  // The first and last id served, both included: ON_COMMAND(100, f) stores 100 twice, a range of
  // 100 to 110 serves eleven ids.
  UINT nID = 0;
  UINT nLastID = 0;
  // For ON_REGISTERED_MESSAGE: the variable that holds the message number.
  const UINT* registeredMessage = nullptr;
  // Null ends the table.
  AFX_MSG_HANDLER handler = nullptr;
};

// A class's table with the link to its base.
struct AFX_MSGMAP {
  // A function and not a pointer to the map, so a base table in another source file is built when
  // first asked for and static initialisation order does not matter. Null at the root of the
  // chain.
  const AFX_MSGMAP* (*baseMap)();
  const AFX_MSGMAP_ENTRY* entries;
};

// Leaves the class in its protected section: members declared after it are protected until the
// next access specifier.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array initialiser that only END_MESSAGE_MAP closes, so nothing but
// entry macros may stand between. The rows cast their target to ThisClass, which an empty map
// never names, hence maybe_unused.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {
// Adds the row with the null handler first; without it a lookup would run past the array. The
// entry macros bring their own trailing comma.
#define END_MESSAGE_MAP()                                                               \
  AFX_MSGMAP_ENTRY {}                                                                   \
  }                                                                                     \
  ;                                                                                     \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &messageMap;                                                                   \
  }

// One entry whose handler runs `body` with `self` (the object as its own class), `wParam` and `lParam`.
#define ZM_AFX_ENTRY(message, code, id, lastId, body)                                                                  \
  AFX_MSGMAP_ENTRY{message,                                                                                            \
                   static_cast<UINT>(code),                                                                            \
                   static_cast<UINT>(id),                                                                              \
                   static_cast<UINT>(lastId),                                                                          \
                   nullptr,                                                                                            \
                   [](CCmdTarget* target, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam) -> LRESULT { \
                     auto* self = static_cast<ThisClass*>(target);                                                     \
                     body                                                                                              \
                   }},
// For handlers without a result: the message is answered with 0.
#define ZM_AFX_VOID(message, call) ZM_AFX_ENTRY(message, 0, 0, 0, self->call; return 0;)
// The coordinates are read as signed words, so a low word of 0xFFFB gives x = -5 and not 65531.
#define ZM_AFX_POINT CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))
// May yield a temporary object that is deleted at idle time, so a handler must not keep the
// pointer.
#define ZM_AFX_WINDOW(value) CWnd::FromHandle(reinterpret_cast<HWND>(value))

#define ON_MESSAGE(message, handler) ZM_AFX_ENTRY(message, 0, 0, 0, return self->handler(wParam, lParam);)
// Stores the variable's address, because the number is known only at run time; the variable must
// live as long as the table.
#define ON_REGISTERED_MESSAGE(variable, handler)                                                            \
  AFX_MSGMAP_ENTRY{0, 0, 0, 0, &variable, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
                     return static_cast<ThisClass*>(target)->handler(wParam, lParam);                       \
                   }},
// The code is 0, which is also BN_CLICKED, so a click on a button with this id arrives here too.
#define ON_COMMAND(id, handler) ZM_AFX_ENTRY(WM_COMMAND, 0, id, id, self->handler(); return 0;)
// One handler serves several ids, so it is given the id from the low word of wParam.
#define ON_COMMAND_RANGE(id, lastId, handler) \
  ZM_AFX_ENTRY(WM_COMMAND, 0, id, lastId, self->handler(LOWORD(wParam)); return 0;)
#define ON_CONTROL(code, id, handler) ZM_AFX_ENTRY(WM_COMMAND, code, id, id, self->handler(); return 0;)
#define ON_BN_CLICKED(id, handler) ON_CONTROL(BN_CLICKED, id, handler)
// The handler answers through its second argument, which starts at 0. Codes are compared as UINT:
// NM_CLICK, 0U - 2, is held as 0xFFFFFFFE.
#define ON_NOTIFY(code, id, handler)                                                                                  \
  ZM_AFX_ENTRY(WM_NOTIFY, code, id, id, LRESULT result = 0; self->handler(reinterpret_cast<NMHDR*>(lParam), &result); \
               return result;)

// Reflection: a control's own notifications and owner-draw requests, sent to its parent, are first offered
// to the control's object under the message number plus WM_REFLECT_BASE.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;
// Carries no id, since the object answers only for its own control; the row is filed under 0xBC00
// + 0x4E = 0xBC4E and matched by code.
#define ON_NOTIFY_REFLECT(code, handler)                                    \
  ZM_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, LRESULT result = 0; \
               self->handler(reinterpret_cast<NMHDR*>(lParam), &result); return result;)
// Calls DrawItem on the control's class, whereas ON_WM_DRAWITEM calls OnDrawItem on the parent's.
#define ON_WM_DRAWITEM_REFLECT() \
  ZM_AFX_VOID(WM_REFLECT_BASE + WM_DRAWITEM, DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
#define ON_WM_MEASUREITEM_REFLECT() \
  ZM_AFX_VOID(WM_REFLECT_BASE + WM_MEASUREITEM, MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
#define ON_WM_DRAWITEM() \
  ZM_AFX_VOID(WM_DRAWITEM, OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
#define ON_WM_MEASUREITEM() \
  ZM_AFX_VOID(WM_MEASUREITEM, OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
// The position passes through short before UINT, so 0xFFFB becomes 0xFFFFFFFB and a handler that
// casts it to int gets -5 back.
#define ON_WM_HSCROLL()                                                                                    \
  ZM_AFX_VOID(WM_HSCROLL, OnHScroll(LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))), \
                                    reinterpret_cast<CScrollBar*>(ZM_AFX_WINDOW(lParam))))
#define ON_WM_VSCROLL()                                                                                    \
  ZM_AFX_VOID(WM_VSCROLL, OnVScroll(LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))), \
                                    reinterpret_cast<CScrollBar*>(ZM_AFX_WINDOW(lParam))))
// The handler's result is the answer: nonzero tells the system that the background has been
// erased.
#define ON_WM_ERASEBKGND() \
  ZM_AFX_ENTRY(WM_ERASEBKGND, 0, 0, 0, return self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));)
// lParam points to the full structure only when wParam is true; otherwise it is a single RECT, so
// the handler must test its first argument before reading beyond that.
#define ON_WM_NCCALCSIZE() \
  ZM_AFX_VOID(WM_NCCALCSIZE, OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)))
#define ON_WM_SETFONT() ZM_AFX_VOID(WM_SETFONT, OnSetFont(reinterpret_cast<HFONT>(wParam), static_cast<BOOL>(lParam)))

// A handler result of -1 makes the window's creation fail; 0 lets it go on.
#define ON_WM_CREATE() \
  ZM_AFX_ENTRY(WM_CREATE, 0, 0, 0, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() ZM_AFX_VOID(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() ZM_AFX_VOID(WM_NCDESTROY, OnNcDestroy())
#define ON_WM_CLOSE() ZM_AFX_VOID(WM_CLOSE, OnClose())
#define ON_WM_PAINT() ZM_AFX_VOID(WM_PAINT, OnPaint())
#define ON_WM_TIMER() ZM_AFX_VOID(WM_TIMER, OnTimer(static_cast<UINT_PTR>(wParam)))
#define ON_WM_SIZE()                                                                             \
  ZM_AFX_VOID(WM_SIZE, OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), \
                              HIWORD(static_cast<DWORD_PTR>(lParam))))
// Signed, because a window can lie left of or above the origin.
#define ON_WM_MOVE() ZM_AFX_VOID(WM_MOVE, OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_SETFOCUS() ZM_AFX_VOID(WM_SETFOCUS, OnSetFocus(ZM_AFX_WINDOW(wParam)))
#define ON_WM_KILLFOCUS() ZM_AFX_VOID(WM_KILLFOCUS, OnKillFocus(ZM_AFX_WINDOW(wParam)))
#define ON_WM_SHOWWINDOW() \
  ZM_AFX_VOID(WM_SHOWWINDOW, OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
#define ON_WM_ACTIVATE() ZM_AFX_VOID(WM_ACTIVATE, OnActivate(LOWORD(wParam), ZM_AFX_WINDOW(lParam), HIWORD(wParam)))
#define ON_WM_ENABLE() ZM_AFX_VOID(WM_ENABLE, OnEnable(static_cast<BOOL>(wParam)))
#define ON_WM_LBUTTONDOWN() ZM_AFX_VOID(WM_LBUTTONDOWN, OnLButtonDown(static_cast<UINT>(wParam), ZM_AFX_POINT))
#define ON_WM_LBUTTONUP() ZM_AFX_VOID(WM_LBUTTONUP, OnLButtonUp(static_cast<UINT>(wParam), ZM_AFX_POINT))
#define ON_WM_LBUTTONDBLCLK() ZM_AFX_VOID(WM_LBUTTONDBLCLK, OnLButtonDblClk(static_cast<UINT>(wParam), ZM_AFX_POINT))
#define ON_WM_RBUTTONDOWN() ZM_AFX_VOID(WM_RBUTTONDOWN, OnRButtonDown(static_cast<UINT>(wParam), ZM_AFX_POINT))
#define ON_WM_RBUTTONUP() ZM_AFX_VOID(WM_RBUTTONUP, OnRButtonUp(static_cast<UINT>(wParam), ZM_AFX_POINT))
#define ON_WM_MOUSEMOVE() ZM_AFX_VOID(WM_MOUSEMOVE, OnMouseMove(static_cast<UINT>(wParam), ZM_AFX_POINT))
// The delta is signed: a high word of 0xFF88 is -120, one notch towards the user. The point is in
// screen coordinates, unlike that of the other mouse messages here.
#define ON_WM_MOUSEWHEEL()             \
  ZM_AFX_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, \
               return self->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), ZM_AFX_POINT);)
// Splits lParam into repeat count and flags: 0x001E0001 gives repeat 1 and flags 0x1E.
#define ZM_AFX_KEY(message, handler)                                                              \
  ZM_AFX_VOID(message, handler(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), \
                               HIWORD(static_cast<DWORD_PTR>(lParam))))
#define ON_WM_KEYDOWN() ZM_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() ZM_AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() ZM_AFX_KEY(WM_CHAR, OnChar)
// The system uses the low four bits of the id itself, so a handler masks it with 0xFFF0 before
// comparing with an SC_ value.
#define ON_WM_SYSCOMMAND() ZM_AFX_VOID(WM_SYSCOMMAND, OnSysCommand(static_cast<UINT>(wParam), lParam))
// The data is valid only during the call; a handler that needs it later must copy it.
#define ON_WM_COPYDATA()             \
  ZM_AFX_ENTRY(WM_COPYDATA, 0, 0, 0, \
               return self->OnCopyData(ZM_AFX_WINDOW(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));)
// A true result stops further processing, so the cursor the handler set stays.
#define ON_WM_SETCURSOR()                                                                              \
  ZM_AFX_ENTRY(WM_SETCURSOR, 0, 0, 0,                                                                  \
               return self->OnSetCursor(ZM_AFX_WINDOW(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), \
                                        HIWORD(static_cast<DWORD_PTR>(lParam)));)
#define ON_WM_NCHITTEST() ZM_AFX_ENTRY(WM_NCHITTEST, 0, 0, 0, return self->OnNcHitTest(ZM_AFX_POINT);)
#define ON_WM_WINDOWPOSCHANGED() \
  ZM_AFX_VOID(WM_WINDOWPOSCHANGED, OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)))
// The structure may be written to: what the handler changes alters the move about to happen.
#define ON_WM_WINDOWPOSCHANGING() \
  ZM_AFX_VOID(WM_WINDOWPOSCHANGING, OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_GETMINMAXINFO() ZM_AFX_VOID(WM_GETMINMAXINFO, OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))
// A false result refuses the end of the session.
#define ON_WM_QUERYENDSESSION() ZM_AFX_ENTRY(WM_QUERYENDSESSION, 0, 0, 0, return self->OnQueryEndSession();)
#define ON_WM_ENDSESSION() ZM_AFX_VOID(WM_ENDSESSION, OnEndSession(static_cast<BOOL>(wParam)))
// A menu asked for from the keyboard comes with the point (-1, -1), which signed reading
// preserves.
#define ON_WM_CONTEXTMENU() ZM_AFX_VOID(WM_CONTEXTMENU, OnContextMenu(ZM_AFX_WINDOW(wParam), ZM_AFX_POINT))
#define ON_WM_CAPTURECHANGED() ZM_AFX_VOID(WM_CAPTURECHANGED, OnCaptureChanged(ZM_AFX_WINDOW(lParam)))
