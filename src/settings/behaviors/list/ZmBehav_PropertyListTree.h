#pragma once

// A property list whose rows form an indented tree: every row carries its "level" (-1 for a leaf), parent
// rows fold the rows below them away, check boxes of class "radio" are one choice per row, and the rows down
// to the last top-level entry are read-only. The list text keeps each row's level as its first value.

#include <string_view>

#include "settings/behaviors/list/ZmBehav_PropertyList.h"

class ZmBehav_PropertyListTree : public ZmBehav_PropertyList {
 public:
  explicit ZmBehav_PropertyListTree(ZmAppContext& application);

  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  DWORD FillRows(HELEMENT list, const Values& values) override;
  htmlayout::dom::element AppendNewRow(HELEMENT list) override;
  UINT GetFirstDataRow(HELEMENT list) override;
  htmlayout::dom::element CreateRowForValue(HELEMENT list, const Values& values, size_t index) override;

 private:
  void ToggleChildren(HELEMENT list, const htmlayout::dom::element& toggleCell);
  BOOL ChooseRadio(HELEMENT list, htmlayout::dom::element& box, BEHAVIOR_EVENT_PARAMS& event);
  void StartLeafEntry(HELEMENT list);
};
