/*
 * Shows the chest's entries in a report list and runs the user's commands on them. table_ holds
 * the entries as last read; FillList sorts it and writes one row per entry, whose item data is the
 * entry's index in table_. After table_ gains, loses or reorders entries, FillList must therefore
 * run before rows are mapped back to entries. Menu messages, keys and commands given by name meet
 * in RunCommand, which checks the command's gate before acting. Writes made here are counted in
 * pendingOwnChanges_, so that their change notifications do not cause a reload while those of
 * others do.
 */
#include "chest/ui/CChestListView.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <new>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/runtime/CheckedFormat.h"
#include "chest/ChestClient.h"
#include "chest/ChestLocalMode.h"
#include "chest/service/ChestEntryHandlers.h"
#include "chest/service/ChestLocalOperations.h"
#include "chest/service/ChestRestoreTarget.h"
#include "chest/ui/ChestAuxiliaryHandOff.h"
#include "chest/ui/ChestBusyScope.h"
#include "chest/ui/ChestChangeSubscription.h"
#include "chest/ui/ChestEntryOrder.h"
#include "chest/ui/ChestRestoreConfirmation.h"
#include "chest/ui/ChestScanContext.h"
#include "chest/ui/ChestScanFolder.h"
#include "chest/ui/ChestShieldExclusions.h"
#include "chest/ui/ChestWindowMessages.h"
#include "chest/ui/CkdwChestFilePropertiesDlg.h"
#include "chest/ui/CkdwChestScanDlg.h"
#include "chest/ui/ElevatedAdmin.h"
#include "chest/ui/LabSubmissions.h"
#include "chest/ui/SelectionKeeper.h"
#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDC.h"
#include "mfc/CFileDialog.h"
#include "mfc/CWaitCursor.h"
#include "settings/SettingsPasswordGate.h"
#include "shell/BrowseForFolder.h"
#include "shell/ItemIdList.h"
#include "shell/ShellFolder.h"
#include "suite/common/DepFiles.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"
#include "win32/Input.h"
#include "win32/MessageQueue.h"
#include "win32/OsFacts.h"

namespace {

constexpr int kLogLevel = 7;
// The code with which chestNextFile reports the regular end of a list; ReadEntries logs any other
// code that ends its loop.
constexpr DWORD kNoMoreEntries = 18;
constexpr DWORD kValueLength = 32780;
constexpr DWORD kValueNameLength = 1000;
constexpr DWORD kFileNameBufferLength = 65536;
constexpr UINT kSelectionInfoString = 262;
constexpr UINT kDeleteQuestionString = 21115;
constexpr UINT kExclusionQuestionString = 61316;
constexpr UINT kScanResultCaptionString = 277;
constexpr UINT kNoVirusString = 237;
constexpr UINT kExtractFolderTitleString = 228;
constexpr int32_t kDefaultSendSizeKb = 16384;
constexpr int64_t kBytesPerSendSizeUnit = 1000;
constexpr DWORD kFirstVersionWithUserAccountControl = 6;
constexpr UINT kCategoryImagesBitmap = 209;
constexpr int kCategoryImageSize = 16;
// Pixels of this colour in the category bitmap are drawn transparent.
constexpr COLORREF kCategoryImagesMask = RGB(255, 0, 255);
constexpr WCHAR kPopupName[] = u"chest_popup";

// The header is a language string's number; the width is used when no width was saved for the
// column.
struct Column {
  UINT header;
  int width;
};
// A column's position here is its number everywhere else: in CellText, in the saved widths and in
// the sort order. Moving one means changing those too.
constexpr std::array<Column, 7> kColumns = {
    {{254, 170}, {255, 250}, {256, 180}, {198, 180}, {257, 180}, {199, 180}, {478, 100}}};
// What the skinned list and its header draw beside a text: the cell's insets of two spaces on each side, the
// first column's image and the header's wider insets at its ends.
constexpr int kCellInsetSpaces = 4;
constexpr int kHeaderInsets = 20;
// The 16-pixel image and a 4-pixel gap, 20 in all, added to the first column alone.
constexpr int kImageAllowance = kCategoryImageSize + 4;

int TextWidth(CDC& dc, const std::u16string& text) {
  return text.empty() ? 0 : dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
}

// The order every fill shows, shared by the chest windows of the process so that a header click outlives reloads.
int tableSortColumn = kChestNoSortColumn;
// Holds the opposite of the direction passed to Sort, where true means ascending.
bool tableSortDescending = false;

// A registered message gets its number at run time, so the message map refers to this variable
// instead of a constant.
const UINT chestActionMessage = ChestActionMessage();

// Both the rows and the width measurement take their text from here, so a fitted column matches
// what it shows. A number past the listed cases gives the submission time.
std::u16string CellText(const ChestEntryInfo& entry, int column) {
  switch (column) {
    case 0:
      return entry.OrigFileName;
    case 1:
      return entry.OrigFolder;
    case 2:
      return ChestTimeCell(entry.FileTime);
    case 3:
      return ChestTimeCell(entry.TransferTime);
    case 4:
      return entry.Virus;
    case 5:
      return entry.Comment;
    default:
      return ChestTimeCell(entry.SubmitTime);
  }
}

// The file's last-write time as a local calendar time, read back into seconds since 1970.
int32_t LocalWriteTime(const FILETIME& lastWrite) {
  // Yields 0 when either conversion fails, so a file with an unusable time can still be added.
  FILETIME local{};
  SYSTEMTIME fields{};
  if (!FileTimeToLocalFileTime(&lastWrite, &local) || !FileTimeToSystemTime(&local, &fields)) {
    return 0;
  }
  std::tm calendar{};
  // The calendar structure counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  calendar.tm_year = fields.wYear - 1900;
  calendar.tm_mon = fields.wMonth - 1;
  calendar.tm_mday = fields.wDay;
  calendar.tm_hour = fields.wHour;
  calendar.tm_min = fields.wMinute;
  calendar.tm_sec = fields.wSecond;
  // A negative value makes _mktime64 work out itself whether daylight saving time applied on that
  // date.
  calendar.tm_isdst = -1;
  return static_cast<int32_t>(_mktime64(&calendar));
}

// Turns the redirection of system folders off for its own lifetime and then hands back the state
// the first call returned, so nested uses restore correctly. Copying is forbidden because a copy
// would restore a second time.
class FileSystemRedirectionOff {
 public:
  FileSystemRedirectionOff() : previous_(dep_fsEnableWow64FsRedirection(FALSE)) {}
  ~FileSystemRedirectionOff() { dep_fsEnableWow64FsRedirection(previous_); }
  FileSystemRedirectionOff(const FileSystemRedirectionOff&) = delete;
  FileSystemRedirectionOff& operator=(const FileSystemRedirectionOff&) = delete;

