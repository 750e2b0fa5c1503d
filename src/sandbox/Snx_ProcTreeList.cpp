/*
 * Polls the engine for the sandboxed processes and shows them as a tree. A timer calls Refresh,
 * where ReadProcesses compares a new reading with processes_; only a difference makes it delete
 * all rows and insert the roots and their descendants again. No row outlives a rebuild, so the
 * selection and the collapsed state are carried across by process id text. The end button is a
 * child window laid beside the selected row: selection, size and column events move it, and its
 * click comes back through OnCmdMsg.
 */
#include "sandbox/Snx_ProcTreeList.h"

#include <algorithm>
#include <array>
#include <span>

#include "behaviors/controls/ScreenScaling.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/AfxResources.h"
#include "mfc/CDC.h"
#include "sandbox/Snx_ProcTreeListItem.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"
#include "shell/FileInfo.h"
#include "utilities/UiFont.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace snx_process_list {
namespace {

constexpr int kItemHeight = 24;
constexpr UINT kHeaderLeft = 183;
constexpr UINT kHeaderBackground = 182;
constexpr UINT kHeaderRight = 181;
constexpr UINT kHeaderSeparator = 180;
constexpr WORD kListIcon = 207;
constexpr int kListIconSize = 12;
// Path, process id, window title.
constexpr std::array<UINT, 3> kTitles = {4076, 4075, 4074};
constexpr int kPathWidth = 290;
constexpr int kTitleWidth = 150;
constexpr int kProcessIdPadding = 4;
// Measured as the room for an id of six digits.
constexpr char16_t kWidestProcessId[] = u"888888";
constexpr int kProcessIdColumn = 1;

std::u16string ProcessIdTextOf(uint32_t processId) { return crt::FormatW(u"%u", processId); }

// The screen's resolution; the list's button is sized for it.
int ScaledToTheScreen(int size) {
  const HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) {
    // Without a screen context the size is used unscaled.
    return size;
  }
  const int scaled = ScaledToScreen(size, CDC::FromHandle(screen));
  ::ReleaseDC(nullptr, screen);
  return scaled;
}

}  // namespace

BEGIN_MESSAGE_MAP(Snx_ProcTreeList, ZmTreeList)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_SIZE()
END_MESSAGE_MAP()

Snx_ProcTreeList::Snx_ProcTreeList(ZmAppContext& context) : context_(context) {
  headerHeight = kItemHeight;
  LoadBitmaps(kHeaderLeft, kHeaderBackground, kHeaderRight, kHeaderSeparator);
}

Snx_ProcTreeList::~Snx_ProcTreeList() {
  // Windows drops a window's timers along with the window, so only one that still exists needs
  // this.
  if (m_hWnd != nullptr && refreshTimer_ != 0) {
    KillTimer(kRefreshTimer);
  }
  ReleaseIcons();
}

// ---- Columns.

void Snx_ProcTreeList::InitColumns() {
  columnTitles.clear();
  for (const UINT id : kTitles) {
    columnTitles.push_back(htmlui::LanguageString(id));
  }
}

int Snx_ProcTreeList::GetColumnTitleWidth(int column, CDC* dc) {
  switch (column) {
    case 0:
      return kPathWidth;
    case 1:
      // The wider of the padded title and six digits: a title of 30 gives 34, and digits of 42
      // then win. InitColumns must have run before, since columnTitles[1] is read unchecked.
      return std::max(GetMultilineTextExtent(columnTitles[1], dc).cx + kProcessIdPadding,
                      GetMultilineTextExtent(kWidestProcessId, dc).cx);
    case 2:
      return kTitleWidth;
    default:
      return 0;
  }
}

void Snx_ProcTreeList::LoadIcons() {
  // Releasing first lets the icons be loaded again without leaking the old ones.
  ReleaseIcons();
  // Loaded without sharing, so this list owns the icon and ReleaseIcons must destroy it. A failed
  // load still takes its place in the list, as null.
  icons.push_back(static_cast<HICON>(
      LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kListIcon), IMAGE_ICON, kListIconSize, kListIconSize, 0)));
}

