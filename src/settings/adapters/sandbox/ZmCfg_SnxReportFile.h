#pragma once

// The sandbox activity report as one packed integer: "generate" (bit 0), "file_type" (bits 1-3), "sort_by"
// (bits 8-9), the activity check boxes (bits 12-17), "logs_delete_checkbox" (bit 22) and "logs_days"
// (bits 24-31). The engine takes the low 24 bits and the days as two numbers.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_SnxReportFile : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SNX_REPORT_FILE".
  std::u16string GetKey() const override;
  // Each number limited to its field. 0, also when a control is missing (the value then stays).
  DWORD ReadWidget(HELEMENT element) override;
  DWORD WriteWidget(HELEMENT element) override;
  // The close's result; the engine's code when the configuration cannot be opened.
  DWORD Save() override;
  DWORD Load() override;
};