 private:
  BOOL previous_;
};

// Fills in the file's size and times without opening the file. The search handle is closed at
// once, as one match is enough.
bool FindFile(const std::u16string& path, WIN32_FIND_DATAW& found) {
  const FileSystemRedirectionOff redirectionOff;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return false;
  }
  FindClose(search);
  return true;
}

// Without administrator rights under User Account Control a target may refuse the write; the suite's elevated
// auxiliary program then writes it.
bool UserAccountControlMayRefuse() {
  OSVERSIONINFOW version{};
  // GetVersionExW fails unless the structure's size is filled in beforehand.
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         version.dwMajorVersion >= kFirstVersionWithUserAccountControl && !IsElevatedAdmin();
}

// In local mode the call goes straight to the chest code and needs neither handle nor password;
// otherwise it goes to the service. AddEntry and the value writes below make the same choice.
DWORD DeleteEntries(HANDLE handle, LPCWSTR password, const std::vector<DWORD>& ids) {
  const auto count = static_cast<DWORD>(ids.size());
  return chestLocalMode ? s_DelFile(ids.data(), count) : chestDelFileRpc(handle, password, ids.data(), count);
}

DWORD AddEntry(HANDLE handle, LPCWSTR password, DWORD* id, LPCWSTR path,
               const std::array<ChestValuePair, kChestClientValueCount>& values) {
  return chestLocalMode ? chestAddFileLoc(id, path, values) : chestAddFileRpc(handle, password, id, path, values);
}

}  // namespace

// The reflected notifications are those the list sends to its parent, which passes them back, so
// the list handles its own clicks and keys.
BEGIN_MESSAGE_MAP(CChestListView, CSkinListCtrl)
ON_MESSAGE(CChestListView::kExecuteCommandMessage, ExecuteCommand)
ON_MESSAGE(CChestListView::kQueryCommandStateMessage, QueryCommandState)
ON_REGISTERED_MESSAGE(chestActionMessage, OnChestAction)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnListKeyDown)
END_MESSAGE_MAP()

CChestListView::CChestListView(ZmAppContext& context)
    : context_(context), subscription_(std::make_unique<ChestChangeSubscription>()) {}

// Defined here, where ChestChangeSubscription is a complete type, which deleting it through its
// unique_ptr requires.
CChestListView::~CChestListView() = default;

BOOL CChestListView::PreCreateWindow(CREATESTRUCTW& create) {
  // The columns and their header exist only in report style.
  create.style |= LVS_REPORT;
  return CSkinListCtrl::PreCreateWindow(create);
}

// Must run once the window exists and before the list is used: it adds the columns, looks up the
// main window that receives the status messages, and loads the entries. False means that loading
// or subscribing failed; after a failed load no subscription is tried.
bool CChestListView::InitList() {
  const std::vector<int>& savedWidths = Header().savedWidths;
  for (size_t column = 0; column < kColumns.size(); ++column) {
    // A saved width of 0 or less counts as not saved.
    const int width =
        column < savedWidths.size() && savedWidths[column] > 0 ? savedWidths[column] : kColumns[column].width;
    InsertColumn(static_cast<int>(column), htmlui::LanguageString(kColumns[column].header).c_str(), LVCFMT_LEFT, width);
  }
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (categoryImages_.Create(kCategoryImagesBitmap, kCategoryImageSize, 0, kCategoryImagesMask)) {
    SetImageList(&categoryImages_, LVSIL_SMALL);
  }
  affectedIds_.clear();
  mainWindow_ = context_.MainWindowHandle();
  const bool loaded = LoadEntries();
  FillList();
  FitColumnsToTexts(savedWidths);
  return loaded && subscription_->Subscribe(GetSafeHwnd());
}

