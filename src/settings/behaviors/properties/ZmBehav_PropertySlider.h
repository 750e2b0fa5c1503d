#pragma once

// A level chosen on a row of LEDs: a click or a drag over the LEDs lights every LED up to the chosen one and
// a text beside the row describes the level. The level "none" swaps the row for a custom panel. The value is
// the level's text, kept in the row's "level" attribute.

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmBehav_PropertySlider : public ZmBehav_PropertyControl {
 public:
  ZmBehav_PropertySlider()
      : ZmBehav_PropertySlider("ZmBehav_PropertySlider", HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT position, UINT buttons, UINT keys) override;
  // The "level" attribute; kPartMissing without one.
  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;
  // Shows the current level on the LEDs, or the custom panel for "none".
  virtual void refreshLeds(HELEMENT element);
  // Writes the description of the level whose LED has that index (0-based) into the row's next sibling.
  virtual void showLevelText(HELEMENT element, int index);

 protected:
  ZmBehav_PropertySlider(const char* name, UINT subscription) : ZmBehav_PropertyControl(name, subscription) {}
};
