// The in-place editing of a property list: the current row, the end of a cell's edit with its checks, the
// keyboard moves, the "empty" markers that keep one new row below the entries, the list buttons and the
// change notification.

#include <string>
#include <vector>

#include "behaviors/folderselect/SelectFolderTreeDialog.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/Selector.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/HtmlCommandDispatch.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/IsEditableElement.h"
#include "htmlui/elements/StringSplitting.h"
#include "htmlui/elements/ValueText.h"
#include "mfc/CFileDialog.h"
#include "mfc/CWinThread.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/behaviors/list/CellNormalizing.h"
#include "settings/behaviors/list/ListElementHelpers.h"
#include "settings/behaviors/list/ZmBehav_PropertyList.h"
#include "win32/VirtualKeys.h"

using htmlayout::dom::element;
using listhelpers::Attribute;
using listhelpers::Has;

namespace {

// Names only editable drop-downs, so a cell with just a plain drop-down has no editor for
// RefreshCellEmpty and counts as filled.
constexpr const char16_t* kCellEditor =
    u".edit_cur_item, widget[type=\"select-dropdown\"][editable], input, .zm_combobox[editable]";
constexpr const char16_t* kRowEditor = u".edit_cur_item,input[type=\"text\"],.zm_combobox > .txt";
constexpr const char16_t* kEmptyCellEditor = u".edit_cur_item, input, button, widget, .zm_combobox";
constexpr const char16_t* kNextRowEditor = u".edit_cur_item, widget, input, .zm_combobox";
constexpr const char16_t* kNewEntryEditor = u".edit_cur_item, input, widget, .zm_combobox > .txt";
constexpr const char16_t* kEditableDropdown = u"widget[type=\"select-dropdown\"][editable]";
constexpr DWORD kFolderBufferCharacters = 98304;
constexpr DWORD kConvertPaths = 2;
constexpr DWORD kReleaseConverted = 1;
constexpr DWORD kExecutableDialogFlags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                                         OFN_DONTADDTORECENT | OFN_FORCESHOWHIDDEN;

std::u16string EditorText(const element& editor) { return htmlui::ValueText(editor.get_value().raw()); }

// An element without a control type, such as a drop-down's caption, takes its content as plain
// text; real controls take it through their value.
void SetEditorText(element& editor, const std::u16string& text) {
  if (editor.get_ctl_type() == CTL_NO) {
    editor.set_text(text.c_str());
  } else {
    editor.set_value(json::value(std::u16string_view(text)));
  }
}

void SelectAllText(const element& editor) {
  TEXT_EDIT_SELECTION_PARAMS selection;
  selection.methodID = TEXT_EDIT_SET_SELECTION;
  selection.selection_start = 0;
  // An end far beyond the length of a cell's text, so the selection reaches the last character
  // without measuring it.
  selection.selection_end = 0x7FFFFFFF;
  editor.call_behavior_method(&selection);
}

void FocusAndSelect(element editor) {
  if (editor.is_valid()) {
    editor.set_state(STATE_FOCUS);
    SelectAllText(editor);
  }
}

// An invalid button is accepted, because a list need not have move or delete buttons and callers
// pass the search result straight on.
void SetDisabled(element button, bool disabled) {
  if (!button.is_valid()) {
    return;
  }
  if (disabled) {
    button.set_state(STATE_DISABLED, 0);
  } else {
    button.set_state(0, STATE_DISABLED);
  }
}

// Searches the whole document, so the result may lie outside the list; callers pass it to GetRow
// and check the row.
element FocusedElement(const element& he) { return he.root().find_first(u":focus"); }

bool IsEditableDropdown(const element& he) { return he.is_valid() && he.test(kEditableDropdown); }

// The row's value target of a chosen path: its edit field, else the caption of its drop-down, whose own
// choice then gives way to the path.
void SetRowPath(const element& row, const std::u16string& path) {
  element target = row.find_first(u".edit_cur_item");
  if (!target.is_valid()) {
    element dropdown = row.find_first(u"widget[type=\"select-dropdown\"]");
    target = dropdown.is_valid() ? dropdown.find_first(u"caption") : element();
    if (element current = dropdown.is_valid() ? dropdown.find_first(u"OPTION:current") : element();
        current.is_valid()) {
      current.set_state(0, STATE_CURRENT);
    }
    // The attribute is set along with the caption, as HandleEditingEvent does when the user types,
    // so "val" and the visible text agree.
    if (dropdown.is_valid()) {
      dropdown.set_attribute("val", path.c_str());
    }
  }
  if (target.is_valid()) {
    SetEditorText(target, path);
  }
}

// The engine's scan-area form of the path; the path itself when the engine gives none.
std::u16string ConvertToScanArea(IZemroCore* core, const std::u16string& path) {
  LPWSTR converted = nullptr;
  if (core == nullptr || core->ConvertScanAreas(path.c_str(), &converted, kConvertPaths) != 0 || converted == nullptr) {
    return path;
  }
  // The text has to be copied before the next call, which hands the engine's buffer back through
  // the same function with a null path and kReleaseConverted.
  std::u16string area(converted);
  core->ConvertScanAreas(nullptr, &converted, kReleaseConverted);
  return area;
}

// Only lists marked "secure_area" ask for the password; for the others the answer is false at once
// and no prompt appears.
bool PasswordRefused(ZmAppContext& application, HELEMENT list) {
  if (!Has(element(list), "secure_area")) {
    return false;
  }
  return !PassSettingsPassword(application, kAreaShieldSettings);
}

element LastValueCell(const element& row) {
  // Counts from the child count down to 1 and reads child i - 1, so the unsigned index does not
  // wrap: three children are tried as 2, 1, 0, and a row without children gives an invalid
  // element.
  for (UINT i = row.children_count(); i > 0; --i) {
    if (element cell = row.child(i - 1); cell.test(u"td")) {
      return cell;
    }
  }
  return {};
}

}  // namespace