// The fixed widths left most texts much room or cut them; fitted, the columns show every text whole in the least
// width, which lets the list show more columns at once.
void CChestListView::FitColumnsToTexts(const std::vector<int>& savedWidths) {
  CClientDC dc(this);
  // The cells are measured in the list's font and the headers in the header's title font further
  // down; the earlier font goes back before the device context is released.
  CFont* const previous = dc.SelectObject(GetFont());
  const int cellInsets = kCellInsetSpaces * TextWidth(dc, u" ");
  std::array<int, kColumns.size()> widths{};
  for (const ChestEntryInfo& entry : table_) {
    for (size_t column = 0; column < kColumns.size(); ++column) {
      // With blanks 4 pixels wide, a text of 100 pixels needs 100 + 4 * 4 = 116. In the first
      // column the image makes it 136, which wins over a header of 60 + 20 = 80.
      widths[column] = std::max(widths[column], TextWidth(dc, CellText(entry, static_cast<int>(column))) + cellInsets);
    }
  }
  widths[0] += kImageAllowance;
  dc.SelectObject(&Header().titleFont);
  for (size_t column = 0; column < kColumns.size(); ++column) {
    const int header = TextWidth(dc, htmlui::LanguageString(kColumns[column].header)) + kHeaderInsets;
    // A width the user saved stays as it is, even if it cuts texts.
    if (column >= savedWidths.size() || savedWidths[column] <= 0) {
      SetColumnWidth(static_cast<int>(column), std::max(widths[column], header));
    }
  }
  dc.SelectObject(previous);
}

int CChestListView::ColumnsWidth() {
  // Starts with the left and right borders, so the result is the outer width that shows the
  // columns without scrolling.
  int width = 2 * GetSystemMetrics(SM_CXBORDER);
  for (size_t column = 0; column < kColumns.size(); ++column) {
    width += GetColumnWidth(static_cast<int>(column));
  }
  return width;
}

// Replaces table_ from the chest. If the chest cannot be opened, table_ keeps its former entries
// and false is returned. The main window is told that loading has ended in either case, so it is
// not left waiting.
bool CChestListView::LoadEntries() {
  bool loaded = false;
  HANDLE handle = nullptr;
  if (chestGetHandle(ServerAddress(), &handle) == ERROR_SUCCESS) {
    const UniqueChestHandle ownedHandle(handle);
    ChestList* list = nullptr;
    if (chestOpenList(handle, &list) == ERROR_SUCCESS) {
      // Declared after the handle's owner and so destroyed first: the list is closed before the
      // handle it was opened with.
      const UniqueChestList ownedList(list);
      ReadEntries(list);
      loaded = true;
    }
  }
  SendWait(kChestWaitLoaded, 0);
  return loaded;
}

// An entry list that breaks off keeps what was read before it.
void CChestListView::ReadEntries(ChestList* list) {
  table_.clear();
  // Both buffers are allocated once and reused for each value, since a value may take up to 32780
  // characters.
  std::vector<char16_t> name(kValueNameLength);
  std::vector<char16_t> value(kValueLength);
  DWORD id = 0;
  DWORD code = ERROR_SUCCESS;
  while ((code = chestNextFile(list, &id)) == ERROR_SUCCESS) {
    ChestEntryInfo entry;
    entry.ChestId = id;
    kdwPosition cursor = nullptr;
    while (chestEnumElements(list, &cursor, name.data()) == ERROR_SUCCESS) {
      // A value that cannot be read is left out and the entry keeps its default for it.
      if (chestGetValue(list, name.data(), value.data(), kValueLength) == ERROR_SUCCESS) {
        StoreChestValue(entry, name.data(), value.data());
      }
    }
    table_.push_back(std::move(entry));
  }
  if (code != kNoMoreEntries) {
    logDebugA(kLogLevel, "The chest's entry list ended with error %lu", code);
  }
}

void CChestListView::FillList() {
  // Sorting comes first, so that an entry's index in table_ is also its row number when the rows
  // are written.
  OrderChestEntries(table_, tableSortColumn, tableSortDescending);
  // Rows and selection are about to go, so no command may act on the former row. A caller that
  // wants the selection back holds a SelectionKeeper across this call.
  currentRow_ = -1;
  DeleteAllItems();
  for (size_t index = 0; index < table_.size(); ++index) {
    InsertRow(static_cast<int>(index), table_[index]);
  }
  UpdateSelectionInfo(0);
}

void CChestListView::InsertRow(int row, const ChestEntryInfo& entry) {
  const std::u16string name = CellText(entry, 0);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  // The structure's text pointer is not const because it also serves for reading; InsertItem does
  // not write through it.
  item.pszText = const_cast<LPWSTR>(name.c_str());
  item.iImage = entry.Category;
  // Links the row to table_[row]. The value travels with the item when the control sorts, while
  // the row number does not.
  item.lParam = row;
  const int inserted = InsertItem(&item);
  for (int column = 1; column < static_cast<int>(kColumns.size()); ++column) {
    SetItemText(inserted, column, CellText(entry, column).c_str());
  }
}

bool CChestListView::SortItems(int column, bool ascending) { return Sort(column, ascending); }

// Reorders the control's rows but leaves table_ alone, so the indices kept as item data stay
// right. The order is also stored for the process, and the next FillList then sorts table_ itself
// by it.
bool CChestListView::Sort(int column, bool direction) {
  const SelectionKeeper selection(*this, SelectionKeeper::Mode::kAll);
  sortColumn_ = column;
  sortDirection_ = direction;
  tableSortColumn = column;
  tableSortDescending = !direction;
  CListCtrl::SortItems(&CChestListView::CompareItems, reinterpret_cast<DWORD_PTR>(this));
  Invalidate();
  UpdateWindow();
  selection.Restore(*this);
  return true;
}

