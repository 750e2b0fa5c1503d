/*
 * Turns the name of a state pseudo-class into its bit and answers whether an element is focusable.
 * The focusable answer comes first from the element's own state bits and then from one
 * process-wide test that other code installs; without a test, the bit alone decides.
 */
#include "hlengine/ElementState.h"

#include <array>
#include <atomic>
#include <utility>

#include "hlengine/Element.h"

namespace hlengine {

uint32_t StateBitOfPseudoClass(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, uint32_t>, 28> kStates{{
      {"link", kStateLink},
      {"hover", kStateHover},
      {"active", kStateActive},
      {"focus", kStateFocus},
      {"visited", kStateVisited},
      {"current", kStateCurrent},
      {"checked", kStateChecked},
      {"disabled", kStateDisabled},
      {"read-only", kStateReadOnly},
      {"expanded", kStateExpanded},
      {"collapsed", kStateCollapsed},
      {"incomplete", kStateIncomplete},
      {"animating", kStateAnimating},
      {"focusable", kStateFocusable},
      {"anchor", kStateAnchor},
      {"synthetic", kStateSynthetic},
      {"owns-popup", kStateOwnsPopup},
      {"tab-focus", kStateTabFocus},
      {"busy", kStateBusy},
      {"drag-over", kStateDragOver},
      {"drop-target", kStateDropTarget},
      {"moving", kStateMoving},
      {"copying", kStateCopying},
      {"drag-source", kStateDragSource},
      {"drop-marker", kStateDropMarker},
      {"pressed", kStatePressed},
      {"popup", kStatePopup},
      {"readonly", kStateReadOnly},
  }};
  for (const auto& [stateName, bit] : kStates) {
    if (stateName == name) {
      return bit;
    }
  }
  // No state has this name. Matching is exact, so "Hover" also ends here, while "read-only" and
  // "readonly" both give kStateReadOnly.
  return 0;
}

namespace {

std::atomic<FocusableTest> installedFocusableTest{nullptr};

}  // namespace

void InstallFocusableTest(FocusableTest test) { installedFocusableTest = test; }

bool IsFocusable(const Element& element) {
  if (element.State() & kStateFocusable) {
    return true;
  }
  // Loaded once, so the null check and the call use the same pointer even when another thread
  // installs a test in between.
  const FocusableTest test = installedFocusableTest;
  return test && test(element);
}

}  // namespace hlengine
