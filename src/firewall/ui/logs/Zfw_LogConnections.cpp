/*
 * Reads the connections log into rows and carries out the context menu's commands on the selected
 * ones. A right click sends the parent a request for the popup; the menu's queries and commands
 * come back as messages carrying the command's name. Most commands act on the first selected row,
 * taking its path or address from the column texts and its ids from the fields beside them, while
 * copying takes every selected row.
 */
#include "firewall/ui/logs/Zfw_LogConnections.h"

#include <array>

#include "app/frame/ZmDlg_Settings.h"
#include "engine/interfaces/IZemroLog.h"
#include "firewall/ui/addresses/ZfwDlg_GeoIP.h"
#include "firewall/ui/rules/AppRuleRows.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"

namespace fw_log_connections {
namespace {

constexpr std::array<fw_log::LogColumn, 9> kColumns = {
    {{605, 150}, {7139, 128}, {609, 108}, {7138, 128}, {608, 108}, {610, 68}, {6938, 100}, {2079, 150}, {611, 200}}};
// These two indexes must follow the order in which ConnectionItem fills the columns, or the
// commands would read the wrong text.
constexpr int kAddressColumn = 1;
constexpr int kPathColumn = 7;
constexpr UINT kShowPopupMessage = WM_APP + 2;
constexpr UINT kRunCommandMessage = WM_APP + 3;
constexpr UINT kQueryCommandMessage = WM_APP + 4;
constexpr char16_t kPopupId[] = u"connections_popup";

std::u16string_view CommandOf(WPARAM wParam) {
  const auto* text = reinterpret_cast<const char16_t*>(wParam);
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

void PutOnClipboard(const std::u16string& text) {
  if (!OpenClipboard(nullptr)) {
    return;
  }
  EmptyClipboard();
  // Counts the terminator, so three characters take 8 bytes.
  const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  // The clipboard takes movable memory, which has no fixed address until it is locked; it is
  // unlocked again before being handed over.
  if (auto* copy = memory != nullptr ? static_cast<char16_t*>(GlobalLock(memory)) : nullptr) {
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    GlobalUnlock(memory);
    // Once this succeeds the system owns the block, so it must not be freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
  }
  CloseClipboard();
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(Zfw_LogConnections, CSkinListCtrl)
  ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
  ON_MESSAGE(kRunCommandMessage, OnRunCommand)
  ON_MESSAGE(kQueryCommandMessage, OnQueryCommand)
END_MESSAGE_MAP()
// clang-format on

void Zfw_LogConnections::InsertColumns() { fw_log::InsertLogColumns(*this, kColumns); }

bool Zfw_LogConnections::Reload() {
  // The engine fills this one object for every record, so it has to stay alive until Load has
  // closed the enumeration.
  fw_log::ConnectionLogRecord record;
  record.time = fw_log::FileTimeFrom(OldestTime());
  const DWORD sortCode = fw_log::ConnectionSortCode(SortColumn(), SortFlag());
  return Load(
      record,
      [&](IZemroLog& log, HANDLE& find, DWORD& count) {
        return log.FindFirstConnectionLogRecord(
            &record.time, &record.addressA, &record.portA, &record.addressB, &record.portB, &record.protocol,
            record.path, fw_log::kLogPathSize, record.text, fw_log::kLogTextSize, &record.unused, &record.extra,
            &record.ruleId, &record.applicationId, &find, sortCode, fw_log::kMaxLogRecords, 0, &count);
      },
      fw_log::ConnectionItem);
}

const ConLogItem* Zfw_LogConnections::SelectedRow() {
  // Starting from -1 finds the first selected row, even when several are selected.
  const int index = GetNextItem(-1, LVNI_SELECTED);
  if (index < 0 || index >= GetItemCount()) {
    return nullptr;
  }
  // The downcast holds because GetCachedItem returns either an element of the list's ConLogItem
  // rows or its empty ConLogItem.
  return static_cast<const ConLogItem*>(GetCachedItem(index));
}

std::u16string Zfw_LogConnections::SelectedRowsText() {
  std::u16string text;
  // Each search continues after the row just found and ends with -1 when no selected row is left.
  for (int index = GetNextItem(-1, LVNI_SELECTED); index >= 0; index = GetNextItem(index, LVNI_SELECTED)) {
    if (const CListItem<9>* row = GetCachedItem(index)) {
      for (int column = 0; column < 9; ++column) {
        text += u'\t';
        text += row->Text(column);
      }
    }
    text += u'\n';
  }
  return text;
}

void Zfw_LogConnections::CopySelectedRows() { PutOnClipboard(SelectedRowsText()); }

bool Zfw_LogConnections::IsCommandEnabled(std::u16string_view command) {
  const ConLogItem* row = SelectedRow();
  // Exactly one of show_app and show_rule is enabled, depending on the path. No selection counts
  // as no path, and RunCommand then returns without acting.
  const bool hasPath = row != nullptr && !row->Text(kPathColumn).empty();
  if (command == u"show_app") {
    return hasPath;
  }
  if (command == u"show_rule") {
    return !hasPath;
  }
  return true;
}

void Zfw_LogConnections::RunCommand(std::u16string_view command) {
  // Handled before the single-row lookup because it works on the whole selection.
  if (command == u"copy_to_clipboard") {
    CopySelectedRows();
    return;
  }
  const ConLogItem* row = SelectedRow();
  if (row == nullptr) {
    return;
  }
  if (command == u"show_app") {
    // The application's id travels inside the command text, after the colon.
    ZmHtm_Command run(u"show_fw_app_rules:" + app_rules::GuidText(row->applicationId));
    run.Execute(GetParent() != nullptr ? GetParent()->GetSafeHwnd() : nullptr);
  } else if (command == u"show_rule") {
    ShowPacketRule(app_rules::GuidText(row->ruleId));
  } else if (command == u"trace" || command == u"ip_details") {
    ShowGeoIp(std::u16string(row->Text(kAddressColumn)), command == u"trace" ? 1 : 0);
  }
}

void Zfw_LogConnections::ShowPacketRule(const std::u16string& ruleGuid) {
  // The page sets frames only after the list has been created, so this must not run before then.
  ZmDlg_Settings dialog(frames, u"", u"", nullptr, nullptr);
  ZmHtm_Base::ParamMap arguments{{u"guid", ruleGuid}, {u"fullPath", u""}, {u"appName", u""}};
  dialog.DoModalPageWithArgs(u"IDR_HTM_DIALOG_FW_PACKET_RULES", arguments);
}

void Zfw_LogConnections::ShowGeoIp(const std::u16string& address, int mode) {
  ZfwDlg_GeoIP dialog(context_, address, mode);
  dialog.DoModalPage(u"IDR_HTM_DIALOG_GEO_IP");
}

void Zfw_LogConnections::OnRightClick(NMHDR*, LRESULT* result) {
  POINT point{};
  GetCursorPos(&point);
  if (CWnd* parent = GetParent()) {
    // Both arguments are pointers and the point lives on this stack frame, so the message has to
    // be sent, not posted.
    parent->SendMessage(kShowPopupMessage, reinterpret_cast<WPARAM>(kPopupId), reinterpret_cast<LPARAM>(&point));
  }
  *result = 0;
}

LRESULT Zfw_LogConnections::OnRunCommand(WPARAM command, LPARAM) {
  RunCommand(CommandOf(command));
  return 0;
}

LRESULT Zfw_LogConnections::OnQueryCommand(WPARAM command, LPARAM enabled) {
  // The answer is written through the sender's pointer, so the sender must wait for the message to
  // return; a null pointer skips the query.
  if (auto* answer = reinterpret_cast<bool*>(enabled)) {
    *answer = IsCommandEnabled(CommandOf(command));
  }
  return 0;
}

}  // namespace fw_log_connections
