#pragma once

// Binds a check box of a popup or toaster to an integer engine property: popups have no OK, so the box
// shows the property when its element gets the behaviour and writes its state back when the element loses
// it, however the popup closes. "RW" names the property as for the settings adapters (its type word is not
// looked at); "read_only" never writes.

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_PopupDataExchange : public ZmBehav {
 public:
  explicit ZmBehav_PopupDataExchange(ZmAppContext& application)
      : ZmBehav("ZmBehav_PopupDataExchange", 0), application_(application) {}

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;

 private:
  ZmAppContext& application_;
};
