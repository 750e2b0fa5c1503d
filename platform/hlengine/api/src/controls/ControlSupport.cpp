/*
 * Routes engine events to a control's handlers and gives the controls common helpers for state,
 * attributes, values and mouse capture. A control procedure passes its handler table to
 * DispatchControlEvent, which turns the handle into an Element and casts the untyped record to the
 * type its event group implies. The helpers keep nothing between calls except interned names, so
 * each answer comes from the element or VALUE as it is at that moment.
 */
#include "ControlSupport.h"

#include <cstdlib>

#include "EngineHost.h"
#include "Handles.h"
#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "win32/Window.h"

namespace hlengine::controls {

Element& Self(HELEMENT he) { return *ToElement(he); }

BOOL DispatchControlEvent(const ControlHandlers& handlers, HELEMENT he, UINT group, LPVOID record) {
  Element& self = Self(he);
  switch (group) {
    case HANDLE_INITIALIZATION:
      // Only the attach command reaches the handler; other initialization commands are still
      // answered with TRUE but do nothing here.
      if (handlers.attached && static_cast<INITIALIZATION_PARAMS*>(record)->cmd == BEHAVIOR_ATTACH) {
        handlers.attached(self);
      }
      return TRUE;
    case HANDLE_MOUSE:
      return handlers.mouse ? handlers.mouse(self, *static_cast<MOUSE_PARAMS*>(record)) : FALSE;
    case HANDLE_KEY:
      return handlers.key ? handlers.key(self, *static_cast<KEY_PARAMS*>(record)) : FALSE;
    case HANDLE_METHOD_CALL:
      return handlers.method ? handlers.method(self, *static_cast<METHOD_PARAMS*>(record)) : FALSE;
    case HANDLE_BEHAVIOR_EVENT:
      return handlers.behavior ? handlers.behavior(self, *static_cast<BEHAVIOR_EVENT_PARAMS*>(record)) : FALSE;
    case HANDLE_SCROLL:
      return handlers.scroll ? handlers.scroll(self, *static_cast<SCROLL_PARAMS*>(record)) : FALSE;
    default:
      return FALSE;
  }
}

bool IsDisabled(const Element& element) {
  static const Name kDisabled = Name::Intern("disabled");
  // The state bit or the mere presence of the attribute is enough. The attribute's text is not
  // looked at, so disabled="false" also disables.
  return (element.State() & kStateDisabled) || element.FindAttribute(kDisabled);
}

bool IsEnabled(const Element& element) {
  for (const Element* at = &element; at; at = at->Parent()) {
    if (IsDisabled(*at)) {
      return false;
    }
  }
  return true;
}

bool IsReadOnly(const Element& element) {
  static const Name kReadOnly = Name::Intern("readonly");
  return (element.State() & kStateReadOnly) || element.FindAttribute(kReadOnly);
}

std::u16string AttributeText(const Element& element, const char* name) {
  const std::u16string* value = element.FindAttribute(Name::Intern(name));
  return value ? *value : std::u16string();
}

void SetStringValue(VALUE& value, std::u16string_view text) {
  ValueStringDataSet(&value, text.data(), static_cast<UINT>(text.size()), 0);
}

void SetIntValue(VALUE& value, int number) { ValueIntDataSet(&value, number, T_INT, 0); }

// A bool is stored as the integer 0 or 1 tagged T_BOOL, which is why the readers below fetch T_INT
// and T_BOOL the same way.
void SetBoolValue(VALUE& value, bool flag) { ValueIntDataSet(&value, flag ? 1 : 0, T_BOOL, 0); }

std::optional<std::u16string> ValueAsText(const VALUE& value) {
  if (value.t == T_STRING) {
    LPCWSTR chars = nullptr;
    UINT count = 0;
    ValueStringData(&value, &chars, &count);
    return std::u16string(chars, count);
  }
  if (value.t == T_INT || value.t == T_BOOL) {
    INT number = 0;
    ValueIntData(&value, &number);
    return crt::Utf8ToUtf16(std::to_string(number));
  }
  if (value.t == T_FLOAT) {
    double number = 0;
    ValueFloatData(&value, &number);
    std::string text = std::to_string(number);
    // std::to_string writes six decimals, so 2.5 arrives as "2.500000" and is cut to "2.5".
    // Trimming ends once the dot is gone, so 100.0 becomes "100" and keeps its own zeros.
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
      const bool dot = text.back() == '.';
      text.pop_back();
      if (dot) {
        break;
      }
    }
    return crt::Utf8ToUtf16(text);
  }
  return std::nullopt;
}

std::optional<int> ValueAsInt(const VALUE& value) {
  if (value.t == T_INT || value.t == T_BOOL) {
    INT number = 0;
    ValueIntData(&value, &number);
    return number;
  }
  if (value.t == T_FLOAT) {
    double number = 0;
    ValueFloatData(&value, &number);
    return static_cast<int>(number);
  }
  if (value.t == T_STRING) {
    // ValueAsText returns text for every T_STRING, so the optional holds a value here.
    const std::string text = crt::Utf16ToUtf8(*ValueAsText(value));
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The number counts only if parsing reached the end of the text: "42" gives 42, while "4x" and
    // empty text give no value.
    if (!text.empty() && end && *end == '\0') {
      return static_cast<int>(number);
    }
  }
  return std::nullopt;
}

void CaptureMouse(Element& element, bool on) {
  EngineHost* host = EngineHost::Of(element);
  if (!host) {
    return;
  }
  host->Input().SetCapture(on ? &element : nullptr);
  // The system capture is released only when this host's window holds it, so a capture held by
  // another window stays.
  if (!on && host->Window() && GetCapture() == host->Window()) {
    ReleaseCapture();
  }
}

Element* ClosestWithin(Element& scope, Element* from, Name tag) {
  // The scope itself is never returned. `from` should lie inside it, because otherwise the walk
  // meets no scope and goes on to the root.
  for (Element* at = from; at && at != &scope; at = at->Parent()) {
    if (at->Tag() == tag) {
      return at;
    }
  }
  return nullptr;
}

std::u16string OptionValue(const Element& option) {
  static const Name kValue = Name::Intern("value");
  const std::u16string* value = option.FindAttribute(kValue);
  return value ? *value : option.InnerText();
}

}  // namespace hlengine::controls