// Called by the control with the item data of two rows, which are indices into table_. An index
// out of range compares as equal instead of reading past the table.
int CChestListView::CompareItems(LPARAM first, LPARAM second, LPARAM view) {
  const auto* self = reinterpret_cast<const CChestListView*>(view);
  const auto size = static_cast<LPARAM>(self->table_.size());
  if (first < 0 || second < 0 || first >= size || second >= size) {
    return 0;
  }
  // The entries are compared in ascending order and the sign is turned for descending, so both
  // directions share one comparison.
  const int order = CompareChestEntries(self->table_[static_cast<size_t>(first)],
                                        self->table_[static_cast<size_t>(second)], self->sortColumn_, true);
  return self->sortDirection_ ? order : -order;
}

void CChestListView::SelectAll() {
  for (int row = 0; row < GetItemCount(); ++row) {
    SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
}

void CChestListView::InvertSelection() {
  for (int row = 0; row < GetItemCount(); ++row) {
    // The last argument limits the change to the selection bit; focus and other states stay as
    // they were.
    SetItemState(row, GetItemState(row, LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
  }
}

BOOL CChestListView::PreTranslateMessage(MSG* message) {
  // Catches commands posted to this window, which pass through the message loop. Sent ones bypass
  // it and arrive in OnCommand.
  if (message->hwnd == GetSafeHwnd() && message->message == WM_COMMAND) {
    if (const auto command = FindChestCommand(static_cast<UINT>(LOWORD(message->wParam)))) {
      RunCommand(*command);
      return TRUE;
    }
  }
  if (message->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
    if (message->wParam == 'A') {
      SelectAll();
    } else if (message->wParam == 'I') {
      InvertSelection();
    }
    return TRUE;
  }
  return CSkinListCtrl::PreTranslateMessage(message);
}

BOOL CChestListView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (const auto command = FindChestCommand(static_cast<UINT>(LOWORD(wParam)))) {
    RunCommand(*command);
    return TRUE;
  }
  return CSkinListCtrl::OnCommand(wParam, lParam);
}

// The first parameter points to the command's name. The command is sent on as WM_COMMAND, so it
// takes the same way through OnCommand and its gate as a menu choice; an unknown name does
// nothing.
LRESULT CChestListView::ExecuteCommand(WPARAM name, LPARAM) {
  if (name == 0) {
    return 0;
  }
  if (const auto command = FindChestCommand(std::u16string_view(reinterpret_cast<LPCWSTR>(name)))) {
    SendMessage(WM_COMMAND, command->id, 0);
  }
  return 0;
}

// The header also sends this message number, without a name, when its columns change.
LRESULT CChestListView::QueryCommandState(WPARAM name, LPARAM state) {
  if (name == 0 || state == 0) {
    return 0;
  }
  const auto command = FindChestCommand(std::u16string_view(reinterpret_cast<LPCWSTR>(name)));
  // For an unknown command, or one without a rule, the caller's byte stays untouched, so the
  // caller's own default holds.
  if (command && command->rule != ChestCommandRule::kNone) {
    *reinterpret_cast<BYTE*>(state) = IsChestCommandEnabled(command->rule, SelectionState()) ? 1 : 0;
  }
  return 0;
}

// The one place where commands start, whichever way they came. A refused gate ends the command
// before anything is shown or changed.
void CChestListView::RunCommand(const ChestCommand& command) {
  if (!PassGate(command.gate)) {
    return;
  }
  switch (command.id) {
    case kChestPropertiesId:
      ShowProperties();
      break;
    case kChestDeleteId:
      DeleteSelected();
      break;
    case kChestScanId:
      ScanSelected();
      break;
    case kChestRestoreId:
      RestoreSelected(false);
      break;
    case kChestRestoreExId:
      RestoreSelected(true);
      break;
    case kChestAddId:
      AddFiles();
      break;
    case kChestExtractId:
      ExtractSelected();
      break;
    case kChestRefreshId:
      Refresh();
      break;
    case kChestMailId:
      SubmitSelected();
      break;
    default:
      // The log is kept by the chest service, and only this computer's chest is offered.
      break;
  }
}

bool CChestListView::PassGate(ChestCommandGate gate) const {
  if (gate == ChestCommandGate::kNone) {
    return true;
  }
  // Guest access is checked first, so a refused guest is never asked for the password. Gates other
  // than kNone end at the password check.
  if (gate == ChestCommandGate::kGuestThenPassword && !CheckGuestAccess(context_.Core(), context_.Util())) {
    return false;
  }
  return PassSettingsPassword(context_, kAreaChest);
}

ChestSelectionState CChestListView::SelectionState() const {
  return {.visible = IsWindowVisible() != FALSE, .selectedCount = selectedCount_, .current = EntryOfRow(currentRow_)};
}

// Goes through the item data because after a header click the row number no longer equals the
// index: row 0 may hold entry 2. Null stands for no such row. The pointer is good only until
// table_ next changes.
const ChestEntryInfo* CChestListView::EntryOfRow(int row) const {
  if (row < 0 || row >= GetItemCount()) {
    return nullptr;
  }
  const DWORD_PTR index = GetItemData(row);
  return index < table_.size() ? &table_[index] : nullptr;
}

LRESULT CChestListView::OnChestAction(WPARAM code, LPARAM) {
  if (code != kChestActionChanged) {
    return 1;
  }
  // While a scan runs, events are only counted; RunScanDialog reloads once afterwards if there
  // were any.
  if (scanning_) {
    ++eventsDuringScan_;
    return 1;
  }
  // Each own write has raised the count by one, and its event takes one off. After one deletion
  // the count goes from 1 to 0 and nothing is loaded; a further event takes it to -1, so it comes
  // from elsewhere and reloads. The count is then set back to 0.
  if (--pendingOwnChanges_ >= 0) {
    return 1;
  }
  const ChestBusyScope busy(mainWindow_, kChestBusyLoad);
  LoadEntries();
  FillList();
  pendingOwnChanges_ = 0;
  return 1;
}

void CChestListView::TakeSelectionFromList() {
  // The first selected row counts as the current one; without a selection it is -1, which the
  // commands on entries take as nothing to do.
  currentRow_ = GetNextItem(-1, LVNI_SELECTED);
  UpdateSelectionInfo(GetSelectedCount());
}

void CChestListView::UpdateSelectionInfo(UINT count) {
  selectedCount_ = count;
  const std::u16string text = FormatCheckedW(htmlui::LanguageString(kSelectionInfoString), GetItemCount(), count);
  // Passes a pointer to a local string, so SendWait must go on sending and not posting: the
  // receiver has finished with it on return.
  SendWait(kChestWaitStatus, reinterpret_cast<LPARAM>(text.c_str()));
}

void CChestListView::SendWait(WPARAM code, LPARAM value) const {
  if (mainWindow_ != nullptr) {
    SendMessageW(mainWindow_, ChestWaitMessage(), code, value);
  }
}

void CChestListView::OnRightClick(NMHDR*, LRESULT*) {
  POINT position{};
  GetCursorPos(&position);
  ShowPopup(position);
}

void CChestListView::OnDoubleClick(NMHDR*, LRESULT*) {
  // Taken afresh, so that a double click on empty space finds no row and opens nothing.
  TakeSelectionFromList();
  if (currentRow_ >= 0) {
    // The result is used without a check, here and in the key handler: these command numbers must
    // stay in the command table.
    RunCommand(*FindChestCommand(kChestPropertiesId));
  }
}

void CChestListView::OnItemChanged(NMHDR*, LRESULT*) { TakeSelectionFromList(); }

void CChestListView::OnListKeyDown(NMHDR* header, LRESULT*) {
  switch (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey) {
    case VK_DELETE:
      RunCommand(*FindChestCommand(kChestDeleteId));
      break;
    case VK_INSERT:
      RunCommand(*FindChestCommand(kChestAddId));
      break;
    case VK_RETURN:
      RunCommand(*FindChestCommand(kChestPropertiesId));
      break;
    case VK_APPS:
      ShowPopupAtFocusedRow();
      break;
    default:
      break;
  }
}

void CChestListView::ShowPopup(POINT screenPosition) {
  if (CWnd* parent = GetParent()) {
    // Sent, not posted, because the position lies on the caller's stack.
    parent->SendMessage(kShowPopupMessage, reinterpret_cast<WPARAM>(kPopupName),
                        reinterpret_cast<LPARAM>(&screenPosition));
  }
}

// Without a focused row the menu opens at the list's top-left corner.
void CChestListView::ShowPopupAtFocusedRow() {
  POINT position{};
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  RECT row{};
  if (focused >= 0 && GetItemRect(focused, &row, LVIR_BOUNDS)) {
    position = {row.left, row.top};
  }
  // The row's corner, or the zero point, is relative to the list, while the menu wants screen
  // coordinates.
  ClientToScreen(&position);
  ShowPopup(position);
}

void CChestListView::ShowProperties() {
  const ChestEntryInfo* entry = EntryOfRow(currentRow_);
  if (entry == nullptr) {
    return;
  }
  const SelectionKeeper selection(*this, SelectionKeeper::Mode::kAll);
  CkdwChestFilePropertiesDlg dialog(entry->ChestId, *entry, CWnd::FromHandle(mainWindow_));
  // The dialog runs its own message loop, in which a change event can refill table_. The entry
  // pointer is therefore not used after it, and the comment is stored by chest number.
  if (dialog.DoModal() == IDOK) {
    SaveComment(dialog.chestId, dialog.comment.GetString());
  }
  FillList();
  selection.Restore(*this);
}

// The comment is written on every confirmation, changed or not.
void CChestListView::SaveComment(DWORD chestId, const std::u16string& comment) {
  const auto entry = std::find_if(table_.begin(), table_.end(),
                                  [chestId](const ChestEntryInfo& candidate) { return candidate.ChestId == chestId; });
  HANDLE handle = nullptr;
  if (entry == table_.end() || chestGetHandle(ServerAddress(), &handle) != ERROR_SUCCESS) {
    return;
  }
  const UniqueChestHandle ownedHandle(handle);
  // Counted before the write, so that its event is already expected when it arrives; a failed
  // write takes the count back.
  ++pendingOwnChanges_;
  const DWORD result = chestLocalMode ? s_SetValue(nullptr, chestId, u"Comment", comment.c_str())
                                      : chestSetValueRpc(handle, Password(), chestId, u"Comment", comment.c_str());
  if (result != ERROR_SUCCESS) {
    --pendingOwnChanges_;
    return;
  }
  // The own event causes no reload, so the new comment has to be put into table_ here.
  entry->Comment = comment;
}

void CChestListView::DeleteSelected() {
  if (currentRow_ < 0) {
    return;
  }
  if (ZmHtmMessageBox(htmlui::LanguageString(kDeleteQuestionString).c_str(), MB_YESNO | MB_ICONQUESTION, 0, false,
                      GetSafeHwnd()) != IDYES) {
    return;
  }
  // Only the first selected row is remembered, as the selected entries themselves are about to
  // disappear.
  const SelectionKeeper selection(*this, SelectionKeeper::Mode::kFirstOnly);
  std::vector<DWORD> ids;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
    if (const ChestEntryInfo* entry = EntryOfRow(row)) {
      ids.push_back(entry->ChestId);
    }
  }
  if (!ids.empty()) {
    const ChestBusyScope busy(mainWindow_, kChestBusyDelete);
    HANDLE handle = nullptr;
    if (chestGetHandle(ServerAddress(), &handle) == ERROR_SUCCESS) {
      const UniqueChestHandle ownedHandle(handle);
      // The whole batch is one call and counts as one change, however many entries it deletes.
      ++pendingOwnChanges_;
      if (DeleteEntries(handle, Password(), ids) == ERROR_SUCCESS) {
        for (const DWORD id : ids) {
          const auto found = std::find_if(table_.begin(), table_.end(),
                                          [id](const ChestEntryInfo& entry) { return entry.ChestId == id; });
          if (found != table_.end()) {
            // Later entries move down by one, so the rows' item data no longer fit until FillList
            // below rewrites them. If the deletion fails, table_ stays as it is.
            table_.erase(found);
          }
        }
      } else {
        --pendingOwnChanges_;
      }
    }
  }
  FillList();
  selection.Restore(*this);
}

void CChestListView::AddFiles() {
  CFileDialog dialog(TRUE, nullptr, nullptr,
                     OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                         OFN_NOCHANGEDIR | OFN_DONTADDTORECENT,
                     u"All Files (*.*)|*.*||", this);
  // Many selected files share this buffer, and GetNextPathName reads the paths from it after the
  // dialog has closed.
  std::vector<WCHAR> names(kFileNameBufferLength);
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kFileNameBufferLength;
  if (dialog.DoModal() != IDOK) {
    return;
  }
  affectedIds_.clear();
  HANDLE handle = nullptr;
  if (chestGetHandle(ServerAddress(), &handle) == ERROR_SUCCESS) {
    const UniqueChestHandle ownedHandle(handle);
    const ChestBusyScope busy(mainWindow_, kChestBusyAdd);
    for (POSITION position = dialog.GetStartPosition(); position != nullptr;) {
      const std::u16string path = dialog.GetNextPathName(position).GetString();
      if (!path.empty()) {
        AddFile(handle, path);
      }
    }
  }
  FillList();
}

// Adds one file to the chest and, on success, to table_, without touching the rows: the caller
// runs FillList once after the last file.
DWORD CChestListView::AddFile(HANDLE handle, const std::u16string& path) {
  WIN32_FIND_DATAW found{};
  if (!FindFile(path, found)) {
    return ERROR_FILE_NOT_FOUND;
  }
  ChestEntryInfo entry;
  entry.FileTime = LocalWriteTime(found.ftLastWriteTime);
  entry.TransferTime = static_cast<int32_t>(_time64(nullptr));
  entry.FileSize = found.nFileSizeLow;
  // "C:\Docs\a.txt" becomes the folder "C:\Docs" and the name "a.txt"; a path without a backslash
  // is all name.
  const size_t slash = path.rfind(u'\\');
  entry.OrigFolder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
  entry.OrigFileName = slash == std::u16string::npos ? path : path.substr(slash + 1);
  entry.Virus.clear();
  entry.Category = kChestCategoryUser;
  const std::u16string fileTime = crt::FormatW(u"%d", entry.FileTime);
  const std::u16string transferTime = crt::FormatW(u"%d", entry.TransferTime);
  const std::u16string fileSize = crt::FormatW(u"%u", entry.FileSize);
  // The pairs hold bare pointers into the strings above and into entry, so those must stay
  // unchanged until AddEntry has returned.
  const std::array<ChestValuePair, kChestClientValueCount> values = {{{u"FileTime", fileTime.c_str()},
                                                                      {u"OrigFileName", entry.OrigFileName.c_str()},
                                                                      {u"OrigFolder", entry.OrigFolder.c_str()},
                                                                      {u"Comment", u""},
                                                                      {u"Category", u"User"},
                                                                      {u"TransferTime", transferTime.c_str()},
                                                                      {u"FileSize", fileSize.c_str()}}};
  ++pendingOwnChanges_;
  DWORD id = 0;
  const DWORD result = AddEntry(handle, Password(), &id, path.c_str(), values);
  if (result != ERROR_SUCCESS) {
    --pendingOwnChanges_;
    return result;
  }
  affectedIds_.push_back(id);
  // The chest assigns the number during the call, so the entry can enter table_ only now.
  entry.ChestId = id;
  table_.push_back(std::move(entry));
  return ERROR_SUCCESS;
}

void CChestListView::Refresh() {
  const ChestBusyScope busy(mainWindow_, kChestBusyLoad);
  affectedIds_.clear();
  LoadEntries();
  FillList();
}

// Copies the selected entries into a scan folder, scans the copies in a dialog and then shows the
// findings. affectedIds_ links the steps: RestoreEntries notes which copies succeeded, and
// ScanResultText lists just those.
void CChestListView::ScanSelected() {
  if (currentRow_ < 0) {
    return;
  }
  const ChestBusyScope busy(mainWindow_, kChestBusyScan);
  const SelectionKeeper selection(*this, SelectionKeeper::Mode::kAll);
  affectedIds_.clear();
  std::optional<ChestScanFolder> folder = ChestScanFolder::Make();
  if (!folder) {
    selection.Restore(*this);
    return;
  }
  RestoreEntries(&folder->Path(), true);
  RunScanDialog(MakeScanContext(folder->Path()));
  const std::u16string text = ScanResultText();
  // The text is complete, so the scan folder is given up before the message box waits for the
  // user.
  folder.reset();
  FillList();
  MessageBox(text.c_str(), htmlui::LanguageString(kScanResultCaptionString).c_str(), MB_ICONINFORMATION);
  selection.Restore(*this);
}

std::shared_ptr<ChestScanContext> CChestListView::MakeScanContext(const std::u16string& folder) const {
  auto context = std::make_shared<ChestScanContext>();
  context->folder = folder;
  for (const ChestEntryInfo& entry : table_) {
    // The path comes from the same function that RestoreTarget uses in scan mode, so each copy is
    // found under its entry's path. Entries that were not selected are listed too.
    context->entries.push_back({entry.ChestId, ChestScanCopyTarget(folder, entry)});
  }
  // The server address and password go along, so the scan need not reach back into the view for
  // them.
  context->serverAddress = serverAddress_;
  context->password = password_;
  return context;
}

// The chest-changed events of the scan's own writes and of anything else wait until the worker has ended; then
// one reload covers them all.
void CChestListView::RunScanDialog(const std::shared_ptr<ChestScanContext>& context) {
  scanning_ = true;
  eventsDuringScan_ = 0;
  {
    CkdwChestScanDlg dialog(context, mainWindow_, [this](const ChestScanResult& result) { TakeScannedVirus(result); });
    dialog.DoModal();
  }
  scanning_ = false;
  // The reload brings table_ up to date with the chest, so no own change is outstanding. Without
  // any event the count stays, and late events of the scan's writes are still taken as own.
  if (eventsDuringScan_ > 0) {
    LoadEntries();
    pendingOwnChanges_ = 0;
  }
}

void CChestListView::TakeScannedVirus(const ChestScanResult& result) {
  const auto entry = std::find_if(table_.begin(), table_.end(), [&result](const ChestEntryInfo& candidate) {
    return candidate.ChestId == result.chestId;
  });
  // Counts the write of this result to the chest, even if its entry is no longer in table_.
  ++pendingOwnChanges_;
  if (entry != table_.end()) {
    // The scan's marker for a harmless file is replaced by a text in the user's language.
    entry->Virus = result.virus == u"novirus" ? htmlui::LanguageString(kNoVirusString) : result.virus;
  }
}

std::u16string CChestListView::ScanResultText() const {
  std::u16string text;
  for (const DWORD id : affectedIds_) {
    const auto entry = std::find_if(table_.begin(), table_.end(),
                                    [id](const ChestEntryInfo& candidate) { return candidate.ChestId == id; });
    if (entry != table_.end()) {
      text += entry->OrigFileName + u"   " + entry->Virus + u"\n";
    }
  }
  return text;
}

// Lists the selection in row order. The pointers lead into table_, so they hold only until it
// changes.
std::vector<const ChestEntryInfo*> CChestListView::SelectedEntries() const {
  std::vector<const ChestEntryInfo*> entries;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
    if (const ChestEntryInfo* entry = EntryOfRow(row)) {
      entries.push_back(entry);
    }
  }
  return entries;
}

