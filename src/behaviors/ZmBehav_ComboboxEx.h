#pragma once

// A ".zm_combobox" drop-down: a text part (".txt"), a button part (".btn") and a popup list of "li" entries
// with "val" attributes, named by the combo's "popup_id". The value stands in the combo's "val". Typed
// letters choose an entry (type-ahead); an "editable" combo takes typed text and keeps it as a new entry.

#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"

class ZmBehav_ComboboxEx : public ZmBehav {
 public:
  ZmBehav_ComboboxEx();

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  BOOL handle_focus(HELEMENT element, FOCUS_PARAMS& params) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  BOOL handle_method_call(HELEMENT element, METHOD_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;

  static htmlayout::dom::element GetPopup(HELEMENT combo);
  static bool OpenPopup(HELEMENT combo);
  void TypeAheadSelect(HELEMENT combo);
  static htmlayout::dom::element FindItemContaining(std::u16string_view text, HELEMENT popup);

 private:
  BOOL HandleCharacter(HELEMENT combo, const KEY_PARAMS& params);
  void KeepTypedText(HELEMENT combo);
  static void SetValue(HELEMENT combo, const std::u16string& value);

  // Shared by every combo box of the process, as the object is.
  std::u16string typed_;
};