// Sets or clears the cell's "empty" mark and returns true when the cell holds a value.
// UpdateRowEmptyState derives the row's mark from these cell marks, so the cell has to be
// refreshed before the row.
bool ZmBehav_PropertyList::RefreshCellEmpty(HELEMENT he) {
  element cell(he);
  if (!cell.is_valid()) {
    return false;
  }
  const element editor = cell.find_first(kCellEditor);
  // A cell without an editor, with a disabled one or with "def_val" counts as filled; otherwise
  // the user could not complete its row.
  bool holdsValue = !editor.is_valid() || editor.get_state(STATE_DISABLED) || Has(editor, "def_val");
  if (!holdsValue) {
    const json::value value = editor.get_value();
    // A drop-down with a checked option is filled even if that option's value is an empty text.
    holdsValue = (!value.is_undefined() && !htmlui::ValueText(value.raw()).empty()) ||
                 (editor.get_ctl_type() == CTL_DD_SELECT && editor.find_first(u"option:checked").is_valid());
  }
  if (holdsValue) {
    cell.remove_attribute("empty");
  } else {
    cell.set_attribute("empty", u"");
  }
  return holdsValue;
}

void ZmBehav_PropertyList::NormalizeUrlPattern(std::u16string& text) { NormalizeUrlPatternText(text); }

// The attributes on the cell choose the checks, and a cell may carry several; they run in the
// order written here, each putting its result back into the editor. An empty cell ends the edit
// early and keeps its "invalid" mark as it was. A bad IP address only marks the editor: the result
// is still true, so callers move on and report the change.
bool ZmBehav_PropertyList::CommitCellEdit(HELEMENT he) {
  element editor(he);
  element cell = editor.find_nearest_parent(u"td");
  if (!RefreshCellEmpty(cell)) {
    return false;
  }
  std::u16string text = EditorText(editor);
  if (Has(cell, "url")) {
    NormalizeUrlPattern(text);
    SetEditorText(editor, text);
  }
  if (Has(cell, "exclusion")) {
    AppendPathMask(text);
    SetEditorText(editor, text);
  }
  if (Has(cell, "area")) {
    CommitAreaCell(editor);
  }
  bool invalid = false;
  if (Has(cell, "IP")) {
    CommitIpCell(cell, editor, invalid);
  }
  if (Has(cell, "extension")) {
    // Read again, because the area and IP steps may have rewritten the editor since the text was
    // first fetched.
    text = EditorText(editor);
    StripExtensionPrefix(text);
    SetEditorText(editor, text);
  }
  if (invalid) {
    editor.set_attribute("invalid", u"");
  } else {
    editor.remove_attribute("invalid");
  }
  return true;
}

