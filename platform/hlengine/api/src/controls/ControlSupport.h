#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hlengine/EventTypes.h"
#include "hlengine/Name.h"

namespace hlengine {
class Element;
}

// What the engine's controls share: records, values, attributes.
namespace hlengine::controls {

Element& Self(HELEMENT he);
inline UINT Plain(UINT command) { return command & ~(SINKING | HANDLED); }
inline bool Bubbling(UINT command) { return (command & SINKING) == 0; }

bool IsDisabled(const Element& element);
// Neither the element nor any of its ancestors is disabled.
bool IsEnabled(const Element& element);
bool IsReadOnly(const Element& element);
std::u16string AttributeText(const Element& element, const char* name);

void SetStringValue(VALUE& value, std::u16string_view text);
void SetIntValue(VALUE& value, int number);
void SetBoolValue(VALUE& value, bool flag);
// A string as it is, a number or a bool as decimal text.
std::optional<std::u16string> ValueAsText(const VALUE& value);
// An int, a bool, a float (truncated) or a string of decimal digits.
std::optional<int> ValueAsInt(const VALUE& value);

// What a control does with each group of events; a group without a handler is left to others.
struct ControlHandlers {
  void (*attached)(Element&) = nullptr;
  BOOL (*mouse)(Element&, const MOUSE_PARAMS&) = nullptr;
  BOOL (*key)(Element&, const KEY_PARAMS&) = nullptr;
  BOOL (*method)(Element&, METHOD_PARAMS&) = nullptr;
  BOOL (*behavior)(Element&, const BEHAVIOR_EVENT_PARAMS&) = nullptr;
  BOOL (*scroll)(Element&, const SCROLL_PARAMS&) = nullptr;
};
// The element procedure every control shares: it always takes initialisation.
BOOL DispatchControlEvent(const ControlHandlers& handlers, HELEMENT he, UINT group, LPVOID record);

// Mouse input goes to the element (or, with false, back to where the pointer is) until released.
void CaptureMouse(Element& element, bool on);

// The nearest element with the tag from `from` up to (not beyond) scope.
Element* ClosestWithin(Element& scope, Element* from, Name tag);
// The value of an option: its "value" attribute, else its text.
std::u16string OptionValue(const Element& option);

}  // namespace hlengine::controls
