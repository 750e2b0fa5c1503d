#pragma once

// A page header that switches between a simple and a detailed view ("view_mode") and keeps the choice for the
// next run in the UI value "header_expanded".

#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_PageHeader : public ZmBehav {
 public:
  explicit ZmBehav_PageHeader(ZmAppContext& context);

  void attached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

 private:
  void ToggleHeaderViewMode(HELEMENT element);
  void SetViewMode(HELEMENT element, bool detailed);

  ZmAppContext& context_;
};
