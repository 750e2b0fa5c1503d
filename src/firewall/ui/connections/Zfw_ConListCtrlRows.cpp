// The connections list's rows: what the firewall's callbacks and the resolver's names do to them, their columns
// and their marks.

#include <algorithm>
#include <span>

#include <arpa/inet.h>

#include "app/base/texts/NetworkTexts.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/IpAddress.h"
#include "firewall/IpAddressToString.h"
#include "firewall/ui/connections/ConnectionTexts.h"
#include "firewall/ui/connections/ProcessNames.h"
#include "firewall/ui/connections/Zfw_ConListCtrl.h"
#include "htmlui/resources/UiResourceModules.h"
#include "shell/FileInfo.h"
#include "suite/base/Base.h"

namespace zfw_connection_list {
namespace {

constexpr DWORD kMarkDuration = 1000;
constexpr int kInboundIcon = 0;
constexpr int kOutboundIcon = 1;
constexpr int kProcessIcon = 2;
constexpr uint32_t kInbound = 1;
constexpr DWORD kNumberBufferSize = 20;

// Builds the key by which keyIndex_ finds a row. std::copy checks no destination length, so
// ZfwConnectionKey must be at least as long as connection.key.
ZfwConnectionKey KeyOf(const ZfwConnection& connection) {
  ZfwConnectionKey key{};
  std::copy(std::begin(connection.key), std::end(connection.key), key.begin());
  return key;
}

ip::addr AddressOf(const ZfwEndpoint& endpoint) {
  return CopyIpAddressFromSockaddr(
      std::span<const uint8_t, kSocketAddressSize>(reinterpret_cast<const uint8_t*>(&endpoint), kSocketAddressSize));
}

// The port is stored in network byte order: the bytes 01 BB give 443. An endpoint without a family
// yields 0.
uint16_t HostPort(const ZfwEndpoint& endpoint) { return endpoint.family != 0 ? ntohs(endpoint.port) : 0; }

// Zero gives an empty cell. Other values are passed on as two 32-bit halves: 5368709120 is
// 0x140000000, so the low half is 1073741824 and the high half 1.
std::u16string CounterText(int64_t value) {
  if (value == 0) {
    return {};
  }
  char16_t buffer[kNumberBufferSize] = {};
  const auto bits = static_cast<uint64_t>(value);
  basFormatNumber(static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32), buffer, kNumberBufferSize);
  return buffer;
}

std::u16string ProcessText(uint32_t processId) { return crt::FormatW(u"%d", processId); }

}  // namespace

// ---- The firewall's callbacks.

void Zfw_ConListCtrl::OnConnectionAdded(const ZfwConnection* connection) {
  if (connection == nullptr) {
    return;
  }
  // A key listed already is the same connection: updating its row keeps the index and the tree in step.
  if (FindConnection(*connection) != nullptr) {
    OnConnectionChanged(connection);
    return;
  }
  if (!detailsView_ && !IsShownInSimpleView(*connection)) {
    return;
  }
  const std::u16string path = ApplicationPathOf(firewall_, *connection);
  // The flat display hangs connections straight under the root. The tree needs the application and
  // process rows first, because each level is inserted under the handle of the one above.
  if (flatDisplay_) {
    AddConnectionRow(TVI_ROOT, *connection, path);
    return;
  }
  const HTREEITEM application = FindOrAddApplication(path);
  const HTREEITEM process = FindOrAddProcess(application, connection->processId);
  AddConnectionRow(process, *connection, path);
  ExpandUnlessCollapsed(application);
  ExpandUnlessCollapsed(process);
}

void Zfw_ConListCtrl::OnConnectionRemoved(const ZfwConnection* connection) {
  // The row is only marked here; ExpireMarks deletes it once kMarkDuration has passed. A
  // connection without a row, such as one the simple view left out, is ignored.
  if (const HTREEITEM item = connection != nullptr ? FindConnection(*connection) : nullptr) {
    MarkRemoved(item);
    Invalidate();
  }
}