void CChestListView::RestoreSelected(bool withExclusions) {
  if (currentRow_ < 0) {
    return;
  }
  const SelectionKeeper selection(*this, SelectionKeeper::Mode::kAll);
  {
    const ChestBusyScope busy(mainWindow_, kChestBusyRestore);
    // Answering no leaves out the exclusions only; the files are restored either way. The
    // exclusions are added before the files are written.
    if (withExclusions && ZmHtmMessageBox(htmlui::LanguageString(kExclusionQuestionString).c_str(),
                                          MB_YESNO | MB_ICONQUESTION, 0, false, GetSafeHwnd()) == IDYES) {
      std::vector<std::u16string> paths;
      for (const ChestEntryInfo* entry : SelectedEntries()) {
        paths.push_back(ChestEntryFullPath(*entry));
      }
      AddChestExclusions(paths);
    }
    affectedIds_.clear();
    // Without a folder, entries go back to where they came from.
    RestoreEntries(nullptr, false);
    FillList();
  }
  selection.Restore(*this);
}

void CChestListView::ExtractSelected() {
  if (currentRow_ < 0) {
    return;
  }
  const SelectionKeeper selection(*this, SelectionKeeper::Mode::kAll);
  affectedIds_.clear();
  const std::u16string title = htmlui::LanguageString(kExtractFolderTitleString);
  // The folder dialog writes the chosen name here and expects room for MAX_PATH characters.
  std::array<WCHAR, MAX_PATH> displayName{};
  BROWSEINFOW request{};
  request.pszDisplayName = displayName.data();
  request.lpszTitle = title.c_str();
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&request);
  if (chosen == nullptr) {
    return;
  }
  std::array<WCHAR, MAX_PATH> folder{};
  if (SHGetPathFromIDListW(chosen, folder.data())) {
    const ChestBusyScope busy(mainWindow_, kChestBusyExtract);
    const std::u16string target = folder.data();
    RestoreEntries(&target, false);
    FillList();
  }
  // The dialog's result belongs to the caller and is freed whether or not it named a real path.
  ILFree(chosen);
  selection.Restore(*this);
}

