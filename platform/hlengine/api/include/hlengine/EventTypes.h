#pragma once

// Events as handlers receive them: groups, codes and the record of each group.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/Value.h"

// Event groups: the bits of a subscription mask and the group passed to a handler.
enum EVENT_GROUPS : UINT {
  HANDLE_INITIALIZATION = 0x0000,
  HANDLE_MOUSE = 0x0001,
  HANDLE_KEY = 0x0002,
  HANDLE_FOCUS = 0x0004,
  HANDLE_SCROLL = 0x0008,
  HANDLE_TIMER = 0x0010,
  HANDLE_SIZE = 0x0020,
  HANDLE_DRAW = 0x0040,
  HANDLE_DATA_ARRIVED = 0x0080,
  HANDLE_BEHAVIOR_EVENT = 0x0100,
  HANDLE_METHOD_CALL = 0x0200,
  HANDLE_ALL = 0xFFFF,
};

// Phase bits added to an event code; plain constants so they combine with any code.
inline constexpr UINT BUBBLING = 0;
inline constexpr UINT SINKING = 0x8000;
inline constexpr UINT HANDLED = 0x10000;

// A handler answers TRUE when it handled the event.
using ElementEventProc = BOOL(LPVOID tag, HELEMENT he, UINT evtg, LPVOID prms);
using LPELEMENT_EVENT_PROC = ElementEventProc*;

enum INITIALIZATION_EVENTS : UINT { BEHAVIOR_DETACH = 0, BEHAVIOR_ATTACH = 1 };

struct INITIALIZATION_PARAMS {
  UINT cmd = BEHAVIOR_ATTACH;
};

enum MOUSE_EVENTS : UINT {
  MOUSE_ENTER = 0,
  MOUSE_LEAVE = 1,
  MOUSE_MOVE = 2,
  MOUSE_UP = 3,
  MOUSE_DOWN = 4,
  MOUSE_DCLICK = 5,
  MOUSE_WHEEL = 6,
};

enum MOUSE_BUTTONS : UINT { MAIN_MOUSE_BUTTON = 1, PROP_MOUSE_BUTTON = 2, MIDDLE_MOUSE_BUTTON = 4 };

enum KEYBOARD_STATES : UINT { CONTROL_KEY_PRESSED = 0x1, SHIFT_KEY_PRESSED = 0x2, ALT_KEY_PRESSED = 0x4 };

struct MOUSE_PARAMS {
  UINT cmd = MOUSE_MOVE;
  HELEMENT target = nullptr;
  POINT pos;           // relative to the element the handler belongs to
  POINT pos_document;  // relative to the document's top left corner
  UINT button_state = 0;
  UINT alt_state = 0;
  UINT cursor_type = 0;
  BOOL is_on_icon = FALSE;
  HELEMENT dragging = nullptr;
  UINT dragging_mode = 0;
  INT wheel_delta = 0;
};

enum KEY_EVENTS : UINT { KEY_DOWN = 0, KEY_UP = 1, KEY_CHAR = 2 };

struct KEY_PARAMS {
  UINT cmd = KEY_DOWN;
  HELEMENT target = nullptr;
  UINT key_code = 0;  // virtual-key code, or the character for KEY_CHAR
  UINT alt_state = 0;
};

enum FOCUS_EVENTS : UINT { FOCUS_LOST = 0, FOCUS_GOT = 1 };

struct FOCUS_PARAMS {
  UINT cmd = FOCUS_GOT;
  HELEMENT target = nullptr;
  BOOL by_mouse_click = FALSE;
  BOOL cancel = FALSE;
};

enum SCROLL_EVENTS : UINT {
  SCROLL_HOME = 0,
  SCROLL_END = 1,
  SCROLL_STEP_PLUS = 2,
  SCROLL_STEP_MINUS = 3,
  SCROLL_PAGE_PLUS = 4,
  SCROLL_PAGE_MINUS = 5,
  SCROLL_POS = 6,
};

struct SCROLL_PARAMS {
  UINT cmd = SCROLL_POS;
  HELEMENT target = nullptr;
  INT pos = 0;
  BOOL vertical = TRUE;
};

struct TIMER_PARAMS {
  UINT_PTR timerId = 0;
};

enum DRAW_EVENTS : UINT { DRAW_BACKGROUND = 0, DRAW_CONTENT = 1, DRAW_FOREGROUND = 2 };

struct DRAW_PARAMS {
  UINT cmd = DRAW_CONTENT;
  HDC hdc = nullptr;
  RECT area;
  UINT reserved = 0;
};

