#pragma once

// A page header that switches between a simple and a detailed view ("view_mode") and keeps the choice for the
// next run in the UI value "header_expanded".

#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmBehav_PageHeader : public ZmBehav {
 public:
  ZmBehav_PageHeader();

  void attached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

 private:
  static void ToggleHeaderViewMode(HELEMENT element);
  static void SetViewMode(HELEMENT element, bool detailed);
};
