#pragma once

// How windows of sandboxed programs are framed: border switch, colour, thickness and a two-way choice, as one
// text "<switch>;<colour>;<thickness>;<choice>". Buttons with a "bgcolor" copy their colour into the swatch.

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmBehav_PropertySnxBorder : public ZmBehav_PropertyControl {
 public:
  ZmBehav_PropertySnxBorder()
      : ZmBehav_PropertyControl("ZmBehav_PropertySnxBorder", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  // Clicks end at the control; a colour button's click also colours the swatch.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // kPartMissing when a part, or the swatch's colour, is missing.
  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  // A text of other than four fields, or a control missing a part, changes nothing; always kOk.
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;
};
