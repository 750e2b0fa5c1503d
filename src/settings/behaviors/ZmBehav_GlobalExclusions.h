#pragma once

// A link to the global exclusions, shown only where a page makes it visible: a press closes the window that
// holds it and opens the settings dialog on the antivirus page, where the exclusions are edited.

#include "behaviors/ZmBehav.h"

class ZmBehav_GlobalExclusions : public ZmBehav {
 public:
  static constexpr const char16_t* kOpenAntivirusSettings = u"settings:IDR_HTM_DIALOG_SETTINGS:settings_antivirus";

  ZmBehav_GlobalExclusions();

  void attached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
};