void Snx_ProcTreeList::ReleaseIcons() {
  for (const HICON icon : icons) {
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
  icons.clear();
}

void Snx_ProcTreeList::InsertHeaderColumns(CDC* dc) {
  ZmTreeList::InsertHeaderColumns(dc);
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetFont() != nullptr ? GetFont()->m_hObject : nullptr), TRUE);
  endButton_ = std::make_unique<SnxListButton>();
  // Created without size and without WS_VISIBLE; it stays unseen until PlaceEndButton gives it a
  // row.
  endButton_->Create(endButton_->Caption().c_str(), WS_CHILD | WS_TABSTOP, CRect(0, 0, 0, 0), this, kEndButtonId);
}

// ---- Messages.

int Snx_ProcTreeList::OnCreate(LPCREATESTRUCT create) {
  if (ZmTreeList::OnCreate(create) == -1) {
    return -1;
  }
  refreshTimer_ = SetTimer(kRefreshTimer, kRefreshInterval);
  return 0;
}

// The timer stops while the list refreshes, so refreshes never overlap.
void Snx_ProcTreeList::OnTimer(UINT_PTR id) {
  if (id != kRefreshTimer) {
    Default();
    return;
  }
  KillTimer(kRefreshTimer);
  Refresh();
  // The wait starts only when the work is done, so refreshes begin 500 milliseconds plus the
  // length of one refresh apart.
  refreshTimer_ = SetTimer(kRefreshTimer, kRefreshInterval);
}

void Snx_ProcTreeList::OnSize(UINT type, int width, int height) {
  if (const HTREEITEM selected = GetSelectedItem()) {
    PlaceEndButton(selected);
  }
  ZmTreeList::OnSize(type, width, height);
}

BOOL Snx_ProcTreeList::OnCmdMsg(UINT id, int code) {
  const HTREEITEM selected = GetSelectedItem();
  // Code 0 is a button's click notification.
  if (endButton_ != nullptr && id == kEndButtonId && code == 0 && selected != nullptr) {
    // The id is read back from the selected row's own text, and 0 counts as no process. The row is
    // not removed here: it goes when a later refresh finds the engine's list changed.
    const int32_t processId = crt::LeadingInt32(ProcessIdText(selected));
    IZemroCore* core = context_.Core();
    if (processId != 0 && core != nullptr) {
      core->TerminateSandboxedProcess(processId);
    }
    HideEndButton();
  }
  return ZmTreeList::OnCmdMsg(id, code);
}

// ---- Reading the engine's list.

Snx_ProcTreeList::ReadResult Snx_ProcTreeList::ReadProcesses() {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    // Any status but success makes Refresh leave the rows as they are.
    return {ERROR_PROC_NOT_FOUND, false};
  }
  HANDLE config = nullptr;
  if (const DWORD status = core->OpenSandboxConfig(&config); status != ERROR_SUCCESS) {
    return {status, false};
  }
  // An unchanged reading leaves its titles behind, so they are cleared before each walk and not
  // only after a change.
  windowTitles_.clear();
  EnumWindows(&CollectWindowTitles, reinterpret_cast<LPARAM>(this));
  BYTE* buffer = nullptr;
  DWORD size = 0;
  core->GetSandboxedProcesses(config, &buffer, &size);
  // A null buffer counts as an empty list, which then differs from a list that had processes.
  const std::vector<sandbox::ProcessEntry> entries =
      buffer != nullptr ? sandbox::ReadProcessEntries(std::span<const BYTE>(buffer, size))
                        : std::vector<sandbox::ProcessEntry>{};
  std::vector<std::unique_ptr<SandboxProcessRecord>> read;
  bool changed = entries.size() != processes_.size();
  for (const sandbox::ProcessEntry& entry : entries) {
    auto record = std::make_unique<SandboxProcessRecord>(
        SandboxProcessRecord{entry.processId, entry.parentProcessId, entry.text, TitleOf(entry.processId)});
    const size_t index = read.size();
    // Records are compared place by place, so the same processes in another order count as a
    // change, as does a new window title alone. The index is tested before the old record is read,
    // because the new list may be longer.
    changed = changed || index >= processes_.size() || *processes_[index] != *record;
    read.push_back(std::move(record));
  }
  if (buffer != nullptr) {
    // The buffer came from the engine and goes back to it; the records hold strings of their own.
    core->FreeBuffer(buffer);
  }
  const DWORD status = core->CloseSandboxConfig(config);
  if (changed) {
    processes_ = std::move(read);
    windowTitles_.clear();
  }
  return {status, changed};
}

BOOL Snx_ProcTreeList::CollectWindowTitles(HWND window, LPARAM list) {
  // EnumWindows takes a plain function, so the list travels as the call's parameter.
  return reinterpret_cast<Snx_ProcTreeList*>(list)->CollectWindowTitle(window) ? TRUE : FALSE;
}

