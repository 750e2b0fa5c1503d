/*
 * Keeps a tree in a flat table: a row's place follows from its "level" attribute and its position
 * alone, so the children of a parent are the rows after it up to the next parent of the same or a
 * smaller level. Filling the list picks a leaf or parent template by each row's level, then locks
 * the upper rows in a second pass from the bottom. Button events are caught while sinking and go
 * to folding, to the radio choice or to the base list.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListTree.h"

#include <optional>
#include <string>

#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "settings/behaviors/list/ListElementHelpers.h"

using htmlayout::dom::element;
using listhelpers::Attribute;
using listhelpers::Has;

namespace {

// Numerically below every parent level, so ToggleChildren must test for it before comparing;
// otherwise the first leaf would end its parent's children.
constexpr int kLeafLevel = -1;
constexpr const char16_t* kRadioBoxes = u"widget[type=\"checkbox\"].radio";
constexpr const char16_t* kNewRowEditor = u".edit_cur_item, input, widget, .zm_combobox > .txt";

// The row's "level"; none when it has none.
std::optional<int> RowLevel(const element& row) {
  const std::u16string text = Attribute(row, "level");
  return text.empty() ? std::nullopt : std::optional(crt::LeadingInt32(text));
}

std::u16string LevelText(int level) { return crt::Utf8ToUtf16(std::to_string(level)); }

void SelectAllText(const element& editor) {
  TEXT_EDIT_SELECTION_PARAMS selection;
  selection.methodID = TEXT_EDIT_SET_SELECTION;
  selection.selection_start = 0;
  // The largest 32-bit integer reaches past the end of the text, so its length need not be known.
  selection.selection_end = 0x7FFFFFFF;
  editor.call_behavior_method(&selection);
}

}  // namespace

ZmBehav_PropertyListTree::ZmBehav_PropertyListTree(ZmAppContext& application)
    : ZmBehav_PropertyList(application, "ZmBehav_PropertyListTree", kListEvents) {}

// A zero-based child index, as FillRows uses it; a heading row moves the data down by one.
UINT ZmBehav_PropertyListTree::GetFirstDataRow(HELEMENT list) { return Has(list, "no_header") ? 2 : 3; }

element ZmBehav_PropertyListTree::CreateRowForValue(HELEMENT list, const Values& values, size_t index) {
  if (index >= values.size()) {
    return {};
  }
  // The index must point at the row's first value, its level: "-1" takes the leaf template, "2"
  // the parent template.
  const int level = crt::LeadingInt32(values[index]);
  const char16_t* templateSelector = level == kLeafLevel ? u"tr[edge_node_template]" : u"tr[parent_node_template]";
  const element templateRow = GetTable(list).find_first(templateSelector);
  if (!templateRow.is_valid()) {
    return {};
  }
  // FillRows takes the template's markers off.
  element row = templateRow.clone();
  row.set_attribute("level", LevelText(level).c_str());
  return row;
}

DWORD ZmBehav_PropertyListTree::FillRows(HELEMENT list, const Values& values) {
  // The base makes the rows, so their levels can be read only after it.
  const DWORD status = ZmBehav_PropertyList::FillRows(list, values);
  const element table = GetTable(list);
  const UINT first = GetFirstDataRow(list);
  bool belowLastTopEntry = false;
  // Going upwards, the first level 1 met and all data rows above it become read-only. With levels
  // 1, 2, -1, 1, -1 only the last row stays editable. Without data rows the loop does not start,
  // so the unsigned index cannot wrap.
  for (UINT i = table.children_count(); i > first; --i) {
    element row = table.child(i - 1);
    belowLastTopEntry = belowLastTopEntry || RowLevel(row) == 1;
    if (belowLastTopEntry) {
      row.set_attribute("read_only", u"");
    }
  }
  return status;
}

element ZmBehav_PropertyListTree::AppendNewRow(HELEMENT list) {
  element row = ZmBehav_PropertyList::AppendNewRow(list);
  if (row.is_valid()) {
    row.set_attribute("level", LevelText(kLeafLevel).c_str());
    // With these markers left on, the new row would itself match the template lookups of
    // CreateRowForValue.
    row.remove_attribute("parent_node_template");
    row.remove_attribute("edge_node_template");
  }
  return row;
}

void ZmBehav_PropertyListTree::StartLeafEntry(HELEMENT list) {
  const element table = GetTable(list);
  if (!table.is_valid() || table.children_count() == 0) {
    return;
  }
  // Entry takes place in the table's last row, which becomes a leaf whatever level it had.
  element row = table.child(table.children_count() - 1);
  SetCurrentRow(table, row, 0, false, nullptr);
  row.set_attribute("level", LevelText(kLeafLevel).c_str());
  element editor = row.find_first(kNewRowEditor);
  // An editable drop-down is typed into through its caption, so the focus and the selection must
  // go there.
  if (editor.is_valid() && editor.get_ctl_type() == CTL_DD_SELECT && Has(editor, "editable")) {
    editor = editor.find_first(u"caption");
  }
  if (editor.is_valid()) {
    editor.set_state(STATE_FOCUS);
    SelectAllText(editor);
  }
}

bool ZmBehav_PropertyListTree::OnCommand(std::u16string_view name, HELEMENT list, HELEMENT target) {
  if (name == u"new") {
    StartLeafEntry(list);
    return true;
  }
  return ZmBehav_PropertyList::OnCommand(name, list, target);
}

void ZmBehav_PropertyListTree::ToggleChildren(HELEMENT list, const element& toggleCell) {
  const element parentRow = toggleCell.parent();
  const std::optional<int> parentLevel = RowLevel(parentRow);
  // Rows without a level, leaves and level 0 have nothing to fold.
  if (!parentLevel || *parentLevel == kLeafLevel || *parentLevel == 0) {
    return;
  }
  const bool collapsed = toggleCell.get_state(STATE_CHECKED);
  for (element row = parentRow.next_sibling(); row.is_valid(); row = row.next_sibling()) {
    const std::optional<int> level = RowLevel(row);
    if (!level) {
      continue;
    }
    // Below a parent of level 1, rows of level 2 and -1 are folded and the next level 1 ends the
    // run.
    if (*level != kLeafLevel && *level <= *parentLevel) {
      break;
    }
    if (collapsed) {
      row.set_attribute("hidden", u"");
    } else {
      row.remove_attribute("hidden");
    }
  }
  element(list).update(true);
}

BOOL ZmBehav_PropertyListTree::ChooseRadio(HELEMENT list, element& box, BEHAVIOR_EVENT_PARAMS& event) {
  // Clicking the chosen box has just unchecked it. It is checked again and the event ends here, so
  // a click cannot leave the row without a choice.
  if (!box.get_state(STATE_CHECKED)) {
    box.set_state(STATE_CHECKED);
    return TRUE;
  }
  const element row = box.find_nearest_parent(u"tr");
  for (element other : row.is_valid() ? row.find_all(kRadioBoxes) : std::vector<element>()) {
    if (other != box) {
      other.set_state(0, STATE_CHECKED);
    }
  }
  // The base hears of the change only after the row's other boxes are cleared.
  return ZmBehav_PropertyList::handle_event(list, event);
}

BOOL ZmBehav_PropertyListTree::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  // HANDLED is masked out, so an event already marked as handled is still taken; SINKING is
  // required.
  if ((event.cmd & ~HANDLED) == (BUTTON_STATE_CHANGED | SINKING) && event.heTarget != nullptr) {
    element target(event.heTarget);
    // Only a cell directly inside the parent row counts, because ToggleChildren takes the cell's
    // parent as that row.
    if (target.test(u"tr.parent > td")) {
      ToggleChildren(he, target);
      return TRUE;
    }
    if (target.test(kRadioBoxes)) {
      return ChooseRadio(he, target, event);
    }
  }
  return ZmBehav_PropertyList::handle_event(he, event);
}
