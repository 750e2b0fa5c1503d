/*
 * Keeps a combo box's value in its val attribute and its visible text in the .txt part. Values
 * come from def_val on attaching, from SetValue, from type-ahead and from typing in an editable
 * combo; for the first three a matching popup entry supplies the text to show. The popup is looked
 * up by id each time rather than stored, since one object serves many combos. Editable and plain
 * combos part ways in the key and mouse handlers. State lives in element attributes except for
 * typed_, which handle_timer and detached empty.
 */
#include "behaviors/ZmBehav_ComboboxEx.h"

#include <string>
#include <string_view>

#include "hlengine/Selector.h"
#include "hlrender/Geometry.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "utilities/LinguisticCase.h"

namespace {

constexpr UINT_PTR kTypeAheadTimer = 923456;
constexpr UINT kTypeAheadMilliseconds = 1000;
constexpr UINT kUpKey = 38;
constexpr UINT kDownKey = 40;
constexpr UINT kEscapeKey = 27;
constexpr UINT kEnterKey = 13;
constexpr UINT kTabKey = 9;
// Anchored below the combo box.
constexpr UINT kPopupBelow = 2;

using htmlayout::dom::element;

bool IsEditable(const element& combo) { return combo.get_attribute("editable") != nullptr; }
bool HasPopupOpen(const element& combo) { return combo.get_attribute("has_popup") != nullptr; }
element TextPart(const element& combo) { return combo.find_first(".txt"); }

std::u16string Attribute(const element& item, const char* name) {
  const char16_t* value = item.get_attribute(name);
  return value != nullptr ? std::u16string(value) : std::u16string();
}

element FindEntry(const element& popup, const std::u16string& value) {
  if (!popup.is_valid()) {
    return element();
  }
  // The value is arbitrary text spliced into a selector, so it is quoted to stay one attribute
  // value.
  const std::u16string selector = u"li[val=" + hlengine::QuoteSelectorValue(value) + u"]";
  return popup.find_first(selector.c_str());
}

std::u16string UpperCased(std::u16string text) {
  MakeUpperLinguistic(text);
  return text;
}

// Text that is not a decimal number names no string.
UINT StringNumber(std::u16string_view text) {
  UINT number = 0;
  for (const char16_t digit : text) {
    if (digit < u'0' || digit > u'9') {
      return 0;
    }
    // Read digit by digit: "305" goes 3, 30, 305, while "30a" gives 0, as empty text does.
    number = number * 10 + static_cast<UINT>(digit - u'0');
  }
  return number;
}

UINT IndexAfterLastEntry(const element& popup) {
  // Scans from the back: for the children li, li, div the answer is 2, which puts a new entry
  // before the div; without an li it is 0, the front.
  for (UINT index = popup.children_count(); index > 0; --index) {
    if (std::string_view(popup.child(index - 1).get_element_type()) == "li") {
      return index;
    }
  }
  return 0;
}

void ShowText(element& textPart, const std::u16string& text) { textPart.set_text(text.c_str(), text.size()); }

void HidePopup(element& combo) {
  if (element popup = ZmBehav_ComboboxEx::GetPopup(combo); popup.is_valid()) {
    popup.hide_popup();
  }
}

}  // namespace