struct DATA_ARRIVED_PARAMS {
  HELEMENT initiator = nullptr;
  LPCBYTE data = nullptr;
  UINT dataSize = 0;
  UINT dataType = 0;
  UINT status = 0;
  LPCWSTR uri = nullptr;
};

enum BEHAVIOR_EVENTS : UINT {
  BUTTON_CLICK = 0,
  BUTTON_PRESS = 1,
  BUTTON_STATE_CHANGED = 2,
  EDIT_VALUE_CHANGING = 3,
  EDIT_VALUE_CHANGED = 4,
  SELECT_SELECTION_CHANGED = 5,
  SELECT_STATE_CHANGED = 6,
  POPUP_REQUEST = 7,
  POPUP_READY = 8,
  POPUP_DISMISSED = 9,
  MENU_ITEM_ACTIVE = 0xA,
  MENU_ITEM_CLICK = 0xB,
  CONTEXT_MENU_SETUP = 0xF,
  CONTEXT_MENU_REQUEST = 0x10,
  HYPERLINK_CLICK = 0x80,
  TABLE_HEADER_CLICK = 0x81,
  TABLE_ROW_CLICK = 0x82,
  TABLE_ROW_DBL_CLICK = 0x83,
  UI_STATE_CHANGED = 0x95,
  FIRST_APPLICATION_EVENT_CODE = 0x100,
};

// How a control's change came about, in a behaviour event's reason.
enum EVENT_REASON : UINT { BY_MOUSE_CLICK = 0, BY_KEY_CLICK = 1, SYNTHESIZED = 2 };

struct BEHAVIOR_EVENT_PARAMS {
  UINT cmd = 0;
  HELEMENT heTarget = nullptr;
  HELEMENT he = nullptr;  // the source
  UINT_PTR reason = 0;
};

enum BEHAVIOR_METHOD_IDENTIFIERS : UINT {
  DO_CLICK = 0,
  GET_TEXT_VALUE = 1,
  SET_TEXT_VALUE = 2,
  TEXT_EDIT_GET_SELECTION = 3,
  TEXT_EDIT_SET_SELECTION = 4,
  TEXT_EDIT_REPLACE_SELECTION = 5,
  SCROLL_BAR_GET_VALUE = 6,
  SCROLL_BAR_SET_VALUE = 7,
  GET_VALUE = 253,
  SET_VALUE = 254,
  XCALL = 255,
};

struct METHOD_PARAMS {
  UINT methodID = DO_CLICK;
};

struct TEXT_VALUE_PARAMS : METHOD_PARAMS {
  LPCWSTR text = nullptr;
  UINT length = 0;
};

struct TEXT_EDIT_SELECTION_PARAMS : METHOD_PARAMS {
  UINT selection_start = 0;
  UINT selection_end = 0;
};

struct TEXT_EDIT_REPLACE_SELECTION_PARAMS : METHOD_PARAMS {
  LPCWSTR text = nullptr;
  UINT text_length = 0;
};

struct SCROLLBAR_VALUE_PARAMS : METHOD_PARAMS {
  INT value = 0;
  INT min_value = 0;
  INT max_value = 0;
  INT page_value = 0;
  INT step_value = 0;
};

struct VALUE_PARAMS : METHOD_PARAMS {
  VALUE val;
};

// A scripting call: the method's name, its arguments and the value it returns.
struct XCALL_PARAMS : METHOD_PARAMS {
  LPCSTR method_name = nullptr;
  UINT argc = 0;
  VALUE* argv = nullptr;
  VALUE retval;
};
using SCRIPTING_METHOD_PARAMS = XCALL_PARAMS;

// The engine's control types.
enum CTL_TYPE : UINT {
  CTL_NO = 0,
  CTL_UNKNOWN = 1,
  CTL_EDIT = 2,
  CTL_NUMERIC = 3,
  CTL_BUTTON = 4,
  CTL_CHECKBOX = 5,
  CTL_RADIO = 6,
  CTL_SELECT_SINGLE = 7,
  CTL_SELECT_MULTIPLE = 8,
  CTL_DD_SELECT = 9,
  CTL_TEXTAREA = 10,
  CTL_HTMLAREA = 11,
  CTL_PASSWORD = 12,
  CTL_PROGRESS = 13,
  CTL_SLIDER = 14,
  CTL_DECIMAL = 15,
  CTL_CURRENCY = 16,
  CTL_SCROLLBAR = 17,
  CTL_HYPERLINK = 18,
  CTL_MENUBAR = 19,
  CTL_MENU = 20,
  CTL_MENUBUTTON = 21,
  CTL_FRAME = 25,
};
