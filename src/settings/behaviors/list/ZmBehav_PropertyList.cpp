/*
 * Converts between the rows of an HTML table and a stored text or a flat vector of cell values.
 * Reading walks the data rows and collects their value elements in order; writing splits the text
 * into the same flat order, clones a row for each group of values and fills it. Setting a value
 * first drops the old data rows and afterwards appends a blank row for typing. Derived lists can
 * supply their own rows, and data they attach to a row is owned here and must be released before
 * the row goes.
 */
#include "settings/behaviors/list/ZmBehav_PropertyList.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "hlengine/Selector.h"
#include "hlengine/Value.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/StringSplitting.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWaitCursor.h"
#include "settings/behaviors/list/ListElementHelpers.h"
#include "settings/behaviors/list/ListTextFormat.h"
#include "settings/interfaces/ZmCfg_ListView.h"

using htmlayout::dom::element;
using listhelpers::Attribute;
using listhelpers::Has;

namespace {

// Reading and filling both go through this selector, so a cell's place in the stored text is the
// place of its element in the row. An element added to a template that matches it shifts the
// values after it.
constexpr const char16_t* kValueElements = u".edit_cur_item, .static, .data, widget, .zm_combobox";
constexpr const char16_t* kEditors =
    u".edit_cur_item, widget[type=\"select-dropdown\"][editable], input, .zm_combobox[editable]";
constexpr const char16_t* kPlaceholderEditors = u".edit_cur_item,widget[type=\"select-dropdown\"]";

std::u16string WithoutQuotes(std::u16string text) {
  std::erase(text, u'"');
  return text;
}

std::u16string ControlText(const element& he) { return htmlui::ValueText(he.get_value().raw()); }

// A filled row, made by a derived list or copied from a template, is a row of its own: an "empty" it kept from
// its template would keep its values out of the list text.
void RemoveTemplateMarkers(element& row) {
  for (const char* marker : {"template", "parent_node_template", "edge_node_template", "hidden", "empty"}) {
    row.remove_attribute(marker);
  }
}

// The string resource an "IDS" attribute names; the fallback when it names none.
std::u16string ResourceText(const element& he, std::u16string fallback) {
  const char16_t* ids = he.get_attribute("IDS");
  return ids != nullptr ? htmlui::LanguageStringNumbered(ids) : std::move(fallback);
}

// GetCellValue reads an editable drop-down from its "val", so both branches set that attribute: a
// known value shows the option's caption, while an unknown one is kept and shown as typed.
void ChooseEditableOption(element& dropdown, const std::u16string& value) {
  element caption = dropdown.find_first(u"caption");
  element option = dropdown.find_first((u"option[val=" + hlengine::QuoteSelectorValue(value) + u"]").c_str());
  if (option.is_valid()) {
    // The engine's own choice by value would find no option, as options name their values in "val".
    dropdown.set_value(json::value(std::u16string_view(value)));
    option.set_state(STATE_CURRENT | STATE_CHECKED, 0, false);
    const std::u16string val = Attribute(option, "val");
    dropdown.set_attribute("val", val.c_str());
    if (caption.is_valid()) {
      caption.set_text(ResourceText(option, option.text()).c_str());
      caption.set_attribute("val", val.c_str());
    }
  } else {
    if (caption.is_valid()) {
      caption.set_text(value.c_str());
    }
    dropdown.set_attribute("val", value.c_str());
  }
  if (caption.is_valid()) {
    caption.remove_attribute("IDS");
  }
}

void FillValueElement(element& he, const std::u16string& value) {
  switch (he.get_ctl_type()) {
    case CTL_EDIT:
      // Cells read out for an adapter may carry quotes added by AppendRowText; dropping them here
      // keeps them from piling up when the same cells are written back.
      he.set_value(json::value(std::u16string_view(WithoutQuotes(value))));
      break;
    case CTL_DD_SELECT:
      if (Has(he, "editable")) {
        ChooseEditableOption(he, value);
      } else {
        he.set_value(json::value(std::u16string_view(value)));
      }
      break;
    case CTL_CHECKBOX:
      // Anything but "1" clears the box, including an empty text.
      if (value == u"1") {
        he.set_state(STATE_CHECKED, 0, false);
      } else {
        he.set_state(0, STATE_CHECKED, false);
      }
      break;
    case CTL_NO:
      if (he.test(u".zm_combobox")) {
        he.set_value(json::value(std::u16string_view(value)));
      } else if (he.test(u".data")) {
        he.set_attribute("data", value.c_str());
      } else {
        he.set_text(WithoutQuotes(value).c_str());
      }
      break;
    default:
      break;
  }
}

// The decimal number of a page attribute; 0 when it is none.
int32_t DecimalAttribute(const element& he, const char* name) { return crt::LeadingInt32(Attribute(he, name)); }

// An editor names another element of the window by "novalue_id", and that element's "IDS" names
// the string to show while the editor is empty. Editors without such a source keep their own
// placeholder.
void SetPlaceholders(const element& row) {
  for (element editor : row.find_all(kPlaceholderEditors)) {
    const std::u16string id = Attribute(editor, "novalue_id");
    const element source = id.empty() ? element() : GetElementByIdInSameWindow(row, id);
    if (DecimalAttribute(source, "IDS") != 0) {
      editor.set_attribute("novalue", htmlui::LanguageStringNumbered(source.get_attribute("IDS")).c_str());
    }
  }
}

}  // namespace

