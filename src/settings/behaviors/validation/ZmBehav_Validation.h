#pragma once

// Checks the fields a form names while the user types: each required field by its "validation_type", a group
// of which one must be filled, and tells the form's button container through "validate" whether it may be
// confirmed. Bad fields get a red dotted border and "invalid_value", which the dialog's OK honours. Nothing is
// kept between events, so one instance serves every form.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmBehav_Validation : public ZmBehav {
 public:
  // The application asks every form to check itself again; nothing to do, as each change re-checks.

  ZmBehav_Validation();

  virtual BOOL OnRefresh(HELEMENT form);
  virtual void Validate(HELEMENT form, HELEMENT source);
  virtual bool CheckValue(std::u16string_view text, const char16_t* checkName, HELEMENT form);

  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
};