// False ends the walk.
bool Snx_ProcTreeList::CollectWindowTitle(HWND window) {
  // Passes over this list itself and all windows that are children, owned, tool windows or hidden,
  // which leaves the main windows a user would know a program by.
  if (window == m_hWnd || ::GetParent(window) != nullptr || ::GetWindow(window, GW_OWNER) != nullptr ||
      (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0 || !::IsWindowVisible(window)) {
    return true;
  }
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) {
    return true;
  }
  // One more for the terminator: a title of 5 characters gets a buffer of 6, and the resize below
  // cuts it back to the 5 that were read.
  std::u16string title(static_cast<size_t>(length) + 1, u'\0');
  const int read = GetWindowTextW(window, title.data(), length + 1);
  if (read <= 0) {
    return false;
  }
  title.resize(static_cast<size_t>(read));
  windowTitles_.emplace_back(std::move(title), window);
  return true;
}

std::u16string Snx_ProcTreeList::TitleOf(uint32_t processId) const {
  // The first match wins, so a process with several windows shows the one that EnumWindows
  // reported earliest.
  for (const auto& [title, window] : windowTitles_) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) {
      return title;
    }
  }
  return {};
}

// ---- Building the tree.

void Snx_ProcTreeList::Refresh() {
  const auto [status, changed] = ReadProcesses();
  if (status != ERROR_SUCCESS || !changed) {
    return;
  }
  HTREEITEM keep = GetSelectedItem();
  // The item handle dies with the rows below, so the id text is what finds the process again. From
  // then on keep only tells whether there is something to select.
  std::u16string keepText = keep != nullptr ? ProcessIdText(keep) : std::u16string();
  // While this is set PlaceEndButton returns at once, so events from the dying and growing tree
  // cannot move the button.
  updating = true;
  SetRedraw(FALSE);
  DeleteAllItems();
  std::set<uint32_t> inserted;
  for (const auto& record : processes_) {
    // Only processes whose parent is not listed become roots. With 100 (parent 40), 200 (parent
    // 100) and 300 (parent 200), 40 is not listed, so 100 is the root and InsertChildren adds the
    // other two. The parent is tested first because a child entered in the set here would be
    // skipped later by InsertChildren.
    if (IsParentListed(*record) || !inserted.insert(record->processId).second) {
      continue;
    }
    const HTREEITEM item = InsertProcess(*record, TVI_ROOT);
    InsertChildren(record->processId, item, inserted);
    // With nothing selected before, the first root takes the selection.
    if (keep == nullptr) {
      keep = item;
      keepText = ProcessIdTextOf(record->processId);
    }
    // Comes after the children are in, because a tree item without children cannot be expanded.
    ExpandUnlessCollapsed(item);
  }
  // Cleared before SelectItem, so that a selection change can place the button again.
  updating = false;
  SetRedraw(TRUE);
  Invalidate();
  if (keep != nullptr && !keepText.empty()) {
    // A process that has ended is not found, and nothing is selected in its stead.
    if (const HTREEITEM found = FindItemByPid(keepText, nullptr)) {
      SelectItem(found);
    }
  }
}

bool Snx_ProcTreeList::IsParentListed(const SandboxProcessRecord& record) const {
  return std::any_of(processes_.begin(), processes_.end(),
                     [&](const auto& other) { return other->processId == record.parentProcessId; });
}

void Snx_ProcTreeList::InsertChildren(uint32_t parentId, HTREEITEM parent, std::set<uint32_t>& inserted) {
  for (const auto& record : processes_) {
    // The id enters the set before the descent, which is what ends a loop. If 5 is listed with
    // parent 1 and again with parent 5, the first becomes a root and the second is refused here.
    // Testing the parent first keeps other families' ids out of the set.
    if (record->parentProcessId != parentId || !inserted.insert(record->processId).second) {
      continue;
    }
    const HTREEITEM item = InsertProcess(*record, parent);
    InsertChildren(record->processId, item, inserted);
    ExpandUnlessCollapsed(item);
  }
}

HTREEITEM Snx_ProcTreeList::InsertProcess(const SandboxProcessRecord& record, HTREEITEM parent) {
  auto* row = new Snx_ProcTreeListItem(record.path, ProcessIdTextOf(record.processId), record.title);
  SHFILEINFOW info{};
  // The icon is chosen from the path alone, so the file need not exist. The image list returned
  // belongs to the system and must not be destroyed; if the call fails, the zeroed info gives
  // index 0.
  row->imageList = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
      record.path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON));
  row->imageIndex = info.iIcon;
  return InsertItem(record.path.c_str(), 0, parent, TVI_SORT, row);
}

