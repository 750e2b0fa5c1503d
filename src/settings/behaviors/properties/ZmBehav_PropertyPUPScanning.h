#pragma once

// A check box that switches the detection of potentially unwanted programs for every shield and scan task at
// once, stored the moment it is toggled rather than when the page is saved.

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_PropertyPUPScanning : public ZmBehav {
 public:
  explicit ZmBehav_PropertyPUPScanning(ZmAppContext& application)
      : ZmBehav("ZmBehav_PropertyPUPScanning", HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL),
        application_(application) {}

  // Keeps the element and shows the engine's switch on it.
  void attached(HELEMENT element) override;
  // A toggle stores the switch; every event then goes on to the base.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // A command whose third token is "store_value" stores the switch.
  bool OnHtmCommand(ZmHtm_Command& command) override;
  // The kept element's checked state becomes the engine's switch.
  virtual void storeState();

 private:
  ZmAppContext& application_;
  HELEMENT element_ = nullptr;
};