// Applies only to a cell whose drop-down carries "val". If that value, without its quotes, is one
// of the drop-down's own options, nothing is checked or rewritten and the result is false.
bool ZmBehav_PropertyList::CommitAreaCell(element& editor) {
  element widget = editor.find_nearest_parent(u"widget");
  if (!widget.is_valid() || !Has(widget, "val")) {
    return false;
  }
  std::u16string old = Attribute(widget, "val");
  std::erase(old, u'"');
  if (widget.find_first((u"option[val=" + hlengine::QuoteSelectorValue(old) + u"]").c_str()).is_valid()) {
    return false;
  }
  // The conversion only checks the typed areas with the engine; the cell keeps the value chosen before.
  ConvertToScanArea(application_.Core(), EditorText(editor));
  SetEditorText(editor, old);
  widget.set_attribute("val", old.c_str());
  return true;
}

void ZmBehav_PropertyList::CommitIpCell(element& cell, element& editor, bool& invalid) {
  std::u16string text = EditorText(editor);
  invalid = !NormalizeIpAddress(text);
  SetEditorText(editor, text);
  if (invalid || !Has(cell, "ip_from")) {
    return;
  }
  element row = cell.parent();
  element to = row.find_first(u"td[ip_to]");
  if (!Has(to, "empty")) {
    return;
  }
  if (element target = to.find_first(u".edit_cur_item"); target.is_valid()) {
    SetEditorText(target, text);
  }
  // Filling the end by code bypasses the user's edit event, so the marks are brought up to date
  // here. This may complete the row and add the next new row.
  to.remove_attribute("empty");
  const element table = GetTable(row);
  UpdateRowEmptyState(table.find_nearest_parent(u".list"), table, row);
}

// A row is empty while any of its cells is, and this mark keeps it out of deletion and holds Enter
// inside it. When the last row becomes complete it turns into an entry, and a fresh new row is
// added below. With five children, completing index 4 adds one; completing index 2 does not.
void ZmBehav_PropertyList::UpdateRowEmptyState(HELEMENT list, HELEMENT table, HELEMENT he) {
  element row(he);
  if (!row.is_valid()) {
    return;
  }
  if (row.find_first(u"td[empty]").is_valid()) {
    row.set_attribute("empty", u"");
    return;
  }
  row.remove_attribute("empty");
  const element grid(table);
  if (row.index() + 1 != grid.children_count() || Has(grid, "add_row_disabled")) {
    return;
  }
  // Callers without an enclosing list pass null, and the table then stands in for it.
  if (const element added = AppendNewRow(list != nullptr ? list : table); added.is_valid()) {
    // The layout is brought up to date first, so that the added row has a position to scroll to.
    element(list != nullptr ? list : table).update();
    ScrollRowIntoView(added);
  }
}

// Tells the page that the list's content changed. For a protected list the password comes first;
// if it is refused, no change event goes out and the window is sent "load_page" instead.
void ZmBehav_PropertyList::NotifyListChanged(HELEMENT he, HELEMENT list) {
  if (he == nullptr || list == nullptr) {
    return;
  }
  if (PasswordRefused(application_, list)) {
    if (ZmHtm_Base* window = GetHtmWindowOfElement(he)) {
      htmlui::DispatchHtmlCommand(*window, u"load_page", he);
    }
    return;
  }
  // Posted rather than sent, so the handlers run after the current event has been dealt with.
  element(he).post_event(kValueChangedEvent, 0, list);
}

// The index of the last entry, leaving out the new row when there is one. A template at 0, entries
// at 1 to 3 and a new row at 4 make five children, so 5 - 2 = 3; with "add_row_disabled" there are
// four, and 4 - 1 = 3 again.
int ZmBehav_PropertyList::GetLastMovableRow(HELEMENT list) {
  const element table = GetTable(list);
  return static_cast<int>(table.children_count()) - (Has(table, "add_row_disabled") ? 1 : 2);
}

void ZmBehav_PropertyList::FocusRowEditor(HELEMENT row) { FocusAndSelect(element(row).find_first(kRowEditor)); }

