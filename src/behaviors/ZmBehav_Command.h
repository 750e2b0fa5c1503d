#pragma once

// "Zm_Button": any element behaves as a push button. It is activated by releasing the mouse (wherever, as
// the element holds the capture while pressed), by Enter or Space, or by the click method, and then sends
// its command to the window. A "glyph" opens and closes on release without a command.

#include "behaviors/ZmBehav.h"

class ZmBehav_Command : public ZmBehav {
 public:
  ZmBehav_Command();

  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  BOOL handle_method_call(HELEMENT element, METHOD_PARAMS& params) override;

 private:
  BOOL Release(HELEMENT element);
  // Toggles a glyph and sends the command in every case, as keys and the click method do.
  void Activate(HELEMENT element);
};
