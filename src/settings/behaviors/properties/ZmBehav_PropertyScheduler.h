#pragma once

// The schedule of a scan task or of the clean-up service: one number, either a point in time ("Once") or
// seconds into a day, week or month. The schedule type lives in elements of its own beside the control,
// and the control keeps the table row of the chosen type marked "actual".

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmAppContext;

class ZmBehav_PropertyScheduler : public ZmBehav_PropertyControl {
 public:
  explicit ZmBehav_PropertyScheduler(ZmAppContext& application)
      : ZmBehav_PropertyControl("ZmBehav_PropertyScheduler", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL),
        application_(application) {}

  // The clean-up service takes its schedule from the engine once its control leaves the page.
  void detached(HELEMENT element) override;
  // A type chosen in the combo moves the "actual" row and the stored type; the event keeps travelling.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;

  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;

 private:
  ZmAppContext& application_;
};