ZmBehav_PropertyList::ZmBehav_PropertyList(ZmAppContext& application)
    : ZmBehav_PropertyList(application, "ZmBehav_PropertyList", kListEvents) {}

ZmBehav_PropertyList::ZmBehav_PropertyList(ZmAppContext& application, const char* name, UINT subscription)
    : ZmBehav_Grid(name, subscription), application_(application) {}

// Looks at the element itself, then inside it, then at each ancestor and inside that, so it works
// from the list, a cell or a neighbouring button. When nothing is found it returns the element it
// was given, which is why callers still test for "table".
element ZmBehav_PropertyList::GetTable(HELEMENT he) {
  const element from(he);
  if (!from.is_valid() || from.test(u"table")) {
    return from;
  }
  if (element inside = from.find_first(u"table"); inside.is_valid()) {
    return inside;
  }
  for (element up = from.parent(); up.is_valid(); up = up.parent()) {
    if (up.test(u"table")) {
      return up;
    }
    if (element inside = up.find_first(u"table"); inside.is_valid()) {
      return inside;
    }
  }
  return from;
}

UINT ZmBehav_PropertyList::GetFirstDataRow(HELEMENT list) { return Has(list, "no_header") ? 1 : 2; }

std::vector<element> ZmBehav_PropertyList::CollectValueElements(HELEMENT row) {
  return element(row).find_all(kValueElements);
}

bool ZmBehav_PropertyList::IsTemplateRow(HELEMENT row) {
  const element it(row);
  return Has(it, "template") || Has(it, "parent_node_template") || Has(it, "edge_node_template");
}

// An invalid element tells FillRows to clone the template. A derived list may return a row of its
// own and can look at the values from the given index to choose it.
element ZmBehav_PropertyList::CreateRowForValue(HELEMENT, const Values&, size_t) { return {}; }

void ZmBehav_PropertyList::OnRowDeleting(HELEMENT) {}

void ZmBehav_PropertyList::OnRowBrowsed(HELEMENT) {}

std::u16string ZmBehav_PropertyList::GetCellValue(HELEMENT valueElement) {
  const element he(valueElement);
  std::u16string value;
  switch (he.get_ctl_type()) {
    case CTL_DD_SELECT:
      if (Has(he, "editable")) {
        value = Attribute(he, "val");
      } else if (Has(he, "myVal")) {
        // Returned at once, so "def_val" does not replace an empty "myVal".
        return Attribute(he, "myVal");
      } else {
        value = ControlText(he);
      }
      break;
    case CTL_BUTTON:
      value = Has(he, "dropdown") ? he.text() : ControlText(he);
      break;
    case CTL_CHECKBOX:
      value = he.get_state(STATE_CHECKED) ? u"1" : u"0";
      break;
    case CTL_NO:
      value = he.test(u".data") ? Attribute(he, "data") : ControlText(he);
      break;
    default:
      value = ControlText(he);
      break;
  }
  // The default stands in for an empty value on reading only; the element itself is not changed.
  return value.empty() && Has(he, "def_val") ? Attribute(he, "def_val") : value;
}

// Appends to whichever output is in use: with a vector given, the values go there and the text
// stays untouched. Template rows and rows marked "empty" are left out.
DWORD ZmBehav_PropertyList::ListToText(HELEMENT list, std::u16string& text, Values* texts) {
  const element table = GetTable(list);
  if (!table.is_valid() || !table.test(u"table")) {
    return kNoTable;
  }
  const ListTextFormat format = ReadListTextFormat(list, table);
  for (UINT i = GetFirstDataRow(list); i < table.children_count(); ++i) {
    const element row = table.child(i);
    if (!Has(row, "empty") && !IsTemplateRow(row)) {
      AppendRowText(row, text, texts, format.quote, format.cellDelimiter, format.rowDelimiter);
    }
  }
  return 0;
}

