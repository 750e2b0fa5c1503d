#pragma once

#include <string>
#include <string_view>

#include "hlengine/EventTypes.h"

namespace hlengine {

class Element;

// One of the engine's own behaviours, attached by name from the master style sheet.
struct BuiltinControl {
  const char* name;
  UINT type;
  LPELEMENT_EVENT_PROC procedure;
  // Offered to the host first: the engine's handler only stands in when the host has none.
  bool offeredToHost;
};

const BuiltinControl* FindBuiltinControl(std::string_view name);
// A "type" the engine's controls understand, so no window is asked for it.
bool IsBuiltinWidgetType(std::u16string_view type);
// The control type of the element's engine behaviour; CTL_NO without one.
UINT ControlTypeOf(Element& element);

// The procedures of the controls, one file each.
BOOL ClickableControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL EditControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL SelectControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL DropdownControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL HyperlinkControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL MenuControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL RangeControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL ScrollbarControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);
BOOL FrameControlProc(LPVOID tag, HELEMENT he, UINT group, LPVOID record);

}  // namespace hlengine
