#pragma once

// Active Accessibility: the IAccessible interface with its home identifier and method order, the role,
// state, navigation and selection constants, and the functions that connect windows to accessible
// objects. Object ids (OBJID_*) and WinEvents are those of win32/Recorders.h.

#include "com/Dispatch.h"
#include "win32/Recorders.h"

inline constexpr IID IID_IAccessible = com::GuidLiteral("618736E0-3C3D-11CF-810C-00AA00389B71");

struct IAccessible : IDispatch {
  virtual HRESULT get_accParent(IDispatch** parent) = 0;
  virtual HRESULT get_accChildCount(LONG* count) = 0;
  virtual HRESULT get_accChild(VARIANT child, IDispatch** object) = 0;
  virtual HRESULT get_accName(VARIANT child, BSTR* name) = 0;
  virtual HRESULT get_accValue(VARIANT child, BSTR* value) = 0;
  virtual HRESULT get_accDescription(VARIANT child, BSTR* description) = 0;
  virtual HRESULT get_accRole(VARIANT child, VARIANT* role) = 0;
  virtual HRESULT get_accState(VARIANT child, VARIANT* state) = 0;
  virtual HRESULT get_accHelp(VARIANT child, BSTR* help) = 0;
  virtual HRESULT get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) = 0;
  virtual HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) = 0;
  virtual HRESULT get_accFocus(VARIANT* child) = 0;
  virtual HRESULT get_accSelection(VARIANT* children) = 0;
  virtual HRESULT get_accDefaultAction(VARIANT child, BSTR* action) = 0;
  virtual HRESULT accSelect(LONG flags, VARIANT child) = 0;
  virtual HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) = 0;
  virtual HRESULT accNavigate(LONG direction, VARIANT start, VARIANT* end) = 0;
  virtual HRESULT accHitTest(LONG left, LONG top, VARIANT* child) = 0;
  virtual HRESULT accDoDefaultAction(VARIANT child) = 0;
  virtual HRESULT put_accName(VARIANT child, BSTR name) = 0;
  virtual HRESULT put_accValue(VARIANT child, BSTR value) = 0;

 protected:
  ~IAccessible() = default;
};
using LPACCESSIBLE = IAccessible*;

