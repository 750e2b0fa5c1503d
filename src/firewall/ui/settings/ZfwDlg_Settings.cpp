/*
 * Runs the firewall settings dialog around a working list of networks. The list is loaded once
 * when the page completes, drawn whenever the networks sub-page loads, and updated from the table
 * when the user leaves that sub-page or presses OK. Rows and items are tied together by index, so
 * items are marked deleted and never erased. The constructor opens a bracket of firewall changes;
 * OK stores the networks first, then lets the frame save its own settings, and commits only if
 * that closed the dialog.
 */
#include "firewall/ui/settings/ZfwDlg_Settings.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/frame/FrameHost.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ZfwRecords.h"
#include "firewall/NetworkProfileRows.h"
#include "firewall/ProfileRecords.h"
#include "hlengine/EventTypes.h"
#include "htmlui/ZmAppContext.h"
#include "settings/ConfirmInRemoteSession.h"

namespace {

using htmlayout::dom::element;

// The index a row's id "row<index>" names; none for any other id.
std::optional<size_t> RowIndex(const element& row) {
  const char16_t* id = row.is_valid() ? row.get_attribute("id") : nullptr;
  const std::u16string_view text = id != nullptr ? id : u"";
  constexpr std::u16string_view kPrefix = u"row";
  // At most nine digits may follow the prefix, so the value is at most 999999999 and from_chars
  // below cannot overflow. "row12" gives 12; "row" and "row1x" give nothing.
  if (!text.starts_with(kPrefix) || text.size() == kPrefix.size() || text.size() > kPrefix.size() + 9) {
    return std::nullopt;
  }
  std::string digits;
  for (const char16_t c : text.substr(kPrefix.size())) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
    digits += static_cast<char>(c);
  }
  size_t index = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), index);
  return index;
}

}  // namespace

ZfwDlg_Settings::ZfwDlg_Settings(FrameHost* host) : ZfwDlg_Settings(host, nullptr, nullptr, nullptr) {}

ZfwDlg_Settings::ZfwDlg_Settings(FrameHost* host, LPCWSTR page, LPCWSTR contextType, LPCWSTR id)
    : ZmDlg_Settings(host, page, nullptr, contextType, id) {
  // The shorter constructor delegates to this one, so the change bracket is opened once whichever
  // constructor is used.
  if (IZemroFirewall* firewall = Firewall()) {
    firewall->BeginChanges();
  }
}

INT_PTR ZfwDlg_Settings::DoModal() { return DoModalPage(kFirewallSettingsPage); }

IZemroFirewall* ZfwDlg_Settings::Firewall() const {
  FrameHost* host = Host();
  return host != nullptr ? host->Context().Firewall() : nullptr;
}

bool ZfwDlg_Settings::ShowsNetworks() const {
  const element entry = GetElementW(u"taskbaritem_profiles");
  return entry.is_valid() && entry.get_attribute("cur") != nullptr;
}

element ZfwDlg_Settings::RowsContainer() const {
  const element contents = GetElementW(u"contents");
  const element list = contents.is_valid() ? contents.find_first("#thelist") : element();
  return list.is_valid() ? list.child(0) : element();
}

LRESULT ZfwDlg_Settings::OnDocumentComplete(UINT uid) {
  const LRESULT result = ZmDlg_Settings::OnDocumentComplete(uid);
  IZemroFirewall* firewall = Firewall();
  // Loads only into an empty list, so a later completion neither adds the networks twice nor
  // overwrites edits.
  if (firewall != nullptr && items.empty()) {
    LoadNetworks(*firewall);
  }
  return result;
}

void ZfwDlg_Settings::LoadNetworks(IZemroFirewall& firewall) {
  const ProfileRecords profiles(firewall);
  if (!profiles.Read()) {
    return;
  }
  currentIndex = profiles.Current();
  for (DWORD i = 0; i < profiles.Count(); ++i) {
    items.push_back(std::make_unique<ZfwNetworkItem>(ZfwNetworkItem::FromRecord(profiles.Record(i))));
  }
}

DWORD ZfwDlg_Settings::OnContentLoaded(UINT uid) {
  const DWORD result = Zm5_Frame::OnContentLoaded(uid);
  const element document = element::element_by_uid(GetHwnd(), uid);
  // Fills the table only for a document placed directly in the contents element while the networks
  // entry is the current one; other sub-pages and nested documents are passed over.
  if (result == 0 && document.is_valid() && document.parent() == GetElementW(u"contents") && ShowsNetworks()) {
    FillTable();
  }
  return result;
}