// Writes the selected entries to disk for three callers: to their original folders when folder is
// null, to a chosen folder, or, in scan mode, to the scan folder. The numbers of written entries
// are appended to affectedIds_, which the caller clears beforehand. If the chest cannot be
// reached, nothing is written.
void CChestListView::RestoreEntries(const std::u16string* folder, bool scanMode) {
  const bool auxiliaryMayBeNeeded = UserAccountControlMayRefuse();
  HANDLE handle = nullptr;
  if (chestGetHandle(ServerAddress(), &handle) != ERROR_SUCCESS) {
    return;
  }
  ChestAuxiliaryHandOff auxiliary;
  {
    const UniqueChestHandle ownedHandle(handle);
    ChestRestoreConfirmation confirmation(this);
    for (const ChestEntryInfo* entry : SelectedEntries()) {
      const std::optional<std::u16string> target = RestoreTarget(*entry, folder, scanMode);
      // Scan copies are written without asking; otherwise a target the user declines is skipped
      // and the next entry follows.
      if (!target || (!scanMode && !confirmation.MayWrite(*target))) {
        continue;
      }
      const DWORD result = chestLocalMode ? chestGetFileLoc(entry->ChestId, target->c_str())
                                          : GetFileFromChestRpc(handle, entry->ChestId, target->c_str());
      // Refused access is handed on only where user account rights may be the cause. Other
      // failures just leave the entry out of affectedIds_.
      if (result == ERROR_ACCESS_DENIED && auxiliaryMayBeNeeded) {
        auxiliary.Add(entry->ChestId, *target);
      } else if (result == ERROR_SUCCESS) {
        affectedIds_.push_back(entry->ChestId);
      }
    }
  }
  // Handed-off files count as restored only once the auxiliary program has written them.
  const std::vector<DWORD> restored = auxiliary.Run();
  affectedIds_.insert(affectedIds_.end(), restored.begin(), restored.end());
}

