/*
 * Builds the table of sites from the library's list, keeps the OK button in step with the current
 * row and turns the chosen row back into an index into the list. FillRow writes a site's condition
 * into the row and its cells as attributes, and UpdateOkButton, OnOK and ExplainRefusal decide
 * from those attributes, not from the list. The timer started in OnDocumentComplete leads to
 * Refresh, which removes the site rows, has FillSitesTable append new ones and then updates the
 * button. Rows must be appended in list order with none left out, because OnOK gets the site from
 * the row's position alone.
 */
#include "tools/remoteassistance/ZmDlg_ZrcSites.h"

#include <array>
#include <string>
#include <vector>

#include "crt/CaseFold.h"
#include "crt/Format.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/settings/Settings.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kSitesDialogFlags = kDialogFrameless | kDialogSizable | kDialogRegionToo;
// Where the table's children reach the site rows: its heading row and the row template come first.
constexpr int kRowsBeforeSites = 2;
constexpr size_t kCellsPerRow = 5;
constexpr UINT kBehaviorRouteMessage = 0x464;
constexpr UINT kGrayRefusal = 8130;
constexpr UINT kOfflineRefusal = 7618;
constexpr UINT kRedRefusal = 8129;

bool SameWithoutCase(std::u16string_view first, std::u16string_view second) {
  return crt::EqualsIgnoreAsciiCase(first, second);
}

bool AttributeIs(const element& item, const char* name, std::u16string_view value) {
  const char16_t* actual = item.get_attribute(name);
  return actual != nullptr && SameWithoutCase(actual, value);
}

std::u16string AccountUid() {
  std::array<char16_t, kZrcSiteTextUnits> uid{};
  if (kdw::settings::GetProperty(settings_keys::kAccountUid, uid.data(), static_cast<DWORD>(uid.size())) !=
      ERROR_SUCCESS) {
    // A failed read gives an empty uid, whatever the call left in the buffer.
    uid[0] = u'\0';
  }
  return uid.data();
}

// Names, types and identifiers are the library's texts: they go into the cells as text, never as markup.
void FillRow(element& row, const ZrcSiteRecord& site, const std::u16string& accountUid) {
  const std::u16string identifier = ZrcSiteText(site.identifier);
  const std::u16string type = ZrcSiteText(site.type);
  // Two kinds of row are hidden: those of another type than the Windows computer type, and the one
  // whose identifier is the account's own uid. Both comparisons ignore ASCII case.
  if (!SameWithoutCase(type, kZrcWindowsComputerType) || SameWithoutCase(identifier, accountUid)) {
    row.set_attribute("hidden", u"");
  }
  row.child(0).set_text(ZrcSiteText(site.name).c_str());
  row.child(1).set_text(type.c_str());
  row.child(2).set_text(identifier.c_str());
  element online = row.child(3);
  const bool isOnline = site.online == 1;
  online.set_attribute("online", isOnline ? u"Y" : u"N");
  online.set_attribute("titleid", isOnline ? u"green_tooltip" : u"red_tooltip");
  element status = row.child(4);
  // A state other than ready gives gray whatever the flag says; a ready site is green with a
  // non-zero flag and red with 0. The row is enabled only when green and online, so a ready site
  // with flag 1 and online 0 has a green status cell in a disabled row.
  const char16_t* colour = site.state != kZrcSiteStateReady ? u"gray" : site.flag != 0 ? u"green" : u"red";
  status.set_attribute("titleid", (std::u16string(colour) + u"_tooltip").c_str());
  status.set_attribute("status", colour);
  const bool enabled = std::u16string_view(colour) == u"green" && isOnline;
  row.set_attribute("status", enabled ? u"enabled" : u"disabled");
}

}  // namespace

ZmDlg_ZrcSites::ZmDlg_ZrcSites(RemoteAssistanceHost& host, ZraUpdateWksItemsTableForCurrentSession refresh,
                               const ZrcSitesList* sitesList)
    : ZmHtm_Dialog(kSitesDialogFlags, nullptr), sites(sitesList), host_(host), refresh_(refresh) {}

LRESULT ZmDlg_ZrcSites::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kZrcSitesRefreshTimer) {
    Refresh();
    return 0;
  }
  // The message is only observed here: it still goes on to the base class, unlike the refresh
  // timer's.
  if (message == kBehaviorRouteMessage) {
    UpdateOkButton();
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

BOOL ZmDlg_ZrcSites::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) {
  // The comparison is with the whole value, so only the sinking phase of the double click counts
  // and the same click does not call OnOK again while bubbling.
  if (params.cmd == (TABLE_ROW_DBL_CLICK | SINKING)) {
    OnOK();
  }
  return ZmHtm_Dialog::handle_event(element, params);
}

LRESULT ZmDlg_ZrcSites::OnDocumentComplete(UINT uid) {
  const LRESULT result = ZmHtm_Dialog::OnDocumentComplete(uid);
  UpdateOkButton();
  FillSitesTable(-1);
  ::SetTimer(m_hWnd, kZrcSitesRefreshTimer, kZrcSitesRefreshMilliseconds, nullptr);
  return result;
}