void ZmBehav_PropertyList::SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool doubleClick,
                                         HELEMENT target) {
  ZmBehav_Grid::SetCurrentRow(table, row, keyStates, doubleClick, target);
  const element clicked(target);
  const auto inside = [&](const char16_t* selector) {
    return clicked.is_valid() && (clicked.test(selector) || clicked.parent().test(selector));
  };
  if (!(inside(u".small_button") && inside(u".txt") && inside(u".edit_cur_item"))) {
    FocusRowEditor(row);
  }
  UpdateMoveButtons(table, row);
}

// The new row can move neither way: moving up is ruled out by name, moving down because its index
// lies past the last movable row.
void ZmBehav_PropertyList::UpdateMoveButtons(HELEMENT table, HELEMENT row) {
  const element grid(table);
  const element it(row);
  const element list = grid.find_nearest_parent(u".property_list");
  if (!list.is_valid() || !it.is_valid()) {
    return;
  }
  const bool isNewRow = !Has(grid, "add_row_disabled") && it.index() + 1 == grid.children_count();
  SetDisabled(list.find_first(u"widget[name=\"move_up\"]"), isNewRow || it.index() == GetFirstDataRow(list));
  SetDisabled(list.find_first(u"widget[name=\"move_down\"]"), static_cast<int>(it.index()) >= GetLastMovableRow(list));
}

void ZmBehav_PropertyList::NotifyParentWindow(HELEMENT table) {
  const element grid(table);
  // With multiple selection the delete button is usable only while at least one row is checked.
  if (Has(grid, "multiple")) {
    const element list = grid.find_nearest_parent(u".property_list");
    const element remove = list.is_valid() ? list.find_first(u".buttons_panel *[name=\"delete\"]") : element();
    SetDisabled(remove, !grid.find_first(u"tr:checked").is_valid());
  }
  ZmBehav_Grid::NotifyParentWindow(table);
}

BOOL ZmBehav_PropertyList::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  // Taken while the event sinks, so the row is current before the click arrives at the element
  // under the mouse. FALSE lets the click travel on, and a row that is already current goes
  // straight to the grid.
  if (params.cmd == (MOUSE_DOWN | SINKING)) {
    const element table = GetTable(he);
    const element row = GetRow(table, params.target);
    if (row.is_valid() && !row.get_state(STATE_CURRENT) && static_cast<int>(row.index()) > GetFixedRows(table)) {
      SetCurrentRow(table, row, params.alt_state, false, params.target);
      const element target(params.target);
      const auto matches = [&](const char16_t* selector) {
        return target.test(selector) || target.parent().test(selector);
      };
      // SetCurrentRow may have put the focus into the row's first editor, so a click into a text
      // field moves it to the field that was clicked.
      if (matches(u".txt") || matches(u".edit_cur_item")) {
        element(params.target).set_state(STATE_FOCUS);
      }
      return FALSE;
    }
  }
  return ZmBehav_Grid::handle_mouse(he, params);
}

BOOL ZmBehav_PropertyList::handle_focus(HELEMENT he, FOCUS_PARAMS& params) {
  const BOOL result = ZmBehav_Grid::handle_focus(he, params);
  if (params.cmd != (FOCUS_LOST | SINKING)) {
    return result;
  }
  // The engine has moved the focus on by now: the edit that ends is the one losing it, and the row that
  // takes the focus becomes current.
  const element editor(params.target);
  // An edit that ends with a filled cell is reported even if its text did not change; an empty
  // cell is not reported here.
  if (IsEditableElement(editor) && CommitCellEdit(editor)) {
    NotifyListChanged(he, he);
  }
  const element table = GetTable(he);
  const element row = GetRow(table, FocusedElement(element(he)));
  if (row.is_valid() && !row.get_state(STATE_CURRENT)) {
    SetCurrentRow(table, row, 0, false, nullptr);
  }
  return result;
}

BOOL ZmBehav_PropertyList::handle_key(HELEMENT he, KEY_PARAMS& params) {
  const bool enter = params.key_code == static_cast<UINT>(VK_RETURN);
  // Shift+Tab is left to the grid, since only forward moves end a cell's edit here.
  const bool tab = params.key_code == static_cast<UINT>(VK_TAB) && (params.alt_state & SHIFT_KEY_PRESSED) == 0;
  if (params.cmd != KEY_DOWN || !(enter || tab)) {
    return ZmBehav_Grid::handle_key(he, params);
  }
  return MoveOnFromCell(he, params.target, params.key_code, params.alt_state);
}

