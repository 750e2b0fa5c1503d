/*
 * Shows excluded paths one per row and reports back only rows that were added or changed. Three
 * row attributes carry the state: "invalid" marks a row that is new or being changed,
 * "call_read_event" one that has been read out before, and "stored_path" the path the engine
 * holds. Filling sets only the last, so AppendRowText skips such rows. A change goes through
 * ValidateExclusionRow, which withdraws the stored path and sets "invalid"; the next read clears
 * that mark again.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListFileExclusions.h"

#include <string>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "settings/behaviors/list/ListElementHelpers.h"
#include "settings/behaviors/list/ListTextFormat.h"
#include "settings/interfaces/ZmCfg_ListView.h"
#include "suite/common/DepFiles.h"

using htmlayout::dom::element;
using listhelpers::Attribute;
using listhelpers::Has;

namespace {

// The path the engine holds for the row: the one it was filled with or last read out with. A change must
// withdraw that one, not the text the editor holds after the keystroke, or the old file stays excluded.
constexpr const char* kEnginePath = "stored_path";

// Zero and negative results both count as a missing path.
bool PathExists(const std::u16string& path) { return dep_fsExistFileX(path.c_str(), 1) > 0; }

// Rows read out once keep "call_read_event", so later reads consider them again even when nothing
// has changed since.
bool IsStoredUnchanged(const element& row) { return !Has(row, "invalid") && !Has(row, "call_read_event"); }

void SetPathText(element& path, const std::u16string& text) {
  if (path.get_ctl_type() == CTL_EDIT) {
    path.set_value(json::value(std::u16string_view(text)));
  } else {
    path.set_text(text.c_str());
  }
}

void ShowWarningUnlessExists(const element& row, const std::u16string& path) {
  element warning = row.find_first(u".hash_warning");
  if (!warning.is_valid()) {
    return;
  }
  if (PathExists(path)) {
    warning.set_attribute("hidden", u"");
  } else {
    warning.remove_attribute("hidden");
  }
  warning.update();
}

void WithdrawFromEngine(IZemroCore* core, const std::u16string& path) {
  if (core != nullptr) {
    core->UpdateHashExclusion(settings_keys::kExcludedHashes, path.c_str(), 0, 1);
  }
}

}  // namespace

ZmBehav_PropertyListFileExclusions::ZmBehav_PropertyListFileExclusions(ZmAppContext& application)
    : ZmBehav_PropertyList(application, "ZmBehav_PropertyListFileExclusions", kListEvents) {}

std::vector<element> ZmBehav_PropertyListFileExclusions::CollectValueElements(HELEMENT row) {
  return element(row).find_all(u".path");
}

element ZmBehav_PropertyListFileExclusions::AppendNewRow(HELEMENT list) {
  element row = ZmBehav_PropertyList::AppendNewRow(list);
  if (row.is_valid()) {
    // A new row has nothing to withdraw yet; the mark also makes the next read include it.
    row.set_attribute("invalid", u"");
  }
  return row;
}

void ZmBehav_PropertyListFileExclusions::FillRowCells(HELEMENT rowHandle, const Values& values, size_t& index) {
  if (index >= values.size()) {
    return;
  }
  // The index moves on before the row is searched for its path element, so a row without one still
  // uses up its value and later rows stay aligned.
  const std::u16string& path = values[index++];
  element row(rowHandle);
  if (!PathExists(path)) {
    if (element warning = row.find_first(u".hash_warning"); warning.is_valid()) {
      warning.remove_attribute("hidden");
      warning.update();
    }
  }
  element pathElement = row.find_first(u".path");
  if (!pathElement.is_valid()) {
    return;
  }
  SetPathText(pathElement, path);
  row.set_attribute(kEnginePath, path.c_str());
  if (element cell = pathElement.find_nearest_parent(u"td"); cell.is_valid()) {
    cell.remove_attribute("empty");
  }
}

void ZmBehav_PropertyListFileExclusions::AppendRowText(HELEMENT rowHandle, std::u16string& text, Values* texts,
                                                       bool quote, char16_t cellDelimiter, char16_t) {
  element row(rowHandle);
  if (IsStoredUnchanged(row)) {
    return;
  }
  // Clearing this mark lets ValidateExclusionRow withdraw again at the next change. Both
  // attributes are updated even if the path turns out to be empty or missing.
  row.remove_attribute("invalid");
  row.set_attribute("call_read_event", u"");
  const element pathElement = row.find_first(u".path");
  const std::u16string path = pathElement.is_valid() ? GetCellValue(pathElement) : std::u16string();
  if (path.empty() || !PathExists(path)) {
    // Not handed to the engine, so it holds nothing for the row any more.
    row.remove_attribute(kEnginePath);
    return;
  }
  row.set_attribute(kEnginePath, path.c_str());
  // A caller that passes texts gets the bare path there, without quotes or delimiter, and text
  // stays untouched.
  if (texts != nullptr) {
    texts->push_back(path);
    return;
  }
  if (!text.empty()) {
    text.push_back(cellDelimiter);
  }
  text += quote ? u'"' + path + u'"' : path;
}

void ZmBehav_PropertyListFileExclusions::ValidateExclusionRow(HELEMENT rowHandle) {
  element row(rowHandle);
  const element pathElement = row.find_first(u".path");
  if (!pathElement.is_valid()) {
    return;
  }
  const std::u16string current = GetCellValue(pathElement);
  // Only the first change after a fill or a read withdraws; further keystrokes find the mark set
  // and just refresh the warning.
  if (!Has(row, "invalid")) {
    WithdrawFromEngine(Application().Core(), Has(row, kEnginePath) ? Attribute(row, kEnginePath) : current);
    row.set_attribute("invalid", u"");
  }
  ShowWarningUnlessExists(row, current);
}

void ZmBehav_PropertyListFileExclusions::OnRowDeleting(HELEMENT row) { ValidateExclusionRow(row); }

void ZmBehav_PropertyListFileExclusions::OnRowBrowsed(HELEMENT row) { ValidateExclusionRow(row); }

BOOL ZmBehav_PropertyListFileExclusions::handle_key(HELEMENT he, KEY_PARAMS& params) {
  // Only keys already marked as handled count, and only inside the path element; the base class
  // gets the key in any case.
  if ((params.cmd & HANDLED) != 0 && params.target != nullptr) {
    const element target(params.target);
    const bool inPath = target.test(u".path") || target.find_nearest_parent(u".path").is_valid();
    if (const element row = inPath ? target.find_nearest_parent(u"tr") : element(); row.is_valid()) {
      ValidateExclusionRow(row);
    }
  }
  return ZmBehav_PropertyList::handle_key(he, params);
}

void ZmBehav_PropertyListFileExclusions::WriteStoredEntries(HELEMENT list, const Values& entries) {
  const element table = GetTable(list);
  // The entries are joined with the list's own delimiter because TextToList takes them as one
  // text.
  const char16_t rowDelimiter = ReadListTextFormat(list, table).rowDelimiter;
  std::u16string joined;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) {
      joined.push_back(rowDelimiter);
    }
    joined += entries[i];
  }
  TextToList(list, joined);
  AppendNewRow(list);
}

BOOL ZmBehav_PropertyListFileExclusions::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kListWriteCells) {
    // The event carries a pointer to the entries in reason; a null one writes nothing, yet the
    // event still counts as handled.
    if (const auto* entries = reinterpret_cast<const Values*>(event.reason); entries != nullptr) {
      WriteStoredEntries(he, *entries);
    }
    return TRUE;
  }
  return ZmBehav_PropertyList::handle_event(he, event);
}
