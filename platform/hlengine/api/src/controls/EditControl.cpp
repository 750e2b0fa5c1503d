/*
 * Edits the text of a field in response to keys and method calls, keeping the selection in the
 * element's Extras as offsets in UTF-16 units. EditControlProc hands events to OnKey and OnMethod,
 * and both change text through StoreText and then place the caret through Select. That order
 * matters, because Select limits its offsets to the length of the stored text. Edits made by key
 * raise EDIT_VALUE_CHANGED, while those made by method calls raise nothing here.
 */
#include <algorithm>
#include <cstdlib>

#include "BuiltinControls.h"
#include "ControlSupport.h"
#include "Dispatch.h"
#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "win32/VirtualKeys.h"

// Text fields (edit, password, number, textarea): typed characters replace the selection, Backspace and
// Delete remove, the arrows, Home and End move the caret, with Shift they extend the selection, and Ctrl+A
// selects the whole text. A field with the focus is drawn again with its caret and selection after each change.
namespace hlengine {
namespace {

using controls::Bubbling;
using controls::Plain;

// The form controls keep their text in "value"; a text area, and any other element a style makes editable (a
// name edited in place), in its content, which is what it shows.
bool KeepsTextInValue(const Element& self) {
  static const Name kInput = Name::Intern("input");
  static const Name kWidget = Name::Intern("widget");
  return self.Tag() == kInput || self.Tag() == kWidget;
}

std::u16string TextOf(Element& self) {
  return KeepsTextInValue(self) ? controls::AttributeText(self, "value") : self.InnerText();
}

// Brings any pair of offsets into order and range: with five units of text, 3 and 9 become 3 to 5,
// and 4 and 2 become an empty selection at 4.
void Select(Element& self, uint32_t start, uint32_t end, bool caretAtStart = false) {
  const auto length = static_cast<uint32_t>(TextOf(self).size());
  ElementExtras& extras = self.Extras();
  extras.selectionStart = std::min(start, length);
  extras.selectionEnd = std::min(std::max(end, extras.selectionStart), length);
  // An empty selection has both ends in one place, so the flag is kept only for a selection with
  // some length.
  extras.caretAtStart = caretAtStart && extras.selectionStart < extras.selectionEnd;
  // Only a field with the focus draws its caret and selection.
  if ((self.State() & kStateFocus) != 0) {
    self.RequestUpdate(false);
  }
}

// Leaves the selection untouched, so a caller must follow it with Select or the offsets may point
// past the new text.
void StoreText(Element& self, std::u16string_view text) {
  static const Name kValue = Name::Intern("value");
  if (KeepsTextInValue(self)) {
    self.SetAttribute(kValue, text);
  } else {
    self.SetText(text);
  }
}

void SetText(Element& self, std::u16string_view text) {
  StoreText(self, text);
  const auto end = static_cast<uint32_t>(text.size());
  Select(self, end, end);
}

// Control characters are refused, so the character 0x08 that Backspace produces is not inserted;
// OnKey erases on the key-down instead. A numeric field checks one character at a time and not the
// whole, so "1-2" can be typed and GetValue then answers it as text.
bool Accepts(Element& self, char16_t c) {
  if (c < 0x20 || c == 0x7F) {
    return false;
  }
  if (ControlTypeOf(self) != CTL_NUMERIC) {
    return true;
  }
  return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

void ReplaceSelection(Element& self, std::u16string_view replacement) {
  std::u16string text = TextOf(self);
  const ElementExtras& extras = self.Extras();
  // The text can change without the selection being updated, so the offsets are limited again;
  // std::u16string::replace throws when the start lies past the end.
  const uint32_t start = std::min<uint32_t>(extras.selectionStart, static_cast<uint32_t>(text.size()));
  const uint32_t end = std::min<uint32_t>(std::max(extras.selectionEnd, start), static_cast<uint32_t>(text.size()));
  text.replace(start, end - start, replacement);
  StoreText(self, text);
  // The caret lands after the inserted text: replacing 1 to 3 of "hello" with "XY" gives "hXYlo"
  // and a caret at 3.
  const auto caret = static_cast<uint32_t>(start + replacement.size());
  Select(self, caret, caret);
}

void Changed(Element& self) { RaiseBehaviorEvent(self, EDIT_VALUE_CHANGED, &self, 0); }

// Backspace (backwards) or Delete: the selection, else one unit next to the caret.
void Erase(Element& self, bool backwards) {
  ElementExtras& extras = self.Extras();
  // With no selection, the empty range is first widened by one unit and then removed like any
  // other. In "abc" with the caret at 2, Backspace selects 1 to 2 and leaves "ac" with the caret
  // at 1. At the edge of the text it returns early, so no change is announced.
  if (extras.selectionStart == extras.selectionEnd) {
    const auto length = static_cast<uint32_t>(TextOf(self).size());
    if (backwards && extras.selectionStart == 0) {
      return;
    }
    if (!backwards && extras.selectionEnd >= length) {
      return;
    }
    if (backwards) {
      --extras.selectionStart;
    } else {
      ++extras.selectionEnd;
    }
  }
  ReplaceSelection(self, u"");
  Changed(self);
}

bool MoveCaret(Element& self, UINT key, bool extend) {
  const ElementExtras& extras = self.Extras();
  const auto length = static_cast<uint32_t>(TextOf(self).size());
  // The caret is the end that moves and the anchor the end that stays. Shift+Left on a selection
  // of 2 to 5 with the caret at its start gives caret 1 and anchor 5, hence 1 to 5.
  const uint32_t at = extras.caretAtStart ? extras.selectionStart : extras.selectionEnd;
  const uint32_t anchor = extras.caretAtStart ? extras.selectionEnd : extras.selectionStart;
  uint32_t caret = extras.selectionEnd;
  if (key == static_cast<UINT>(VK_LEFT)) {
    const uint32_t from = extend ? at : extras.selectionStart;
    caret = from > 0 ? from - 1 : 0;
  } else if (key == static_cast<UINT>(VK_RIGHT)) {
    caret = std::min((extend ? at : caret) + 1, length);
  } else if (key == static_cast<UINT>(VK_HOME)) {
    caret = 0;
  } else if (key == static_cast<UINT>(VK_END)) {
    caret = length;
  } else {
    // Any other key is reported as not handled, and OnKey passes that on as FALSE. A caret key
    // counts as handled even when the caret is already at the edge.
    return false;
  }
  if (extend) {
    // Select wants the lower offset first, so the last argument records which side the caret is
    // on; this lets a selection shrink to nothing and grow again on the other side of the anchor.
    Select(self, std::min(anchor, caret), std::max(anchor, caret), caret < anchor);
  } else {
    Select(self, caret, caret);
  }
  return true;
}

bool IsSelectAll(const KEY_PARAMS& key) {
  // Alt is excluded because Windows reports AltGr as Ctrl and Alt together, and AltGr+A may type a
  // character.
  return key.key_code == static_cast<UINT>('A') && (key.alt_state & CONTROL_KEY_PRESSED) &&
         !(key.alt_state & ALT_KEY_PRESSED);
}

BOOL OnKey(Element& self, const KEY_PARAMS& key) {
  if (!Bubbling(key.cmd) || controls::IsDisabled(self)) {
    return FALSE;
  }
  const UINT command = Plain(key.cmd);
  if (command == KEY_CHAR) {
    const auto c = static_cast<char16_t>(key.key_code);
    if (controls::IsReadOnly(self) || !Accepts(self, c)) {
      return FALSE;
    }
    ReplaceSelection(self, std::u16string_view(&c, 1));
    Changed(self);
    return TRUE;
  }
  if (command != KEY_DOWN) {
    return FALSE;
  }
  if (key.key_code == static_cast<UINT>(VK_BACK) || key.key_code == static_cast<UINT>(VK_DELETE)) {
    // A read-only field still takes these keys without erasing, whereas a typed character is
    // returned as not handled. Select all and caret movement below work in both cases.
    if (!controls::IsReadOnly(self)) {
      Erase(self, key.key_code == static_cast<UINT>(VK_BACK));
    }
    return TRUE;
  }
  if (IsSelectAll(key)) {
    Select(self, 0, static_cast<uint32_t>(TextOf(self).size()));
    return TRUE;
  }
  return MoveCaret(self, key.key_code, (key.alt_state & SHIFT_KEY_PRESSED) != 0) ? TRUE : FALSE;
}

void GetValue(Element& self, VALUE& value) {
  const std::u16string text = TextOf(self);
  if (ControlTypeOf(self) == CTL_NUMERIC && !text.empty()) {
    const std::string narrow = crt::Utf16ToUtf8(text);
    char* end = nullptr;
    const long whole = std::strtol(narrow.c_str(), &end, 10);
    // A number is accepted only if the whole text was parsed: "42" goes out as an integer, "3.5"
    // stops at the dot and is tried as a float, and "1-2" fails both and goes out as a string.
    if (end && *end == '\0') {
      return controls::SetIntValue(value, static_cast<int>(whole));
    }
    const double real = std::strtod(narrow.c_str(), &end);
    if (end && *end == '\0') {
      ValueFloatDataSet(&value, real, T_FLOAT, 0);
      return;
    }
  }
  controls::SetStringValue(value, text);
}

BOOL OnMethod(Element& self, METHOD_PARAMS& method) {
  switch (method.methodID) {
    case GET_VALUE:
      GetValue(self, static_cast<VALUE_PARAMS&>(method).val);
      return TRUE;
    case SET_VALUE:
      // A value with no text form, for which ValueAsText returns nothing, empties the field.
      SetText(self, controls::ValueAsText(static_cast<VALUE_PARAMS&>(method).val).value_or(u""));
      return TRUE;
    case GET_TEXT_VALUE: {
      auto& params = static_cast<TEXT_VALUE_PARAMS&>(method);
      // The caller receives a bare pointer, so the text must outlive this call; it is kept in the
      // element's scratch string and holds until that string is next written.
      std::u16string& scratch = self.Extras().wideScratch;
      scratch = TextOf(self);
      params.text = scratch.c_str();
      params.length = static_cast<UINT>(scratch.size());
      return TRUE;
    }
    case SET_TEXT_VALUE: {
      const auto& params = static_cast<TEXT_VALUE_PARAMS&>(method);
      SetText(self, params.text ? std::u16string_view(params.text, params.length) : std::u16string_view());
      return TRUE;
    }
    case TEXT_EDIT_GET_SELECTION: {
      auto& params = static_cast<TEXT_EDIT_SELECTION_PARAMS&>(method);
      params.selection_start = self.Extras().selectionStart;
      params.selection_end = self.Extras().selectionEnd;
      return TRUE;
    }
    case TEXT_EDIT_SET_SELECTION: {
      const auto& params = static_cast<TEXT_EDIT_SELECTION_PARAMS&>(method);
      Select(self, params.selection_start, params.selection_end);
      return TRUE;
    }
    case TEXT_EDIT_REPLACE_SELECTION: {
      const auto& params = static_cast<TEXT_EDIT_REPLACE_SELECTION_PARAMS&>(method);
      // A null text stands for an empty one, so the call then just deletes the selection.
      ReplaceSelection(self,
                       params.text ? std::u16string_view(params.text, params.text_length) : std::u16string_view());
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void PutCaretAtEnd(Element& self) {
  const auto end = static_cast<uint32_t>(TextOf(self).size());
  Select(self, end, end);
}

}  // namespace

BOOL EditControlProc(LPVOID /*tag*/, HELEMENT he, UINT group, LPVOID record) {
  return controls::DispatchControlEvent({.attached = PutCaretAtEnd, .key = OnKey, .method = OnMethod}, he, group,
                                        record);
}

}  // namespace hlengine