// The entry's values come from outside the program: only a target the shared check accepts is written.
std::optional<std::u16string> CChestListView::RestoreTarget(const ChestEntryInfo& entry, const std::u16string* folder,
                                                            bool scanMode) const {
  // An entry not marked for restoring cannot return to its original folder, but it can still be
  // extracted or scanned, as those callers name a folder.
  if (folder == nullptr && entry.Restore == 0) {
    return std::nullopt;
  }
  if (scanMode) {
    return ChestScanCopyTarget(*folder, entry);
  }
  std::optional<std::u16string> target =
      chestRestoreTarget(folder != nullptr ? *folder : entry.OrigFolder, entry.OrigFileName);
  if (!target) {
    logDebugA(kLogLevel, "Chest entry %lu is not restored: \"%s\" in \"%s\" is no file name in an absolute folder",
              entry.ChestId, crt::Utf16ToUtf8(entry.OrigFileName), crt::Utf16ToUtf8(entry.OrigFolder));
  }
  return target;
}

// The selection is put back after the reload, which would otherwise clear it.
void CChestListView::SubmitSelected() {
  // Stays empty without a selection; the list is then only reloaded.
  std::optional<SelectionKeeper> selection;
  if (currentRow_ >= 0) {
    selection.emplace(*this, SelectionKeeper::Mode::kAll);
    const CWaitCursor wait;
    HANDLE handle = nullptr;
    if (chestGetHandle(ServerAddress(), &handle) == ERROR_SUCCESS) {
      const UniqueChestHandle ownedHandle(handle);
      SubmitEntries(handle);
    }
  }
  Refresh();
  if (selection) {
    selection->Restore(*this);
  }
}