void ZfwDlg_Settings::FillTable() {
  element container = RowsContainer();
  const element rowTemplate = container.is_valid() ? container.find_first("tr[template]") : element();
  if (!rowTemplate.is_valid()) {
    return;
  }
  // The row gets the item's index, not its position in the table: with the second of three
  // networks deleted, the rows are numbered 0 and 2, and both still find their items.
  for (size_t i = 0; i < items.size(); ++i) {
    const ZfwNetworkItem& item = *items[i];
    if (!item.deleted) {
      element row = AppendNetworkRow(container, rowTemplate, i, static_cast<int>(i) == currentIndex);
      ShowNetworkRow(row, {item.name, item.modeWord}, item.macText);
    }
  }
  container.update(true);
}

BOOL ZfwDlg_Settings::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) {
  // Acts while the click is sinking, before the frame below handles it, so that ReadBack still
  // finds the rows of the sub-page being left. The frame receives the event in either case.
  if ((params.cmd & ~HANDLED) == (BUTTON_CLICK | SINKING) && ShowsNetworks()) {
    const htmlayout::dom::element target(params.heTarget);
    const char16_t* name = target.is_valid() ? target.get_attribute("name") : nullptr;
    if (name != nullptr && std::u16string_view(name) == u"delete") {
      DeleteNetwork(target);
    } else if (target.is_valid() && target.test(u".task_bar .sub")) {
      ReadBack();
    }
  }
  return ZmHtm_Frame::handle_event(element, params);
}

ZfwNetworkItem* ZfwDlg_Settings::ItemOfRow(const element& row) const {
  const std::optional<size_t> index = RowIndex(row);
  // Null stands for a foreign id, an index past the list or a deleted network; callers take it to
  // mean that the row has no network to work on.
  return index && *index < items.size() && !items[*index]->deleted ? items[*index].get() : nullptr;
}

// The row goes with its network, so what is left in the table is what OK reads back.
void ZfwDlg_Settings::DeleteNetwork(const element& button) {
  element row = button.find_nearest_parent("tr");
  ZfwNetworkItem* item = ItemOfRow(row);
  if (item == nullptr) {
    return;
  }
  item->deleted = true;
  // Taken before the row is destroyed, since the container is reached through the row.
  element container = row.parent();
  row.destroy();
  if (container.is_valid()) {
    container.update(true);
  }
}

void ZfwDlg_Settings::ReadBack() {
  const element container = RowsContainer();
  for (UINT i = 0; container.is_valid() && i < container.children_count(); ++i) {
    const element row = container.child(i);
    if (ZfwNetworkItem* item = ItemOfRow(row)) {
      NetworkRowChoice choice = ReadNetworkRow(row);
      item->name = std::move(choice.name);
      item->modeWord = std::move(choice.profileWord);
    }
  }
}

void ZfwDlg_Settings::OnOK() {
  IZemroFirewall* firewall = Firewall();
  if (firewall == nullptr) {
    ZmHtm_Frame::OnOK();
    return;
  }
  // The rows can be read only while the sub-page is current. Edits from an earlier visit are
  // already in the items, read back when the user left it.
  if (ShowsNetworks()) {
    ReadBack();
  }
  StoreNetworks(*firewall);
  ZmHtm_Frame::OnOK();
  if (!HasClosed()) {
    return;
  }
  firewall->CommitChanges();
  Host()->Context().BroadcastNotification(AppEvent::kFirewallChanged, 0);
}

void ZfwDlg_Settings::StoreNetworks(IZemroFirewall& firewall) {
  std::vector<ZfwNetworkProfile> kept;
  kept.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    ZfwNetworkItem& item = *items[i];
    // Must come before the record is copied or its mode is used, because edits live beside the
    // record until then.
    item.ApplyEdits();
    if (!item.deleted) {
      kept.push_back(item.profile);
    }
    // Compares with the index in items, not in kept. If the first of three networks is deleted and
    // the current index is 2, it still matches here, although that record lands at position 1 of
    // kept.
    if (static_cast<int>(i) == currentIndex) {
      ApplyCurrentMode(firewall, item.profile.profile);
    }
  }
  // The records go over as raw bytes, but the second argument counts records, not bytes.
  firewall.SetProfiles(reinterpret_cast<const BYTE*>(kept.data()), static_cast<DWORD>(kept.size()));
}

// The public mode could cut a remote user off: in a remote session it is set only when confirmed, and it is set on
// every OK, so a refusal is asked again the next time.
void ZfwDlg_Settings::ApplyCurrentMode(IZemroFirewall& firewall, int32_t profile) {
  if (profile == static_cast<int32_t>(zfw::kModeAirport) && !ConfirmInRemoteSession(GetSafeHwnd())) {
    publicModeDeclined = true;
    return;
  }
  firewall.SetMode(static_cast<DWORD>(profile));
}

// The frame's OK ends the dialog only when its page was valid and every setting was saved.
bool ZfwDlg_Settings::HasClosed() const { return IsModal() ? !ContinueModal() : !IsWindowVisible(); }
