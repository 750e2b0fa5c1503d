#pragma once

// A settings value held by an element of a page: the settings adapters read and write it with the engine's
// control-value calls, which reach the behaviour as GET_VALUE and SET_VALUE. The value travels as one text
// whose format each control defines; this base understands a few fixed element forms.

#include <cstdint>
#include <string>

#include "behaviors/ZmBehav.h"

class ZmBehav_PropertyControl : public ZmBehav {
 public:
  static constexpr uint32_t kOk = 0;
  static constexpr uint32_t kNoElement = 6;
  static constexpr uint32_t kPartMissing = 10;
  static constexpr uint32_t kUnknownForm = 0x7FFF0002;

  ZmBehav_PropertyControl()
      : ZmBehav_PropertyControl("ZmBehav_PropertyControl", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  // GET_VALUE is answered only when the value could be read, so the caller sees no value otherwise;
  // SET_VALUE is always taken.
  BOOL handle_method_call(HELEMENT element, METHOD_PARAMS& params) override;

  virtual uint32_t getValue(HELEMENT element, std::u16string& text);
  virtual uint32_t setValue(HELEMENT element, const std::u16string& text);

 protected:
  ZmBehav_PropertyControl(const char* name, UINT subscription) : ZmBehav(name, subscription) {}
};