// The size limit is exclusive; System entries stay in the chest. The entry's SubmitTime is written back even when
// the user cancelled, which keeps the time of an earlier submission.
void CChestListView::SubmitEntries(HANDLE handle) {
  // With the default setting the limit is 16384 * 1000 = 16,384,000 bytes, and a file of exactly
  // that size is not sent. The product is formed in 64 bits, so a large setting does not overflow.
  // A negative setting counts as 0, which no file size is below.
  const int64_t limit =
      int64_t{std::max(0, kdw::settings::ReturnProperty(0, u"Communication", u"MaximumSendSize", kDefaultSendSizeKb))} *
      kBytesPerSendSizeUnit;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
    const DWORD_PTR index = GetItemData(row);
    if (index >= table_.size()) {
      continue;
    }
    // Taken from table_ directly because EntryOfRow gives read-only access, while sending may set
    // the submission time.
    ChestEntryInfo& entry = table_[index];
    // The order matters: category and size are tested before the report is sent, and the time is
    // looked at only afterwards. A time of 0 means there is nothing to record.
    if (entry.Category == kChestCategorySystem || entry.FileSize >= limit ||
        !SendChestEntryReport(entry, handle, false) || entry.SubmitTime == 0) {
      continue;
    }
    const std::u16string time = crt::FormatW(u"%ld", entry.SubmitTime);
    ++pendingOwnChanges_;
    const DWORD result = chestLocalMode
                             ? s_SetValue(nullptr, entry.ChestId, u"SubmitTime", time.c_str())
                             : chestSetValueRpc(handle, Password(), entry.ChestId, u"SubmitTime", time.c_str());
    if (result != ERROR_SUCCESS) {
      --pendingOwnChanges_;
    }
  }
}

// An empty address is passed on as null. The pointer leads into the member string and holds until
// that string changes; the same goes for Password.
LPCWSTR CChestListView::ServerAddress() const { return serverAddress_.empty() ? nullptr : serverAddress_.c_str(); }

LPCWSTR CChestListView::Password() const { return password_.empty() ? nullptr : password_.c_str(); }