// Ends the edit of the focused cell and picks the next stop. Tab before the last cell is the
// grid's ordinary move. Enter, or Tab in the last cell, goes to the first empty cell of an
// incomplete row, and from a complete row to the next one. An empty cell returns FALSE, so the key
// stays unhandled.
BOOL ZmBehav_PropertyList::MoveOnFromCell(HELEMENT he, HELEMENT target, UINT code, UINT keyStates) {
  const element focus = FocusedElement(element(he));
  const element table = GetTable(he);
  const element row = GetRow(table, focus);
  const element cell = GetCell(row, focus);
  if (!focus.is_valid() || !CommitCellEdit(focus)) {
    return FALSE;
  }
  if (code == static_cast<UINT>(VK_TAB) && cell != LastValueCell(row)) {
    return ZmBehav_Grid::on_key(he, target, KEY_DOWN, code, keyStates);
  }
  if (Has(row, "empty")) {
    const element emptyCell = row.find_first(u"td[empty]");
    if (element editor = emptyCell.is_valid() ? emptyCell.find_first(kEmptyCellEditor) : element(); editor.is_valid()) {
      editor.set_state(STATE_FOCUS);
    }
    return TRUE;
  }
  // Only a move to another row is reported as a change; in the last row the key is swallowed and
  // nothing moves.
  if (const element next = row.next_sibling(); next.is_valid()) {
    SetCurrentRow(table, next, 0, false, nullptr);
    FocusAndSelect(next.find_first(kNextRowEditor));
    NotifyListChanged(he, he);
  }
  return TRUE;
}

BOOL ZmBehav_PropertyList::HandleEditingEvent(HELEMENT he, const BEHAVIOR_EVENT_PARAMS& event) {
  element target(event.heTarget);
  if (!target.is_valid()) {
    return FALSE;
  }
  element parent = target.parent();
  // Keeps "val" of an editable drop-down equal to what it shows: typed text replaces it, and a
  // chosen option brings its own "val". The choice is taken while the event sinks, before the
  // later pass refreshes the cell and reports the change.
  if (event.cmd == EDIT_VALUE_CHANGED && IsEditableDropdown(parent)) {
    parent.set_attribute("val", target.text().c_str());
  } else if (event.cmd == (SELECT_SELECTION_CHANGED | SINKING) && IsEditableDropdown(parent)) {
    parent.set_attribute("val", Attribute(parent.find_first(u"option:current"), "val").c_str());
  } else if (event.cmd == (SELECT_SELECTION_CHANGED | HANDLED) && parent.is_valid()) {
    if (const element current = parent.find_first(u"option:current"); Has(current, "value")) {
      parent.set_attribute("myVal", current.get_attribute("value"));
    }
  }
  // Only HANDLED is masked off. A sinking event therefore does not match below, and a selection is
  // not reported once on the way down and again on the way up.
  const UINT code = event.cmd & ~HANDLED;
  if (code == EDIT_VALUE_CHANGED || code == SELECT_SELECTION_CHANGED) {
    const element table = GetTable(he);
    const element row = GetRow(table, target);
    // The order matters: the cell's mark feeds the row's mark, and the row may gain a new one
    // below it before listeners hear of the change.
    RefreshCellEmpty(GetCell(row, target));
    UpdateRowEmptyState(he, table, row);
    NotifyListChanged(target, he);
  }
  return FALSE;
}

BOOL ZmBehav_PropertyList::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  if (HandleListEvent(he, event)) {
    return TRUE;
  }
  // The result is not used, so the base behavior sees editing events too.
  HandleEditingEvent(he, event);
  return ZmBehav::handle_event(he, event);
}

bool ZmBehav_PropertyList::OnCommand(std::u16string_view name, HELEMENT list, HELEMENT button) {
  if (name == u"delete") {
    DeleteCheckedRows(list);
  } else if (name == u"browse") {
    BrowsePaths(list, button);
  } else if (name == u"browse_exe") {
    BrowseExecutable(list, button);
  } else if (name == u"move_up") {
    MoveRowUp(list, button);
  } else if (name == u"move_down") {
    MoveRowDown(list, button);
  } else if (name == u"new") {
    StartNewEntry(list);
  } else {
    return false;
  }
  return true;
}

