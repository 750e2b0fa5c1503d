#pragma once

// The list of files and folders whose content the scanner skips. The engine keeps the exclusions; the list
// reads back only the rows the user added or changed, and only those whose path exists, and tells the engine
// to withdraw a stored exclusion the moment the user starts changing or deletes it. A row whose path does
// not exist shows its warning.

#include <string>
#include <vector>

#include "settings/behaviors/list/ZmBehav_PropertyList.h"

class ZmBehav_PropertyListFileExclusions : public ZmBehav_PropertyList {
 public:
  explicit ZmBehav_PropertyListFileExclusions(ZmAppContext& application);

  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  htmlayout::dom::element AppendNewRow(HELEMENT list) override;
  std::vector<htmlayout::dom::element> CollectValueElements(HELEMENT row) override;
  void AppendRowText(HELEMENT row, std::u16string& text, Values* texts, bool quote, char16_t cellDelimiter,
                     char16_t rowDelimiter) override;
  void FillRowCells(HELEMENT row, const Values& values, size_t& index) override;
  void OnRowDeleting(HELEMENT row) override;
  void OnRowBrowsed(HELEMENT row) override;

 private:
  void ValidateExclusionRow(HELEMENT row);
  void WriteStoredEntries(HELEMENT list, const Values& entries);
};