inline constexpr LONG ROLE_SYSTEM_TITLEBAR = 1;
inline constexpr LONG ROLE_SYSTEM_MENUBAR = 2;
inline constexpr LONG ROLE_SYSTEM_SCROLLBAR = 3;
inline constexpr LONG ROLE_SYSTEM_GRIP = 4;
inline constexpr LONG ROLE_SYSTEM_SOUND = 5;
inline constexpr LONG ROLE_SYSTEM_CURSOR = 6;
inline constexpr LONG ROLE_SYSTEM_CARET = 7;
inline constexpr LONG ROLE_SYSTEM_ALERT = 8;
inline constexpr LONG ROLE_SYSTEM_WINDOW = 9;
inline constexpr LONG ROLE_SYSTEM_CLIENT = 10;
inline constexpr LONG ROLE_SYSTEM_MENUPOPUP = 11;
inline constexpr LONG ROLE_SYSTEM_MENUITEM = 12;
inline constexpr LONG ROLE_SYSTEM_TOOLTIP = 13;
inline constexpr LONG ROLE_SYSTEM_APPLICATION = 14;
inline constexpr LONG ROLE_SYSTEM_DOCUMENT = 15;
inline constexpr LONG ROLE_SYSTEM_PANE = 16;
inline constexpr LONG ROLE_SYSTEM_CHART = 17;
inline constexpr LONG ROLE_SYSTEM_DIALOG = 18;
inline constexpr LONG ROLE_SYSTEM_BORDER = 19;
inline constexpr LONG ROLE_SYSTEM_GROUPING = 20;
inline constexpr LONG ROLE_SYSTEM_SEPARATOR = 21;
inline constexpr LONG ROLE_SYSTEM_TOOLBAR = 22;
inline constexpr LONG ROLE_SYSTEM_STATUSBAR = 23;
inline constexpr LONG ROLE_SYSTEM_TABLE = 24;
inline constexpr LONG ROLE_SYSTEM_COLUMNHEADER = 25;
inline constexpr LONG ROLE_SYSTEM_ROWHEADER = 26;
inline constexpr LONG ROLE_SYSTEM_COLUMN = 27;
inline constexpr LONG ROLE_SYSTEM_ROW = 28;
inline constexpr LONG ROLE_SYSTEM_CELL = 29;
inline constexpr LONG ROLE_SYSTEM_LINK = 30;
inline constexpr LONG ROLE_SYSTEM_HELPBALLOON = 31;
inline constexpr LONG ROLE_SYSTEM_CHARACTER = 32;
inline constexpr LONG ROLE_SYSTEM_LIST = 33;
inline constexpr LONG ROLE_SYSTEM_LISTITEM = 34;
inline constexpr LONG ROLE_SYSTEM_OUTLINE = 35;
inline constexpr LONG ROLE_SYSTEM_OUTLINEITEM = 36;
inline constexpr LONG ROLE_SYSTEM_PAGETAB = 37;
inline constexpr LONG ROLE_SYSTEM_PROPERTYPAGE = 38;
inline constexpr LONG ROLE_SYSTEM_INDICATOR = 39;
inline constexpr LONG ROLE_SYSTEM_GRAPHIC = 40;
inline constexpr LONG ROLE_SYSTEM_STATICTEXT = 41;
inline constexpr LONG ROLE_SYSTEM_TEXT = 42;
inline constexpr LONG ROLE_SYSTEM_PUSHBUTTON = 43;
inline constexpr LONG ROLE_SYSTEM_CHECKBUTTON = 44;
inline constexpr LONG ROLE_SYSTEM_RADIOBUTTON = 45;
inline constexpr LONG ROLE_SYSTEM_COMBOBOX = 46;
inline constexpr LONG ROLE_SYSTEM_DROPLIST = 47;
inline constexpr LONG ROLE_SYSTEM_PROGRESSBAR = 48;
inline constexpr LONG ROLE_SYSTEM_DIAL = 49;
inline constexpr LONG ROLE_SYSTEM_HOTKEYFIELD = 50;
inline constexpr LONG ROLE_SYSTEM_SLIDER = 51;
inline constexpr LONG ROLE_SYSTEM_SPINBUTTON = 52;
inline constexpr LONG ROLE_SYSTEM_DIAGRAM = 53;
inline constexpr LONG ROLE_SYSTEM_ANIMATION = 54;
inline constexpr LONG ROLE_SYSTEM_EQUATION = 55;
inline constexpr LONG ROLE_SYSTEM_BUTTONDROPDOWN = 56;
inline constexpr LONG ROLE_SYSTEM_BUTTONMENU = 57;
inline constexpr LONG ROLE_SYSTEM_BUTTONDROPDOWNGRID = 58;
inline constexpr LONG ROLE_SYSTEM_WHITESPACE = 59;
inline constexpr LONG ROLE_SYSTEM_PAGETABLIST = 60;
inline constexpr LONG ROLE_SYSTEM_CLOCK = 61;
inline constexpr LONG ROLE_SYSTEM_SPLITBUTTON = 62;
inline constexpr LONG ROLE_SYSTEM_IPADDRESS = 63;
inline constexpr LONG ROLE_SYSTEM_OUTLINEBUTTON = 64;