void ZmBehav_PropertyList::AppendRowText(HELEMENT row, std::u16string& text, Values* texts, bool quote,
                                         char16_t cellDelimiter, char16_t rowDelimiter) {
  const std::vector<element> values = CollectValueElements(row);
  for (size_t k = 0; k < values.size(); ++k) {
    const std::u16string value = GetCellValue(values[k]);
    if (texts != nullptr) {
      const UINT type = values[k].get_ctl_type();
      // In the vector only edits and plain elements are quoted, so a check box stays 1 or 0 and a
      // drop-down keeps its bare value. In the text below, quoting applies to every value.
      const bool quoted = quote && (type == CTL_EDIT || type == CTL_NO);
      texts->push_back(quoted ? u'"' + value + u'"' : value);
      continue;
    }
    if (!text.empty()) {
      // The delimiter is written before a value, so none trails at the end. Two rows of two cells
      // give "a:1;b:2"; with a single value element per row only the row delimiter appears.
      text.push_back(values.size() > 1 && k > 0 ? cellDelimiter : rowDelimiter);
    }
    text += quote ? u'"' + value + u'"' : value;
  }
}

DWORD ZmBehav_PropertyList::TextToList(HELEMENT list, std::u16string_view text) {
  const element table = GetTable(list);
  const element templateRow = table.is_valid() ? table.find_first(u"tr[template]") : element();
  if (!table.test(u"table") || !templateRow.is_valid()) {
    return kNoTable;
  }
  // Happens before the test for empty text, so setting an empty text clears the list.
  ReleaseDataRows(table);
  if (text.empty()) {
    return 0;
  }
  const ListTextFormat format = ReadListTextFormat(list, table);
  std::u16string delimiters(1, format.rowDelimiter);
  // Both delimiters split alike, and rows are formed again by counting cells: "a:1;b:2" becomes a,
  // 1, b, 2 and fills two rows of two. With one value per row the cell delimiter is left out, so a
  // value such as "c:\temp" is not cut at its colon under the default delimiters.
  if (CollectValueElements(templateRow).size() > 1) {
    delimiters.push_back(format.cellDelimiter);
  }
  Values tokens;
  SplitStringQuoted(u'"', true, delimiters, text, tokens);
  ShowPreview(table, text);
  return FillRows(list, tokens);
}

// Removes rows from the end until the template is the last one, so headers and other rows before
// it stay. Without a template nothing is removed.
void ZmBehav_PropertyList::ReleaseDataRows(const element& table) {
  const element templateRow = table.is_valid() ? table.find_first(u"tr[template]") : element();
  while (templateRow.is_valid() && table.children_count() > templateRow.index() + 1) {
    element row = table.child(table.children_count() - 1);
    // The data is found through an attribute of the row, so it has to go before the row is
    // destroyed.
    ReleaseRowData(row);
    row.destroy();
  }
}

DWORD ZmBehav_PropertyList::FillRows(HELEMENT list, const Values& values) {
  element table = GetTable(list);
  if (!table.is_valid() || !table.test(u"table")) {
    return kNoTable;
  }
  const element templateRow = table.find_first(u"tr[template]");
  const CWaitCursor waiting;
  size_t i = 0;
  // The index moves on inside FillRowCells by as many values as the row took, so rows of different
  // widths can follow one another. The last row may be filled only in part.
  while (i < values.size()) {
    element row = CreateRowForValue(list, values, i);
    if (!row.is_valid()) {
      if (!templateRow.is_valid()) {
        break;
      }
      row = templateRow.clone();
    }
    // Has to come after the clone and before the row can be read, since ListToText skips rows that
    // still carry a template marker.
    RemoveTemplateMarkers(row);
    table.append(row);
    const size_t before = i;
    FillRowCells(row, values, i);
    if (i == before) {
      // A row without value elements would take no value however many were made.
      row.destroy();
      break;
    }
  }
  return 0;
}

// Advances the caller's index once per filled element and stops when the values run out; elements
// left over keep what the template gave them.
void ZmBehav_PropertyList::FillRowCells(HELEMENT row, const Values& values, size_t& index) {
  for (element& he : CollectValueElements(row)) {
    if (index >= values.size()) {
      return;
    }
    FillValueElement(he, values[index]);
    if (element cell = he.find_nearest_parent(u"td"); cell.is_valid()) {
      cell.remove_attribute("empty");
    }
    ++index;
  }
}

// Adds a blank row for typing and returns it, or an invalid element when the table forbids new
// rows or has no template. A tree's edge template serves when there is no plain one.
element ZmBehav_PropertyList::AppendNewRow(HELEMENT list) {
  element table = GetTable(list);
  if (!table.is_valid() || Has(table, "add_row_disabled")) {
    return {};
  }
  element templateRow = table.find_first(u"tr[template]");
  if (!templateRow.is_valid()) {
    templateRow = table.find_first(u"tr[edge_node_template]");
  }
  if (!templateRow.is_valid()) {
    return {};
  }
  // Unlike in FillRows, an "empty" on the template row is kept, and it keeps the new row out of
  // ListToText.
  element row = templateRow.clone();
  row.remove_attribute("template");
  row.remove_attribute("hidden");
  for (const element& editor : row.find_all(kEditors)) {
    // A cell whose editor has a default is not marked, since reading it gives that default.
    if (element cell = editor.find_nearest_parent(u"td"); cell.is_valid() && !Has(editor, "def_val")) {
      cell.set_attribute("empty", u"");
    }
  }
  const UINT count = table.children_count();
  // Counted before the append: the table holds only its template, or one fixed row and the
  // template, so the new row is the first visible data row.
  if (count == 1 || (count == 2 && GetFixedRows(table) == 1)) {
    row.set_attribute("opaque", u"");
  }
  table.append(row);
  SetPlaceholders(row);
  table.update();
  return row;
}

