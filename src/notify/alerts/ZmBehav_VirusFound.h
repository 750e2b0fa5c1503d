#pragma once

// The buttons of the threat alerts' pages and toasters: exclude the file, report a false positive, stop the
// network shield's popups.

#include <optional>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_VirusFound : public ZmBehav {
 public:
  explicit ZmBehav_VirusFound(ZmAppContext& context);

  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

 private:
  ZmAppContext& context_;
};

// The exclusion list with the quoted file name appended; nothing for an empty name or one holding a quote,
// which would break the list apart.
std::optional<std::u16string> AppendExclusion(std::u16string_view list, std::u16string_view fileName);

// An alert's initial parameter: "URL:" and the report text, cut before "|>", for an address; else a chest id.
void ReportFalsePositive(std::u16string_view initParam);