void Snx_ProcTreeList::ExpandUnlessCollapsed(HTREEITEM item) {
  const auto* row = dynamic_cast<const ZmTreeListItem*>(GetRow(item));
  // Adds an unseen id as not collapsed but leaves an existing entry alone, so a true set by
  // OnItemToggled outlives the rebuild although the row object is new.
  const auto [entry, added] = collapsedPids_.try_emplace(ProcessIdText(item), false);
  if (!entry->second && row != nullptr && (row->flags & ZmTreeListItem::kCollapsedByUser) == 0) {
    Expand(item, TVE_EXPAND);
  }
}

std::u16string Snx_ProcTreeList::ProcessIdText(HTREEITEM item) const {
  const CTLItem* row = item != nullptr ? GetRow(item) : nullptr;
  const LPCTSTR text = row != nullptr ? row->GetText(kProcessIdColumn) : nullptr;
  // A missing item, row or text gives an empty string; Refresh takes that as no selection to
  // restore.
  return text != nullptr ? text : u"";
}

HTREEITEM Snx_ProcTreeList::FindItemByPid(const std::u16string& text, HTREEITEM parent) const {
  // TVI_ROOT is a marker and not a real item, so like null it starts from the first root row.
  const HTREEITEM first = parent == nullptr || parent == TVI_ROOT ? GetRootItem() : GetChildItem(parent);
  for (HTREEITEM child = first; child != nullptr; child = GetNextSiblingItem(child)) {
    if (crt::EqualsIgnoreAsciiCase(ProcessIdText(child), text)) {
      return child;
    }
    if (const HTREEITEM found = FindItemByPid(text, child)) {
      return found;
    }
  }
  return nullptr;
}

// ---- Rows and the button.

BOOL Snx_ProcTreeList::DeleteAllItems() {
  // The button is a window of its own and would stay on screen after its row is gone.
  HideEndButton();
  return ZmTreeList::DeleteAllItems();
}

void Snx_ProcTreeList::OnSelChanged(HTREEITEM item) { PlaceEndButton(item); }

void Snx_ProcTreeList::OnColumnsResized() { PlaceEndButton(nullptr); }

void Snx_ProcTreeList::OnItemToggled(HTREEITEM item) {
  const std::u16string processId = ProcessIdText(item);
  // The state read here is taken as the result of the toggle. An expanded row needs no entry,
  // since ExpandUnlessCollapsed opens ids it does not know.
  if ((GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0) {
    collapsedPids_.erase(processId);
  } else {
    collapsedPids_[processId] = true;
  }
  Invalidate();
  // Invalidating the list does not repaint its child windows, so the button is asked separately.
  if (endButton_ != nullptr && endButton_->m_hWnd != nullptr) {
    endButton_->Invalidate();
  }
  MarkCollapsed(item);
}

void Snx_ProcTreeList::PlaceEndButton(HTREEITEM item) {
  if (updating) {
    return;
  }
  // Null stands for the selected row, which is how a column resize puts the button back in line.
  const HTREEITEM row = item != nullptr ? item : GetSelectedItem();
  if (row == nullptr) {
    HideEndButton();
    return;
  }
  CRect rect;
  GetItemRect(row, &rect, FALSE);
  if (processes_.empty()) {
    HideEndButton();
    return;
  }
  // There is no button until InsertHeaderColumns has made it, though selection and size events may
  // come earlier.
  if (endButton_ == nullptr || endButton_->m_hWnd == nullptr) {
    return;
  }
  // Starts where the columns end and takes the row's top and height: with columns 500 wide and a
  // row from 48 to 72, it stands at 500, 48 and is 24 high.
  endButton_->SetWindowPos(nullptr, Header().totalWidth, rect.top, ScaledToTheScreen(SnxListButton::kWidth),
                           rect.Height(), SWP_SHOWWINDOW);
  endButton_->EnableWindow(TRUE);
}

void Snx_ProcTreeList::HideEndButton() {
  if (endButton_ != nullptr && endButton_->m_hWnd != nullptr) {
    endButton_->ShowWindow(SW_HIDE);
  }
}

}  // namespace snx_process_list