ZmBehav_ComboboxEx::ZmBehav_ComboboxEx()
    : ZmBehav("ZmBehav_ComboboxEx",
              HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

void ZmBehav_ComboboxEx::detached(HELEMENT element) {
  typed_.clear();
  ZmBehav::detached(element);
}

void ZmBehav_ComboboxEx::attached(HELEMENT he) {
  element combo(he);
  const char16_t* defaultValue = combo.get_attribute("def_val");
  // A val already present wins over def_val, so attaching again does not reset a value.
  if (defaultValue == nullptr || combo.get_attribute("val") != nullptr) {
    return;
  }
  const std::u16string value(defaultValue);
  combo.set_attribute("val", value.c_str());
  const element entry = FindEntry(GetPopup(he), value);
  element textPart = TextPart(combo);
  std::u16string shown = value;
  if (entry.is_valid()) {
    // The entry's label is shown in place of the raw value, and its IDS goes along so that the
    // text part names the same string.
    shown = entry.text();
    if (const char16_t* ids = entry.get_attribute("IDS"); ids != nullptr && textPart.is_valid()) {
      textPart.set_attribute("IDS", ids);
    }
  }
  if (textPart.is_valid()) {
    ShowText(textPart, shown);
  }
}

element ZmBehav_ComboboxEx::GetPopup(HELEMENT he) {
  const char16_t* id = element(he).get_attribute("popup_id");
  return id != nullptr ? GetElementByIdInSameWindowOf(he, id) : element();
}

bool ZmBehav_ComboboxEx::OpenPopup(HELEMENT he) {
  element popup = GetPopup(he);
  if (!popup.is_valid()) {
    return false;
  }
  element combo(he);
  RECT box{};
  HTMLayoutGetElementLocation(he, &box, ROOT_RELATIVE | BORDER_BOX);
  // The popup is made 4 pixels narrower than the combo's border box: edges at 10 and 210 give
  // "196px".
  const std::u16string width = crt::Utf8ToUtf16(std::to_string(box.right - box.left - 4) + "px");
  popup.set_style_attribute("width", width.c_str());
  popup.set_style_attribute("min-width", width.c_str());
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(he));
  // The combo's handle is left on the popup as decimal text, which ties the popup to the combo
  // that opened it.
  popup.set_attribute("p", crt::Utf8ToUtf16(handle).c_str());
  combo.set_attribute("has_popup", u"");
  popup.show_popup(he, kPopupBelow);
  return true;
}

BOOL ZmBehav_ComboboxEx::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  if (params.cmd != MOUSE_DOWN || params.button_state != MAIN_MOUSE_BUTTON) {
    return ZmBehav::handle_mouse(he, params);
  }
  element combo(he);
  // A press on the text of an editable combo with no open popup opens nothing, yet is still
  // reported as handled.
  if (HasPopupOpen(combo)) {
    HidePopup(combo);
  } else if (!IsEditable(combo) || element(params.target).test(".zm_combobox > .btn")) {
    OpenPopup(he);
  }
  return TRUE;
}

BOOL ZmBehav_ComboboxEx::handle_key(HELEMENT he, KEY_PARAMS& params) {
  if (params.cmd == KEY_DOWN && (params.key_code == kDownKey || params.key_code == kUpKey)) {
    return OpenPopup(he) ? TRUE : FALSE;
  }
  // The sinking phase reaches the combo before its text part, so a character can be taken here
  // ahead of the edit field.
  if (params.cmd == (KEY_CHAR | SINKING)) {
    if (const BOOL answer = HandleCharacter(he, params)) {
      return answer;
    }
  }
  return ZmBehav::handle_key(he, params);
}

// FALSE leaves the character to the base handling.
BOOL ZmBehav_ComboboxEx::HandleCharacter(HELEMENT he, const KEY_PARAMS& params) {
  element combo(he);
  if (IsEditable(combo)) {
    if (!HasPopupOpen(combo)) {
      return FALSE;
    }
    // With the list open, an editable combo closes it on whatever character comes: Escape ends
    // there, Enter and Tab go on to the base, and another character is put into the text part.
    HidePopup(combo);
    combo.remove_attribute("has_popup");
    if (params.key_code == kEscapeKey) {
      return TRUE;
    }
    if (params.key_code == kEnterKey || params.key_code == kTabKey) {
      return FALSE;
    }
    element textPart = TextPart(combo);
    const char16_t character = static_cast<char16_t>(params.key_code);
    TEXT_EDIT_REPLACE_SELECTION_PARAMS replace;
    replace.methodID = TEXT_EDIT_REPLACE_SELECTION;
    replace.text = &character;
    replace.text_length = 1;
    textPart.call_behavior_method(&replace);
    textPart.set_state(STATE_FOCUS);
    return TRUE;
  }
  if (!GetPopup(he).is_valid()) {
    return FALSE;
  }
  // The timer starts with the first character and later ones do not extend it: characters at 0 and
  // 900 ms form one text, one at 1100 ms begins another.
  if (typed_.empty()) {
    combo.set_timer(kTypeAheadMilliseconds, kTypeAheadTimer);
  }
  typed_.push_back(static_cast<char16_t>(params.key_code));
  TypeAheadSelect(he);
  return TRUE;
}

