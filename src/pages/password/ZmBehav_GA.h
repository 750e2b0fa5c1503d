#pragma once

// The check box that switches the web shield's URL blocking. A change passes the settings password for the shield
// settings first; refused, the box goes back to what it showed before the click.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_GA : public ZmBehav {
 public:
  explicit ZmBehav_GA(ZmAppContext& context);

  void attached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

 private:
  ZmAppContext& context_;
};
