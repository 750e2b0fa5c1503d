#pragma once

// A group of check boxes holding one value: either the ";"-joined "value"s of the checked boxes, or a bit
// field whose bits are the checked boxes' "value" numbers. The element's "val_type" names the format.

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmBehav_PropertyCheckboxGroup : public ZmBehav_PropertyControl {
 public:
  ZmBehav_PropertyCheckboxGroup() : ZmBehav_PropertyControl("ZmBehav_PropertyCheckboxGroup", HANDLE_METHOD_CALL) {}

  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;
};