inline constexpr LONG STATE_SYSTEM_NORMAL = 0;
inline constexpr LONG STATE_SYSTEM_UNAVAILABLE = 0x1;
inline constexpr LONG STATE_SYSTEM_SELECTED = 0x2;
inline constexpr LONG STATE_SYSTEM_FOCUSED = 0x4;
inline constexpr LONG STATE_SYSTEM_PRESSED = 0x8;
inline constexpr LONG STATE_SYSTEM_CHECKED = 0x10;
inline constexpr LONG STATE_SYSTEM_MIXED = 0x20;
inline constexpr LONG STATE_SYSTEM_READONLY = 0x40;
inline constexpr LONG STATE_SYSTEM_HOTTRACKED = 0x80;
inline constexpr LONG STATE_SYSTEM_DEFAULT = 0x100;
inline constexpr LONG STATE_SYSTEM_EXPANDED = 0x200;
inline constexpr LONG STATE_SYSTEM_COLLAPSED = 0x400;
inline constexpr LONG STATE_SYSTEM_BUSY = 0x800;
inline constexpr LONG STATE_SYSTEM_FLOATING = 0x1000;
inline constexpr LONG STATE_SYSTEM_MARQUEED = 0x2000;
inline constexpr LONG STATE_SYSTEM_ANIMATED = 0x4000;
inline constexpr LONG STATE_SYSTEM_INVISIBLE = 0x8000;
inline constexpr LONG STATE_SYSTEM_OFFSCREEN = 0x10000;
inline constexpr LONG STATE_SYSTEM_SIZEABLE = 0x20000;
inline constexpr LONG STATE_SYSTEM_MOVEABLE = 0x40000;
inline constexpr LONG STATE_SYSTEM_SELFVOICING = 0x80000;
inline constexpr LONG STATE_SYSTEM_FOCUSABLE = 0x100000;
inline constexpr LONG STATE_SYSTEM_SELECTABLE = 0x200000;
inline constexpr LONG STATE_SYSTEM_LINKED = 0x400000;
inline constexpr LONG STATE_SYSTEM_TRAVERSED = 0x800000;
inline constexpr LONG STATE_SYSTEM_MULTISELECTABLE = 0x1000000;
inline constexpr LONG STATE_SYSTEM_EXTSELECTABLE = 0x2000000;
inline constexpr LONG STATE_SYSTEM_ALERT_LOW = 0x4000000;
inline constexpr LONG STATE_SYSTEM_ALERT_MEDIUM = 0x8000000;
inline constexpr LONG STATE_SYSTEM_ALERT_HIGH = 0x10000000;
inline constexpr LONG STATE_SYSTEM_PROTECTED = 0x20000000;

inline constexpr LONG NAVDIR_UP = 1;
inline constexpr LONG NAVDIR_DOWN = 2;
inline constexpr LONG NAVDIR_LEFT = 3;
inline constexpr LONG NAVDIR_RIGHT = 4;
inline constexpr LONG NAVDIR_NEXT = 5;
inline constexpr LONG NAVDIR_PREVIOUS = 6;
inline constexpr LONG NAVDIR_FIRSTCHILD = 7;
inline constexpr LONG NAVDIR_LASTCHILD = 8;

inline constexpr LONG SELFLAG_NONE = 0;
inline constexpr LONG SELFLAG_TAKEFOCUS = 0x1;
inline constexpr LONG SELFLAG_TAKESELECTION = 0x2;
inline constexpr LONG SELFLAG_EXTENDSELECTION = 0x4;
inline constexpr LONG SELFLAG_ADDSELECTION = 0x8;
inline constexpr LONG SELFLAG_REMOVESELECTION = 0x10;

// A window's answer to WM_GETOBJECT: a one-time cookie that holds a reference to the object until a
// client takes it with ObjectFromLresult. Negative (an HRESULT) when it cannot be made.
LRESULT LresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object);
// The cookie's object; a cookie already taken or never made answers E_INVALIDARG.
HRESULT ObjectFromLresult(LRESULT result, REFIID iid, WPARAM wParam, void** object);
// Sends WM_GETOBJECT to the window (on its thread); an answer of 0 gives the standard object.
HRESULT AccessibleObjectFromWindow(HWND window, DWORD objectId, REFIID iid, void** object);
// The object that a WinEvent names: a child that is an object of its own comes as that object with child
// id CHILDID_SELF, any other child as its parent with the child id.
HRESULT AccessibleObjectFromEvent(HWND window, DWORD objectId, DWORD childId, IAccessible** object, VARIANT* child);
// Up to `count` children from `start` on: through the container's IEnumVARIANT when it offers one, else
// by child id; children that are objects of their own come as VT_DISPATCH.
HRESULT AccessibleChildren(IAccessible* container, LONG start, LONG count, VARIANT* children, LONG* obtained);
// The system's object of a window (OBJID_WINDOW) or of its client area (OBJID_CLIENT): named after the
// window text, located on the screen, with the parent chain up to the desktop and child windows as
// children.
HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID iid, void** object);
