#pragma once

// The virus stage's result page: shows how many threats the stage found and resolves them all on the worker when
// the user asks; the end of the resolve comes back as the stage's summary.

#include <string_view>

#include "behaviors/ZmBehav.h"

struct SmartScanHost;

class SmartScanResultsViruses final : public ZmBehav {
 public:
  explicit SmartScanResultsViruses(SmartScanHost& host);

  void attached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelData(HELEMENT element, const CMessage& message) override;

 private:
  SmartScanHost& host_;
};
