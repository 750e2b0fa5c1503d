#pragma once

// Exclusion entries with three flags R, W and X shown as check boxes before the entry text. An entry is
// stored as its text, preceded by "<" + the letters of the set flags + ">" unless all three are set ("<>"
// marks one without flags); entries are joined by ";".

#include <string>
#include <string_view>

#include "settings/behaviors/list/ZmBehav_PropertyList.h"

class ZmBehav_PropertyListExclud : public ZmBehav_PropertyList {
 public:
  explicit ZmBehav_PropertyListExclud(ZmAppContext& application);

  // A press on a flag's check box leaves the row selection as it is.
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  DWORD ListToText(HELEMENT list, std::u16string& text, Values* texts) override;
  // Replaces the rows by the entries of the text.
  DWORD TextToList(HELEMENT list, std::u16string_view text) override;
};
