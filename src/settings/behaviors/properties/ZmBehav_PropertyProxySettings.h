#pragma once

// How the product reaches the internet: connection kind, proxy kind, authentication, port, address, user
// name and password of the proxy page as one text of six fields separated by U+000B, empty fields written
// as "0" so the stored text never loses a position.

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmBehav_PropertyProxySettings : public ZmBehav_PropertyControl {
 public:
  static constexpr uint32_t kTooFewFields = 1;

  ZmBehav_PropertyProxySettings()
      : ZmBehav_PropertyControl("ZmBehav_PropertyProxySettings", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  // The page's inputs only edit the value: their clicks are no commands for the window.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;
};
