#pragma once

// A fixture page of the property-control tests in an engine window, with the control-value calls the
// settings adapters make on its elements.

#include <string>
#include <string_view>

#include "hlengine/DomElement.h"
#include "hlengine/EventHandler.h"
#include "hlengine/testing/EngineWindow.h"

namespace settings::testing {

class PropertyPage {
 public:
  explicit PropertyPage(std::string_view fixture);

  HWND Hwnd() const { return window_.Hwnd(); }
  htmlayout::dom::element Find(std::u16string_view id) const;
  bool Checked(std::u16string_view id) const { return Find(id).get_state(STATE_CHECKED); }
  std::u16string ValueOf(std::u16string_view id) const;

 private:
  hlengine::testing::EngineWindow window_;
};

// GET_VALUE through the behaviour: the text, or "(unanswered)" when the call was declined.
std::u16string CallGetValue(htmlayout::event_handler& control, HELEMENT element);
// SET_VALUE through the behaviour; false when the call was declined.
bool CallSetValue(htmlayout::event_handler& control, HELEMENT element, std::u16string_view text);

}  // namespace settings::testing