void Zfw_ConListCtrl::OnConnectionChanged(const ZfwConnection* connection) {
  const HTREEITEM item = connection != nullptr ? FindConnection(*connection) : nullptr;
  Zfw_ConListItem* row = RowOf(item);
  if (row == nullptr) {
    return;
  }
  // A connection can change into one the simple view hides. Its row then leaves the way an ended
  // one does.
  if (!detailsView_ && !IsShownInSimpleView(*connection)) {
    MarkRemoved(item);
    Invalidate();
    return;
  }
  if ((row->flags & Zfw_ConListItem::kRemovalPending) != 0) {
    // Shown again before its grey mark ran out: the connection lives on, so its row stays.
    row->flags &= ~Zfw_ConListItem::kRemovalPending;
    // The mark has to go as a whole: a markTime of 0 makes a later MarkRemoved list the item
    // again, so it must not still be in marked_.
    row->markTime = 0;
    row->ownBackground = false;
    std::erase(marked_, item);
  }
  // Old and new values are compared before the record is overwritten below. Only a change in the
  // sorted column asks for a new sort; for columns 0 to 4 both counters are 0, so none is
  // requested.
  const int column = Header().sortColumn;
  if (flatDisplay_ && HasSortOrder() &&
      (CounterOfColumn(row->connection, column) != CounterOfColumn(*connection, column) ||
       (column == 5 && row->connection.state != connection->state))) {
    resort_ = true;
  }
  row->connection = *connection;
  FillChangingColumns(*row);
  Invalidate();
}

// ---- Rows.

HTREEITEM Zfw_ConListCtrl::FindOrAddApplication(const std::u16string& path) {
  int depth = 1;
  if (const HTREEITEM found = FindItemByText(path.c_str(), depth, TVI_ROOT)) {
    return found;
  }
  const std::u16string label = fullPath_ ? path : FileNameOfPath(path);
  auto* row = new Zfw_ConListItem(RowKind::Application, -1, nullptr, path);
  row->spansAllColumns = true;
  row->SetColumnText(0, label);
  SHFILEINFOW info{};
  // With SHGFI_USEFILEATTRIBUTES the shell picks the icon from the name and the given attributes
  // without opening the file, so a missing program still gets one. The image list belongs to the
  // system and must not be destroyed.
  row->imageList = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
      path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
  row->imageIndex = info.iIcon;
  return InsertItem(label.c_str(), 0, TVI_ROOT, TVI_SORT, row);
}

// Compares process ids as text among the application's direct children, so column 0 of a process
// row has to stay exactly what ProcessText produced; otherwise the same process would get a second
// row.
HTREEITEM Zfw_ConListCtrl::FindOrAddProcess(HTREEITEM application, uint32_t processId) {
  const std::u16string label = ProcessText(processId);
  for (HTREEITEM child = GetChildItem(application); child != nullptr; child = GetNextSiblingItem(child)) {
    const Zfw_ConListItem* row = RowOf(child);
    if (row != nullptr && label == row->GetText(0)) {
      return child;
    }
  }
  const Zfw_ConListItem* owner = RowOf(application);
  auto* row = new Zfw_ConListItem(RowKind::Process, kProcessIcon, nullptr, owner != nullptr ? owner->path : u"");
  row->spansAllColumns = true;
  row->SetColumnText(0, label);
  return InsertItem(label.c_str(), 0, application, TVI_LAST, row);
}

// Fills the columns before the insertion, then records the new handle in keyIndex_, through which
// later changes, removals and resolved names find the row.
void Zfw_ConListCtrl::AddConnectionRow(HTREEITEM parent, const ZfwConnection& connection, const std::u16string& path) {
  const std::u16string remote = IpAddressToString(AddressOf(connection.remote));
  const int port = HostPort(connection.remote);
  const std::u16string text = flatDisplay_ && !path.empty()
                                  ? crt::FormatW(u"%s - %s:%d", FileNameOfPath(path).c_str(), remote.c_str(), port)
                                  : crt::FormatW(u"%s: %d", remote.c_str(), port);
  auto* row = new Zfw_ConListItem(RowKind::Connection, connection.direction == kInbound ? kInboundIcon : kOutboundIcon,
                                  &connection, path);
  FillConnectionColumns(*row);
  const HTREEITEM item = InsertItem(text.c_str(), 0, parent, TVI_LAST, row);
  if (flatDisplay_ && HasSortOrder()) {
    resort_ = true;
  }
  if (item == nullptr) {
    return;
  }
  keyIndex_[KeyOf(connection)] = item;
  if (live_) {
    Mark(*row, kNewColor);
    marked_.push_back(item);
  }
}

