#pragma once

// The web-address patterns the safe-browsing desktop opens by itself. Patterns are added from an input box
// above the table, newest first, and each can be opened in that desktop's browser.

#include <string>
#include <string_view>

#include "settings/behaviors/list/ZmBehav_PropertyList.h"

class ZmBehav_PropertyListSandmoor : public ZmBehav_PropertyList {
 public:
  explicit ZmBehav_PropertyListSandmoor(ZmAppContext& application);

  // Enter adds the input box's text.
  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  // "add" after the input box, and "open_sandmoor" on a row.
  bool OnHtmCommand(ZmHtm_Command& command) override;
  // "add".
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  // A final "*" unless the pattern already ends with a wildcard.
  void NormalizeUrlPattern(std::u16string& text) override;
  // The input's pattern becomes the first entry and the input is emptied; nothing for an empty input.
  virtual void AddFromInput(HELEMENT input, HELEMENT button);

 private:
  void OpenInSandmoor(HELEMENT commandElement);
};
