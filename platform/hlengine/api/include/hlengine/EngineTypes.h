/*
 * Gives the engine's other interfaces a shared vocabulary and holds no logic. An element travels
 * as a pointer to a struct that is only declared here, so callers can store and compare handles
 * but cannot look inside one. The callback aliases name function types rather than pointers, so a
 * variable holding a callback must be declared as a pointer to the alias.
 */
#pragma once

// The engine's published types: element handles, result codes, state bits and callback shapes.

#include "crt/WinTypes.h"

struct hlengine_element;
using HELEMENT = hlengine_element*;

using LPCBYTE = const BYTE*;

using HLDOM_RESULT = INT;
inline constexpr HLDOM_RESULT HLDOM_OK = 0;
inline constexpr HLDOM_RESULT HLDOM_INVALID_HWND = 1;
inline constexpr HLDOM_RESULT HLDOM_INVALID_HANDLE = 2;
inline constexpr HLDOM_RESULT HLDOM_PASSIVE_HANDLE = 3;
inline constexpr HLDOM_RESULT HLDOM_INVALID_PARAMETER = 4;
inline constexpr HLDOM_RESULT HLDOM_OPERATION_FAILED = 5;
// Negative, while the failures above are positive. A test for anything other than HLDOM_OK counts
// this as an error too, so callers that care must compare with it separately.
inline constexpr HLDOM_RESULT HLDOM_OK_NOT_HANDLED = -1;

// One bit per state, so sets combine with | and are tested with &: hover plus focus is 0x2 | 0x8 =
// 0xA.
enum ELEMENT_STATE_BITS : UINT {
  STATE_LINK = 0x1,
  STATE_HOVER = 0x2,
  STATE_ACTIVE = 0x4,
  STATE_FOCUS = 0x8,
  STATE_VISITED = 0x10,
  STATE_CURRENT = 0x20,
  STATE_CHECKED = 0x40,
  STATE_DISABLED = 0x80,
  STATE_READONLY = 0x100,
  STATE_EXPANDED = 0x200,
  STATE_COLLAPSED = 0x400,
  STATE_INCOMPLETE = 0x800,
  STATE_ANIMATING = 0x1000,
  STATE_FOCUSABLE = 0x2000,
  STATE_ANCHOR = 0x4000,
  STATE_SYNTHETIC = 0x8000,
  STATE_OWNS_POPUP = 0x10000,
  STATE_TABFOCUS = 0x20000,
  STATE_EMPTY = 0x40000,
  STATE_BUSY = 0x80000,
  STATE_DRAG_OVER = 0x100000,
  STATE_DROP_TARGET = 0x200000,
  STATE_MOVING = 0x400000,
  STATE_COPYING = 0x800000,
  STATE_DRAG_SOURCE = 0x1000000,
  STATE_DROP_MARKER = 0x2000000,
  STATE_PRESSED = 0x4000000,
  STATE_POPUP = 0x8000000,
  STATE_IS_LTR = 0x10000000,
  STATE_IS_RTL = 0x20000000,
};

// Where HTMLayoutSetElementHtml puts the markup: inside the element (SIH_*) or around it (SOH_*).
enum SET_ELEMENT_HTML : UINT {
  SIH_REPLACE_CONTENT = 0,
  SIH_INSERT_AT_START = 1,
  SIH_APPEND_AFTER_LAST = 2,
  SOH_REPLACE = 3,
  SOH_INSERT_BEFORE = 4,
  SOH_INSERT_AFTER = 5,
};

// Answers TRUE to stop the enumeration.
using HTMLayoutElementCallback = BOOL(HELEMENT he, LPVOID param);
using ELEMENT_COMPARATOR = INT(HELEMENT he1, HELEMENT he2, LPVOID param);
using LPCWSTR_RECEIVER = void(LPCWSTR text, UINT length, LPVOID param);
using LPCBYTE_RECEIVER = void(const BYTE* bytes, UINT length, LPVOID param);
