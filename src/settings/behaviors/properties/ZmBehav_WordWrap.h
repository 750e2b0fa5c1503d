#pragma once

// Lets a text element wrap freely once it is laid out wider than its declared "max-width"; it never goes
// back, so the text does not jump between the two forms while a window is resized.

#include "behaviors/ZmBehav.h"

class ZmBehav_WordWrap : public ZmBehav {
 public:
  ZmBehav_WordWrap() : ZmBehav("ZmBehav_WordWrap", HANDLE_SIZE) {}

  void attached(HELEMENT element) override;
  void on_size(HELEMENT element) override;

 private:
  HELEMENT element_ = nullptr;
};
