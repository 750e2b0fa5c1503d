#pragma once

#include <cstdint>
#include <string_view>

namespace hlengine {

// State bits with the home engine's values; pages and saved element states depend on them.
enum ElementState : uint32_t {
  kStateLink = 0x1,
  kStateHover = 0x2,
  kStateActive = 0x4,
  kStateFocus = 0x8,
  kStateVisited = 0x10,
  kStateCurrent = 0x20,
  kStateChecked = 0x40,
  kStateDisabled = 0x80,
  kStateReadOnly = 0x100,
  kStateExpanded = 0x200,
  kStateCollapsed = 0x400,
  kStateIncomplete = 0x800,
  kStateAnimating = 0x1000,
  kStateFocusable = 0x2000,
  kStateAnchor = 0x4000,
  kStateSynthetic = 0x8000,
  kStateOwnsPopup = 0x10000,
  kStateTabFocus = 0x20000,
  kStateEmpty = 0x40000,
  kStateBusy = 0x80000,
  kStateDragOver = 0x100000,
  kStateDropTarget = 0x200000,
  kStateMoving = 0x400000,
  kStateCopying = 0x800000,
  kStateDragSource = 0x1000000,
  kStateDropMarker = 0x2000000,
  kStatePressed = 0x4000000,
  kStatePopup = 0x8000000,
  kStateIsLtr = 0x10000000,
  kStateIsRtl = 0x20000000,
};

// The bit a state pseudo-class (without its colon) stands for; 0 for a name that is not a state.
uint32_t StateBitOfPseudoClass(std::string_view name);

class Element;

// Whether an element takes focus is known where its controls run; that layer installs the test that
// ":focusable" answers with. Without one, only the focusable bit set by hand counts.
using FocusableTest = bool (*)(const Element& element);
void InstallFocusableTest(FocusableTest test);
// The focusable bit, or what the installed test says.
bool IsFocusable(const Element& element);

}  // namespace hlengine
