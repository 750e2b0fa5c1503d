#pragma once

// What the reset dialog's page and its remote content would do in script, which the engine does not run. On the
// page's body: once the page has loaded, ask the window for the content's address ("InitIPMUrl" with the frame's
// "ipm_element") and load it into the page's ".ipm_frame". On the content's confirm button: a click starts the
// clean-up ("StartCleanup" with the button's "search_provider_id" and, when it has one, its "elements_to_reset").
// It keeps nothing between events, so one object serves every element.

#include "crt/WinTypes.h"
#include "hlengine/EventHandler.h"

namespace browsercleanup {

class ResetSettingsScript : public htmlayout::event_handler {
 public:
  // The name the page and the content give it in their "behavior" style.
  static constexpr const char* kName = "bcu_reset_script";

  ResetSettingsScript();

  // The one shared object.
  static ResetSettingsScript& Instance();

  BOOL on_event(HELEMENT element, HELEMENT target, UINT code, UINT_PTR reason) override;
};

}  // namespace browsercleanup
