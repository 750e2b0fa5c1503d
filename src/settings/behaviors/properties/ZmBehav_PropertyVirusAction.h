#pragma once

// What a shield or a scan does with a detection: a chain of up to three actions, each tried when the one
// before failed, stored as the actions joined by " iffailed ". One drop-down per step, each in its group; a
// step shows only after a real action. On attach the control binds itself to the setting of its window and
// detection kind and takes away the choices that do not apply there.

#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

class ZmBehav_PropertyVirusAction : public ZmBehav_PropertyControl {
 public:
  ZmBehav_PropertyVirusAction()
      : ZmBehav_PropertyControl("ZmBehav_PropertyVirusAction", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  // Only an element with a "type" is bound.
  void attached(HELEMENT element) override;
  // A step chosen shows or hides the steps after it and the hint of the choice; the event goes on.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;

  uint32_t getValue(HELEMENT element, std::u16string& text) override;
  uint32_t setValue(HELEMENT element, const std::u16string& text) override;
};
