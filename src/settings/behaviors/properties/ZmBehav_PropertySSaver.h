#pragma once

// Picks one of the screen savers installed in Windows, never the product's own nor Windows' blank one. Each
// value applied rebuilds the drop-down from the files installed now; the value is the file's short path,
// marked "?3" (32-bit system folder) or "?6" (native 64-bit system folder) on a 64-bit Windows.

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmBehav_PropertySSaver : public ZmBehav_PropertyControl {
 public:
  ZmBehav_PropertySSaver()
      : ZmBehav_PropertyControl("ZmBehav_PropertySSaver", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  // The drop-down's value; the empty text without one. Always kOk.
  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  // Rebuilds the drop-down and selects the text, also one no option carries. Always kOk.
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;
};