// Serves a "new" button that stands outside the list: the list is taken to be the element before
// the button, or before the button's parent. The result is false even after an entry was started,
// so the command stays open to other handlers.
bool ZmBehav_PropertyList::OnHtmCommand(ZmHtm_Command& command) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  if (tokens.size() < 3 || tokens[2] != u"new") {
    return false;
  }
  const element source(command.SourceElement());
  element before = source.is_valid() ? source.prev_sibling() : element();
  if (!before.is_valid() && source.is_valid()) {
    before = source.parent().prev_sibling();
  }
  if (before.is_valid()) {
    StartNewEntry(before);
  }
  return false;
}

void ZmBehav_PropertyList::StartNewEntry(HELEMENT he) {
  const element table = GetTable(he);
  if (!table.is_valid() || table.children_count() == 0) {
    return;
  }
  // The new row is the last child, as UpdateRowEmptyState adds it there.
  const element row = table.child(table.children_count() - 1);
  SetCurrentRow(table, row, 0, false, nullptr);
  element editor = row.find_first(kNewEntryEditor);
  // The text of an editable drop-down lives in its caption, so the focus and the selection have to
  // go there.
  if (IsEditableDropdown(editor)) {
    editor = editor.find_first(u"caption");
  }
  FocusAndSelect(editor);
}

namespace {

// The copy takes over the states of the source row and of each of its value elements in turn.
void CopyElementStates(ZmBehav_PropertyList& list, const element& source, element& copy) {
  const std::vector<element> from = list.CollectValueElements(source);
  std::vector<element> to = list.CollectValueElements(copy);
  for (size_t k = 0; k < from.size() && k < to.size(); ++k) {
    // The clone's own states are cleared first, so that none remains which the source lacks.
    to[k].set_state(0, to[k].get_state(), false);
    to[k].set_state(from[k].get_state(), 0, false);
  }
  copy.set_state(source.get_state(), 0, false);
}

}  // namespace

// Swaps the current row with the one above by inserting clones and then destroying both originals.
// With A at 1 and B current at 2, B's clone goes to 1 and A's to 2, which pushes the originals to
// 3 and 4. The states, the current one included, are read from the originals, so these go last.
// Row data is not released, as the clones carry the same "p" number.
void ZmBehav_PropertyList::MoveRowUp(HELEMENT list, HELEMENT button) {
  element table = GetTable(list);
  element current = table.find_first(u"tr:current");
  if (!current.is_valid() || current.index() <= GetFirstDataRow(list)) {
    return;
  }
  const UINT i = current.index();
  element above = table.child(i - 1);
  element currentCopy = current.clone();
  element aboveCopy = above.clone();
  table.insert(currentCopy, i - 1);
  table.insert(aboveCopy, i);
  CopyElementStates(*this, current, currentCopy);
  CopyElementStates(*this, above, aboveCopy);
  above.destroy();
  current.destroy();
  if (i - 1 == GetFirstDataRow(list)) {
    SetDisabled(button, true);
  }
  // The moved row now has an entry below it, so moving down is possible whatever the button showed
  // before.
  SetDisabled(element(list).find_first(u"widget[name=\"move_down\"]"), false);
}

// Mirrors MoveRowUp: with A current at 1 and B at 2, B's clone goes to 1 and A's to 2 before the
// originals are destroyed.
void ZmBehav_PropertyList::MoveRowDown(HELEMENT list, HELEMENT button) {
  element table = GetTable(list);
  element current = table.find_first(u"tr:current");
  if (!current.is_valid() || static_cast<int>(current.index()) >= GetLastMovableRow(list)) {
    return;
  }
  const UINT i = current.index();
  element below = table.child(i + 1);
  element belowCopy = below.clone();
  element currentCopy = current.clone();
  table.insert(belowCopy, i);
  table.insert(currentCopy, i + 1);
  CopyElementStates(*this, below, belowCopy);
  CopyElementStates(*this, current, currentCopy);
  below.destroy();
  current.destroy();
  // Compared after the originals are gone, because GetLastMovableRow works from the number of
  // children and the clones would count twice.
  if (static_cast<int>(i + 1) == GetLastMovableRow(list)) {
    SetDisabled(button, true);
  }
  SetDisabled(element(list).find_first(u"widget[name=\"move_up\"]"), false);
}