element ZmDlg_ZrcSites::SitesTable() const {
  const element list = GetElementW(u"sites");
  return list.is_valid() ? list.find_first(u"table") : element();
}

element ZmDlg_ZrcSites::CurrentRow() const {
  const element table = SitesTable();
  return table.is_valid() ? table.find_first(u"tr:current") : element();
}

// Only appends, so rows of an earlier list must be removed first, as Refresh does; otherwise sites
// would appear twice and positions would no longer give their indexes.
void ZmDlg_ZrcSites::FillSitesTable(int selectAgain) {
  element list = GetElementW(u"sites");
  element table = SitesTable();
  const element rowTemplate = table.is_valid() ? table.find_first(u"TR[template]") : element();
  const std::u16string accountUid = AccountUid();
  if (sites == nullptr || !rowTemplate.is_valid()) {
    return;
  }
  list.set_attribute("size", crt::FormatW(u"%u", sites->count).c_str());
  for (uint32_t index = 0; index < sites->count; ++index) {
    element row = rowTemplate.clone();
    row.remove_attribute("hidden");
    row.remove_attribute("template");
    // Each row can be named, by a screen reader's user or a driven run, by the site's index.
    row.set_attribute("id", crt::FormatW(u"site_%u", index).c_str());
    // A row with fewer than five cells is left unfilled but still appended, so the rows after it
    // keep their positions.
    if (row.children_count() >= kCellsPerRow) {
      FillRow(row, sites->records[index], accountUid);
    }
    table.append(row);
  }
  // The list may have become shorter. With five sites the table has 7 children and the last row is
  // 6; if four sites remain there are 6 children, so position 6 is out of range and no row is
  // selected.
  if (selectAgain != -1 && static_cast<UINT>(selectAgain) < table.children_count()) {
    table.child(static_cast<UINT>(selectAgain)).set_state(STATE_CURRENT | STATE_CHECKED);
  }
  list.update(true);
}

void ZmDlg_ZrcSites::UpdateOkButton() {
  const element row = CurrentRow();
  element ok = GetElementW(u"ok");
  if (!ok.is_valid()) {
    return;
  }
  const bool refused = !row.is_valid() || AttributeIs(row, "status", u"disabled") || AttributeIs(row, "online", u"N");
  if (refused) {
    // The arguments are the state bits to set and those to clear; false leaves the redrawing to
    // the update below.
    ok.set_state(STATE_DISABLED, 0, false);
  } else {
    ok.set_state(0, STATE_DISABLED, false);
  }
  ok.update();
}

void ZmDlg_ZrcSites::OnOK() {
  const element row = CurrentRow();
  // A double click arrives here without passing the OK button, so the row's status is checked
  // again.
  if (row.is_valid() && AttributeIs(row, "status", u"disabled")) {
    ExplainRefusal(row);
    return;
  }
  if (row.is_valid()) {
    // The heading and the template take positions 0 and 1, so a current row at position 4 gives
    // site 2. Without a current row `selection` keeps its earlier value, kNoSiteSelected at first.
    selection = static_cast<uint32_t>(static_cast<int>(row.index()) - kRowsBeforeSites);
  }
  ZmHtm_Dialog::OnOK();
}

// The selectors look at the cells inside the row, where FillRow put the colour and the online
// mark. The first match wins, so the order of kReasons sets the priority: a site both gray and
// offline gets only the gray text.
void ZmDlg_ZrcSites::ExplainRefusal(const element& row) {
  struct Reason {
    const char16_t* selector;
    UINT text;
  };
  static constexpr std::array<Reason, 3> kReasons{
      {{u"[status=\"gray\"]", kGrayRefusal}, {u"[online=\"N\"]", kOfflineRefusal}, {u"[status=\"red\"]", kRedRefusal}}};
  for (const Reason& reason : kReasons) {
    if (row.find_first(reason.selector).is_valid()) {
      host_.ShowMessage(htmlui::LanguageString(reason.text), MB_OK, m_hWnd);
      return;
    }
  }
}

// The rows are made again from the new list; the row position the user had stays current.
void ZmDlg_ZrcSites::Refresh() {
  if (refresh_ != nullptr) {
    // A null result is allowed: the old rows are still removed below and FillSitesTable then adds
    // none. Without the entry the same list is shown again.
    sites = refresh_();
  }
  const element current = CurrentRow();
  // The position has to be taken before the rows are destroyed, as the current row goes with them.
  const int remembered = current.is_valid() ? static_cast<int>(current.index()) : -1;
  const element list = GetElementW(u"sites");
  if (list.is_valid()) {
    const std::vector<element> rows = list.find_all(u"tr");
    // Starting at 1 spares the heading row, and the "template" attribute spares the row that
    // FillSitesTable clones; the clones have lost that attribute.
    for (size_t index = 1; index < rows.size(); ++index) {
      element row = rows[index];
      if (row.get_attribute("template") == nullptr) {
        row.destroy();
      }
    }
  }
  FillSitesTable(remembered);
  // The site now at the remembered position may have another status, so the button is set again
  // after the filling.
  UpdateOkButton();
}
