/*
 * Ties a log list to the engine and to its page: steps through an engine enumeration, sets up the
 * columns, fits the page's filter fields to them and shows a failed read. Insert the columns
 * before the first width sync, because the sync reads its widths back from the header.
 */
#include "firewall/ui/logs/LogListSupport.h"

#include <string>

#include "crt/Clock.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroLog.h"
#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"

namespace fw_log {
namespace {

using htmlayout::dom::element;

constexpr int kFilterMargin = 8;

}  // namespace

// Any status but ERROR_SUCCESS ends the walk, so the end of the log and a failed read look the
// same to the caller.
bool NextRecord(IZemroLog& log, HANDLE find) { return log.FindNext(find) == ERROR_SUCCESS; }

void CloseRecords(IZemroLog& log, HANDLE find) { log.FindClose(find); }

uint64_t OldestLogTimeFromNow(int timeUnit, int32_t timeAmount) {
  return OldestLogTime(timeUnit, timeAmount, crt::CurrentClock().SystemFileTime());
}

void InsertLogColumns(CSkinListCtrl& list, std::span<const LogColumn> columns) {
  const std::vector<int>& saved = list.Header().savedWidths;
  for (size_t index = 0; index < columns.size(); ++index) {
    // Saved widths match by position; with one saved width, column 0 takes it and the later
    // columns keep their defaults.
    const int width = index < saved.size() ? saved[index] : columns[index].width;
    const std::u16string title = htmlui::LanguageString(columns[index].title);
    list.InsertColumn(static_cast<int>(index), title.c_str(), LVCFMT_LEFT, width);
  }
}

void SyncFilterWidths(CSkinListCtrl& list, int columns) {
  CWnd* parent = list.GetParent();
  if (parent == nullptr) {
    return;
  }
  const element root = element::root_element(parent->GetSafeHwnd());
  if (!root.is_valid()) {
    return;
  }
  for (int column = 0; column < columns; ++column) {
    // Field ids count from 1 and columns from 0, so column 0 sizes #filter1.
    const std::u16string selector = crt::FormatW(u"#filter%d", column + 1);
    element field = root.find_first(selector.c_str());
    if (field.is_valid()) {
      const std::u16string width = crt::FormatW(u"%d", list.Header().GetColumnWidth(column) - kFilterMargin);
      field.set_style_attribute("width", width.c_str());
    }
  }
}

void ShowLoadError(CSkinListCtrl& list, DWORD status) {
  const std::u16string text = htmlui::ErrorTextOf(status);
  ZmHtmMessageBox(text.c_str(), MB_OK | MB_ICONERROR, 0, false, list.GetSafeHwnd());
}

}  // namespace fw_log