// Has to run while the checked rows still exist. With rows 2 and 4 checked it gives row 5, which
// may be the new row; if nothing follows the last checked row, or none is checked, it gives the
// first unchecked row that has a "p".
element ZmBehav_PropertyList::NextRowAfterDeletion(HELEMENT table) {
  const std::vector<element> checked = element(table).find_all(u"tr:checked");
  if (!checked.empty()) {
    if (element after = checked.back().next_sibling(); after.is_valid()) {
      return after;
    }
  }
  return element(table).find_first(u"tr[p]:not(:checked)");
}

void ZmBehav_PropertyList::DeleteCheckedRows(HELEMENT list) {
  // Asked before any row is touched, so a refusal leaves the table as it is.
  if (PasswordRefused(application_, list)) {
    return;
  }
  const element table = GetTable(list);
  const element next = NextRowAfterDeletion(table);
  for (element row : table.find_all(u"tr:checked")) {
    // An incomplete row stays even when checked, which keeps the new row at the end of the table.
    if (Has(row, "empty")) {
      continue;
    }
    // The hook runs before the data is released, so an override can still reach it through
    // RowData.
    OnRowDeleting(row);
    ReleaseRowData(row);
    SetRowChecked(row, false);
    row.destroy();
  }
  element(list).update();
  if (next.is_valid()) {
    SetCurrentRow(table, next, 0, false, nullptr);
  }
  NotifyListChanged(list, list);
}

void ZmBehav_PropertyList::BrowseExecutable(HELEMENT list, HELEMENT button) {
  CFileDialog dialog(TRUE, u"exe", nullptr, kExecutableDialogFlags, u"*.exe|*.exe|*.*|*.*||", AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) {
    return;
  }
  const element table = GetTable(list);
  element row = GetRow(table, button);
  if (!row.is_valid()) {
    return;
  }
  SetCurrentRow(table, row, 0, false, button);
  // Choosing a file in the last row makes it an entry, so the next new row is added before the
  // path goes in.
  if (row.index() + 1 == table.children_count()) {
    AppendNewRow(list);
  }
  SetRowPath(row, dialog.GetPathName().GetString());
  row.remove_attribute("empty");
}

void ZmBehav_PropertyList::BrowsePaths(HELEMENT list, HELEMENT button) {
  // The button may sit in a popup, which is closed before the folder dialog opens.
  if (element popup = button != nullptr ? element(button).find_nearest_parent(u"popup") : element(); popup.is_valid()) {
    popup.hide_popup();
  }
  const bool files = Attribute(element(list), "type") == u"files";
  std::u16string buffer(kFolderBufferCharacters, u'\0');
  const DWORD capacity = kFolderBufferCharacters;
  const element table = GetTable(list);
  element row = GetRow(table, button);
  if (SelectFolderTreeDialog(buffer.data(), &capacity, files) == 0 && row.is_valid()) {
    OnRowBrowsed(row);
    SetCurrentRow(table, row, 0, false, button);
    if (row.index() + 1 == table.children_count()) {
      AppendNewRow(list);
    }
    std::vector<std::u16string> paths;
    // The dialog returns its choices as one text separated by semicolons. The first path is kept
    // for the row the user started from, and each further one gets a row of its own.
    SplitStringQuoted(u'"', true, u";", buffer.c_str(), paths);
    const element templateRow = element(list).find_first(u"[template]");
    UINT at = row.index();
    for (size_t k = 1; k < paths.size() && templateRow.is_valid(); ++k) {
      element added = templateRow.clone();
      added.remove_attribute("template");
      added.remove_attribute("hidden");
      // Further rows go in above the starting row. With the row at 4 and paths a, b and c, b lands
      // at 4 and c at 5, and the starting row, now at 6, takes a.
      element(table).insert(added, at++);
      PutBrowsedPath(added, paths[k]);
    }
    if (!paths.empty()) {
      PutBrowsedPath(row, paths.front());
    }
  }
  NotifyListChanged(list, list);
}

// The mask is added before the conversion, so the engine sees the path in its final form; a
// ".no_mask" element anywhere in the row leaves the path as chosen.
void ZmBehav_PropertyList::PutBrowsedPath(HELEMENT he, std::u16string path) {
  element row(he);
  row.remove_attribute("empty");
  if (!row.find_first(u".no_mask").is_valid()) {
    AppendPathMask(path);
  }
  SetRowPath(row, ConvertToScanArea(application_.Core(), path));
}
