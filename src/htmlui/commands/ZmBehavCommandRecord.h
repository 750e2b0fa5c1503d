#pragma once

// What a behaviour sends to the window that carries its element, with WM_USER+100 as the message and the
// record's code as wParam. The window treats codes 1, 2 and 10001 as commands and answers non-zero when
// it handled one.

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

inline constexpr UINT WM_ZM_BEHAVIOR_COMMAND = 0x0464;

inline constexpr UINT kCommandCodeButton = 1;
inline constexpr UINT kCommandCodeHyperlink = 2;
inline constexpr UINT kCommandCodeDefaultRoute = 10001;

inline constexpr size_t kCommandRecordTextUnits = 2048;

struct ZmBehavCommandRecord {
  HWND window;
  INT controlId;
  UINT code;
  WCHAR target[kCommandRecordTextUnits];
  WCHAR command[kCommandRecordTextUnits];
  WCHAR name[kCommandRecordTextUnits];
  DWORD data;
  HELEMENT element;
};

namespace htmlui {

// Copies at most 2047 units of the text and a terminating zero.
void SetRecordText(WCHAR (&field)[kCommandRecordTextUnits], std::u16string_view text);

}  // namespace htmlui