void ZmBehav_ComboboxEx::TypeAheadSelect(HELEMENT he) {
  element combo(he);
  element textPart = TextPart(combo);
  const element popup = GetPopup(he);
  if (!textPart.is_valid() || !popup.is_valid()) {
    return;
  }
  const element entry = FindItemContaining(typed_, popup);
  // Without a match the value and the shown text stay as they are, but the character remains in
  // typed_ until it is cleared.
  if (entry.is_valid()) {
    combo.set_attribute("val", Attribute(entry, "val").c_str());
    ShowText(textPart, entry.text());
  }
}

element ZmBehav_ComboboxEx::FindItemContaining(std::u16string_view text, HELEMENT he) {
  if (text.empty() || he == nullptr) {
    return element();
  }
  const std::u16string wanted = UpperCased(std::u16string(text));
  const element popup(he);
  for (UINT index = 0; index < popup.children_count(); ++index) {
    element child = popup.child(index);
    // A match anywhere counts, not just at the start, and the first child in order wins: "or"
    // picks "York" ahead of a later "Orange".
    if (UpperCased(child.text()).find(wanted) != std::u16string::npos) {
      return child;
    }
  }
  return element();
}

BOOL ZmBehav_ComboboxEx::handle_timer(HELEMENT he, TIMER_PARAMS& params) {
  typed_.clear();
  // A zero period stops the timer; the next type-ahead character starts it again.
  element(he).set_timer(0, kTypeAheadTimer);
  return ZmBehav::handle_timer(he, params);
}

BOOL ZmBehav_ComboboxEx::handle_focus(HELEMENT he, FOCUS_PARAMS& params) {
  if (params.cmd == (FOCUS_LOST | SINKING) && IsEditable(element(he))) {
    KeepTypedText(he);
  }
  return ZmBehav::handle_focus(he, params);
}

// The same text typed twice is kept twice.
void ZmBehav_ComboboxEx::KeepTypedText(HELEMENT he) {
  element combo(he);
  const element focus = combo.root().find_first(":focus");
  if (!focus.is_valid() || !focus.test(".zm_combobox > .txt")) {
    return;
  }
  const std::u16string text = TextPart(combo).text();
  combo.set_attribute("val", text.c_str());
  element popup = GetPopup(he);
  // Emptied text still becomes the value, but adds no entry.
  if (text.empty() || !popup.is_valid()) {
    return;
  }
  element entry = element::create("li", text.c_str());
  entry.set_attribute("val", text.c_str());
  entry.set_attribute("user_typed", u"");
  popup.insert(entry, IndexAfterLastEntry(popup));
}

BOOL ZmBehav_ComboboxEx::handle_method_call(HELEMENT he, METHOD_PARAMS& params) {
  auto& value = static_cast<VALUE_PARAMS&>(params);
  if (params.methodID == GET_VALUE) {
    const json::value text(std::u16string_view(Attribute(element(he), "val")));
    // ValueCopy gives the caller a value of its own, as the local one is destroyed on leaving this
    // block.
    ValueCopy(&value.val, &text.raw());
    return TRUE;
  }
  if (params.methodID == SET_VALUE) {
    SetValue(he, htmlui::ValueText(value.val));
    return TRUE;
  }
  return FALSE;
}

void ZmBehav_ComboboxEx::SetValue(HELEMENT he, const std::u16string& value) {
  element combo(he);
  combo.set_attribute("val", value.c_str());
  const element entry = FindEntry(GetPopup(he), value);
  element textPart = TextPart(combo);
  if (!textPart.is_valid()) {
    return;
  }
  const char16_t* ids = entry.is_valid() ? entry.get_attribute("IDS") : nullptr;
  if (ids != nullptr) {
    const std::u16string number(ids);
    ShowText(textPart, htmlui::LanguageString(StringNumber(number)));
    textPart.set_attribute("IDS", number.c_str());
    return;
  }
  // An IDS left over from an earlier entry would name a string that is no longer the one shown.
  textPart.remove_attribute("IDS");
  ShowText(textPart, entry.is_valid() ? entry.text() : value);
}

BOOL ZmBehav_ComboboxEx::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& params) {
  if (params.cmd == (EDIT_VALUE_CHANGED | SINKING)) {
    element(he).set_attribute("val", element(params.heTarget).text().c_str());
    // FALSE lets the change event travel on after val has followed the edited text.
    return FALSE;
  }
  return ZmBehav::handle_event(he, params);
}