void Zfw_ConListCtrl::ExpandUnlessCollapsed(HTREEITEM item) {
  const Zfw_ConListItem* row = RowOf(item);
  if (row != nullptr && (row->flags & ZmTreeListItem::kCollapsedByUser) == 0) {
    Expand(item, TVE_EXPAND);
  }
}

void Zfw_ConListCtrl::RemoveRow(HTREEITEM item) {
  const Zfw_ConListItem* row = RowOf(item);
  if (row != nullptr && row->kind == RowKind::Connection) {
    // The key is read while the row still exists, and dropped so that keyIndex_ does not keep the
    // handle of a deleted item.
    keyIndex_.erase(KeyOf(row->connection));
  }
  DeleteItem(item, !flatDisplay_);
}

HTREEITEM Zfw_ConListCtrl::FindConnection(const ZfwConnection& connection) const {
  const auto found = keyIndex_.find(KeyOf(connection));
  return found != keyIndex_.end() ? found->second : nullptr;
}

// Takes the handles afresh from the items now in the tree. Application and process rows are
// skipped, because their records are zero-filled and would all share one key.
void Zfw_ConListCtrl::RebuildKeyIndex() {
  keyIndex_.clear();
  std::vector<HTREEITEM> items;
  CollectItems(items, GetRootItem());
  for (const HTREEITEM item : items) {
    const Zfw_ConListItem* row = RowOf(item);
    if (row != nullptr && row->kind == RowKind::Connection) {
      keyIndex_[KeyOf(row->connection)] = item;
    }
  }
}

bool Zfw_ConListCtrl::HasSortOrder() const { return Header().sortDirection != -1; }

// ---- Columns.

void Zfw_ConListCtrl::FillConnectionColumns(Zfw_ConListItem& row) {
  const ZfwConnection& connection = row.connection;
  row.SetColumnText(0, RemoteColumnText(row));
  row.SetColumnText(3, AddressText(row, connection.local, true));
  const bool anyRemotePort = connection.remote.family == 0 || connection.remote.port == 0;
  row.SetColumnText(1, IsListeningState(connection.state) && anyRemotePort
                           ? u"*"
                           : PortText(connection.protocol, connection.remote, false));
  row.SetColumnText(2, ProtocolText(connection.protocol));
  row.SetColumnText(4, PortText(connection.protocol, connection.local, true));
  FillChangingColumns(row);
}

// The part of a row that OnConnectionChanged refreshes: the state and the counters. A state
// without a text id leaves its cell empty.
void Zfw_ConListCtrl::FillChangingColumns(Zfw_ConListItem& row) {
  const UINT state = StateTextId(row.connection.state);
  row.SetColumnText(5, state != 0 ? htmlui::LanguageString(state) : u"");
  for (int column = 6; column < kConnectionColumnCount; ++column) {
    row.SetColumnText(column, CounterText(CounterOfColumn(row.connection, column)));
  }
}

std::u16string Zfw_ConListCtrl::RemoteColumnText(Zfw_ConListItem& row) {
  if (detailsView_ && IsListeningState(row.connection.state)) {
    return WithApplication(row, u"*.*");
  }
  return WithApplication(row, AddressText(row, row.connection.remote, false));
}

// Flat rows have no application row above them, so the file name goes in front, as in "app.exe -
// *.*".
std::u16string Zfw_ConListCtrl::WithApplication(const Zfw_ConListItem& row, const std::u16string& text) const {
  return flatDisplay_ && !row.path.empty() ? crt::FormatW(u"%s - %s", FileNameOfPath(row.path).c_str(), text.c_str())
                                           : text;
}

