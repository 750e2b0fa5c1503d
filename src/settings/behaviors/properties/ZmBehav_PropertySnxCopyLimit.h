#pragma once

// The sandbox's copy limit: whether it is on ("copylimit_checkbox") and the limit ("copylimit_input"), as one
// text "<switch>;<limit>".

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmBehav_PropertySnxCopyLimit : public ZmBehav_PropertyControl {
 public:
  ZmBehav_PropertySnxCopyLimit()
      : ZmBehav_PropertyControl("ZmBehav_PropertySnxCopyLimit", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  // kPartMissing when either part is missing.
  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  // A text of other than two fields changes nothing; always kOk.
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;
};