void ZmBehav_PropertyList::ShowPreview(HELEMENT table, std::u16string_view text) {
  const element grid(table);
  const std::u16string id = Attribute(grid, "preview_element");
  if (id.empty()) {
    return;
  }
  const element body = GetElementByIdInSameWindow(grid, u"body");
  element preview = body.is_valid() ? FindDescendantById(body, id) : element();
  if (preview.is_valid()) {
    preview.set_text(std::u16string(text).c_str());
  }
}

BOOL ZmBehav_PropertyList::handle_method_call(HELEMENT he, METHOD_PARAMS& params) {
  if (params.methodID == GET_VALUE) {
    std::u16string text;
    if (ListToText(he, text, nullptr) != 0) {
      // Without a table the list has no text of its own, and the general handler answers.
      return on_method_call(he, params.methodID, &params);
    }
    const json::value answer{std::u16string_view(text)};
    ValueCopy(&static_cast<VALUE_PARAMS&>(params).val, &answer.raw());
    return TRUE;
  }
  if (params.methodID == SET_VALUE) {
    TextToList(he, htmlui::ValueText(static_cast<VALUE_PARAMS&>(params).val));
    AppendNewRow(he);
    return TRUE;
  }
  return on_method_call(he, params.methodID, &params);
}

BOOL ZmBehav_PropertyList::HandleListEvent(HELEMENT he, const BEHAVIOR_EVENT_PARAMS& event) {
  // The event's reason carries the address of the sender's vector. A read adds to that vector, and
  // a read or write with a null address is still reported as handled.
  auto* cells = reinterpret_cast<Values*>(event.reason);
  switch (event.cmd) {
    case kListReadCells:
      if (cells != nullptr) {
        std::u16string unused;
        ListToText(he, unused, cells);
      }
      return TRUE;
    case kListWriteCells:
      if (cells != nullptr) {
        // The adapter's write names every entry: a list written again, as the main window loads its bound values
        // again when the protection changes, shows each entry once.
        ReleaseDataRows(GetTable(he));
        FillRows(he, *cells);
        AppendNewRow(he);
      }
      return TRUE;
    case kShowPreviewEvent: {
      std::u16string text;
      ListToText(he, text, cells);
      ShowPreview(element(he).find_first(u"table"), text);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void ZmBehav_PropertyList::detached(HELEMENT he) {
  const element table = GetTable(he);
  // The rows themselves stay in the page; only the data attached to them is given up, before the
  // base class lets go of the element.
  for (UINT i = 1; table.is_valid() && i < table.children_count(); ++i) {
    ReleaseRowData(table.child(i));
  }
  ZmBehav_Grid::detached(he);
}

// The object's address is both its key in the map and, as decimal text, the row's "p" attribute.
// The number has to be taken before the move, which leaves the pointer null.
void ZmBehav_PropertyList::AttachRowData(HELEMENT row, std::unique_ptr<PropertyListRowData> data) {
  ReleaseRowData(row);
  const auto number = reinterpret_cast<uintptr_t>(data.get());
  element(row).set_attribute("p", crt::Utf8ToUtf16(std::to_string(number)).c_str());
  rowData_[number] = std::move(data);
}

PropertyListRowData* ZmBehav_PropertyList::RowData(HELEMENT row) const {
  const std::u16string text = Attribute(row, "p");
  // The whole unsigned key AttachRowData wrote, which no leading-number reader holds.
  uintptr_t number = 0;
  const std::string digits = crt::Utf16ToUtf8(text);
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The number is only looked up and never turned back into a pointer, so a missing, damaged or
  // outdated attribute gives null.
  const auto found = rowData_.find(number);
  return found != rowData_.end() ? found->second.get() : nullptr;
}

// Does nothing for a row without data, so it may be called on any row and more than once. Pointers
// obtained from RowData for this row are dead afterwards.
void ZmBehav_PropertyList::ReleaseRowData(HELEMENT row) {
  if (PropertyListRowData* data = RowData(row)) {
    rowData_.erase(reinterpret_cast<uintptr_t>(data));
    element(row).remove_attribute("p");
  }
}