// Returns without waiting for a name: either the cached one or the numeric address. A cache miss
// queues a request and sets flags that hold back further ones; ApplyName later replaces the cell's
// text.
std::u16string Zfw_ConListCtrl::AddressText(Zfw_ConListItem& row, const ZfwEndpoint& endpoint, bool local) {
  const ip::addr address = AddressOf(endpoint);
  if (resolveNames_ && resolver_ != nullptr) {
    const UINT outstanding = local ? Zfw_ConListItem::kLocalNameRequested | Zfw_ConListItem::kNameRequested
                                   : Zfw_ConListItem::kNameRequested;
    std::u16string name;
    if (resolver_->LookupCached(address, name)) {
      row.flags &= ~outstanding;
      return name;
    }
    if ((row.flags & outstanding) == 0) {
      // The side goes out as 0 for local and 1 for remote, which ApplyName reads back. The request
      // carries the key and not the row, because the row may be deleted before the answer comes.
      resolver_->Request(address, local ? 0 : 1, KeyOf(row.connection));
      row.flags |= outstanding;
    }
  }
  return IpAddressToString(address);
}

std::u16string Zfw_ConListCtrl::PortText(uint8_t protocol, const ZfwEndpoint& endpoint, bool local) const {
  std::u16string text;
  FormatPortName(protocol, text, local ? HostPort(endpoint) : ntohs(endpoint.port), resolveNames_);
  return text == u"0" ? u"" : text;
}

void Zfw_ConListCtrl::ApplyName(const Zfw_ResolveRequest& result) {
  const auto found = keyIndex_.find(result.connectionKey);
  Zfw_ConListItem* row = found != keyIndex_.end() ? RowOf(found->second) : nullptr;
  if (row == nullptr) {
    return;
  }
  if (result.endpoint == 1) {
    // The name is written only if the row still holds the address that was asked about, since
    // OnConnectionChanged may have replaced the record meanwhile.
    if (CompareIpAddress(AddressOf(row->connection.remote), result.address) == 0) {
      row->flags &= ~Zfw_ConListItem::kNameRequested;
      row->SetColumnText(0, WithApplication(*row, result.name));
    }
  } else if (CompareIpAddress(AddressOf(row->connection.local), result.address) == 0) {
    row->flags &= ~(Zfw_ConListItem::kLocalNameRequested | Zfw_ConListItem::kNameRequested);
    row->SetColumnText(3, result.name);
  }
  Invalidate();
}

// ---- Marks.

void Zfw_ConListCtrl::Mark(Zfw_ConListItem& row, COLORREF color) {
  row.markTime = GetTickCount();
  row.ownBackground = true;
  row.backgroundColor = color;
}

void Zfw_ConListCtrl::MarkRemoved(HTREEITEM item) {
  Zfw_ConListItem* row = RowOf(item);
  if (row == nullptr) {
    return;
  }
  // A time other than 0 means the item is in marked_ already, for instance as a new row; only its
  // colour and time change then.
  if (row->markTime == 0) {
    marked_.push_back(item);
  }
  row->flags |= Zfw_ConListItem::kRemovalPending;
  Mark(*row, kEndedColor);
}

// Ends the marks older than kMarkDuration and deletes those rows among them that await removal.
// The survivors are gathered in a second vector, so marked_ is not changed while it is being
// walked.
void Zfw_ConListCtrl::ExpireMarks() {
  const DWORD now = GetTickCount();
  bool expired = false;
  std::vector<HTREEITEM> kept;
  for (const HTREEITEM item : marked_) {
    Zfw_ConListItem* row = RowOf(item);
    if (row == nullptr) {
      continue;
    }
    // The unsigned difference survives the wrap of the tick counter: marked at 0xFFFFFF00 and now
    // at 0x200 gives 0x300, or 768 ms, which is still within the limit.
    if (row->markTime == 0 || now - row->markTime <= kMarkDuration) {
      kept.push_back(item);
      continue;
    }
    expired = true;
    row->markTime = 0;
    row->ownBackground = false;
    if ((row->flags & Zfw_ConListItem::kRemovalPending) != 0) {
      RemoveRow(item);
    }
  }
  marked_ = std::move(kept);
  if (expired) {
    Invalidate();
  }
}

}  // namespace zfw_connection_list
