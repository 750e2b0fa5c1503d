/*
 * These helpers put a list control into a real parent window and note what reaches it, so that
 * tests can check messages as well as results. The host's constructor creates the plain control
 * and subclasses it; from then on its messages pass through TestList::WindowProc, which records
 * and forwards them. Skinning is a separate step, so a test can look at the list before it. UI
 * values are kept in a map that SavedLayout and WordAt read back as bytes.
 */
#include "SkinListTesting.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "behaviors/controls/ListLayoutRecord.h"
#include "behaviors/controls/StandardListSkin.h"
#include "crt/Format.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/testing/MessagePump.h"

namespace skinlisttest {

// The bytes are copied, and a second save under the same name replaces the whole value, even when
// it is shorter.
int LayoutApp::SaveUiValue(LPCWSTR name, const void* data, DWORD size) {
  RecordingApp::SaveUiValue(name, data, size);
  const auto* bytes = static_cast<const uint8_t*>(data);
  values[name] = std::vector<uint8_t>(bytes, bytes + size);
  return ERROR_SUCCESS;
}

int LayoutApp::LoadUiValue(LPCWSTR name, void* buffer, DWORD size) {
  RecordingApp::LoadUiValue(name, buffer, size);
  const auto found = values.find(name);
  if (found == values.end()) {
    return ERROR_FILE_NOT_FOUND;
  }
  // The smaller size wins and the result is still success: 12 stored bytes fill the first 12 of a
  // 16-byte buffer and leave the last 4 as they were.
  std::memcpy(buffer, found->second.data(), std::min<size_t>(size, found->second.size()));
  return ERROR_SUCCESS;
}

bool TestList::SortItems(int column, bool ascending) {
  // The rows are not moved, so tests look at the recorded call and not at the list's order.
  sorts.emplace_back(column, ascending);
  return true;
}

// A message is noted before it is forwarded, so messages it gives rise to come later in the
// records.
LRESULT TestList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    scrolls.push_back("vscroll " + std::to_string(LOWORD(wParam)));
  } else if (message == WM_HSCROLL) {
    scrolls.push_back("hscroll " + std::to_string(LOWORD(wParam)));
  } else if (message == LVM_SCROLL) {
    // WPARAM is unsigned; without the cast a scroll of -10 would be recorded as a huge number.
    scrolls.push_back("scroll " + std::to_string(static_cast<int>(wParam)) + " " + std::to_string(lParam));
  } else if (message == WM_KEYDOWN) {
    keysDown.push_back(static_cast<UINT>(wParam));
  } else if (message == CSkinHeaderCtrl::kColumnsChangedMessage) {
    ++columnsChanged;
  } else if (message == WM_WINDOWPOSCHANGED) {
    const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (position->flags & SWP_NOMOVE) {
      remeasures.push_back(crt::FormatA("%d %d 0x%x", position->cx, position->cy, position->flags));
    }
  }
  return CSkinListCtrl::WindowProc(message, wParam, lParam);
}

LRESULT KeyParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    keysDown.push_back(static_cast<UINT>(wParam));
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

ProgramPrefix::ProgramPrefix() : EnginePrefix(ZM_ENGINE_MODULE) {
  // The base class has made the folder by now. copy_file throws if the source is missing or the
  // target exists, which fails the test at once.
  std::filesystem::copy_file(ZM_PROGRAM_MODULE, ProgramFolder() / "zemroui.exe");
}

SkinListHost::SkinListHost(DWORD language) {
  htmlui::SetUiLanguageId(language);
  parent.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
  // Registers the list view's window class, without which the next call would create nothing.
  InitCommonControls();
  const HWND window = CreateWindowExW(WS_EX_STATICEDGE, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT,
                                      kListLeft, kListTop, kListWidth, kListHeight, parent.m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
  list.SubclassWindow(window);
}

SkinListHost::~SkinListHost() {
  // The windows go while the application and prefix members still exist, and leftover messages are
  // dropped so that the next test does not get them.
  list.DestroyWindow();
  parent.DestroyWindow();
  win32::testing::DiscardPending();
  htmlui::SetUiLanguageId(1033);
}

void SkinListHost::Skin() {
  ApplyStandardListSkin(list);
  list.InitSkin();
}

void SkinListHost::AddColumns(const std::vector<int>& widths) {
  // Numbering starts at 0 on each call, so a second call would insert its columns ahead of the
  // earlier ones.
  for (size_t column = 0; column < widths.size(); ++column) {
    const std::u16string title = crt::FormatW(u"Column %d", static_cast<int>(column));
    list.InsertColumn(static_cast<int>(column), title.c_str(), LVCFMT_LEFT, widths[column]);
  }
}

void SkinListHost::AddRows(int count, int columns) {
  for (int row = 0; row < count; ++row) {
    const std::u16string text = crt::FormatW(u"row %d", row);
    const int item = list.InsertItem(list.GetItemCount(), text.c_str());
    // Column 0 got its text from InsertItem, so the cells start at 1: AddRows(3, 2) gives row 1
    // the texts "row 1" and "cell 1.1".
    for (int column = 1; column < columns; ++column) {
      const std::u16string cell = crt::FormatW(u"cell %d.%d", row, column);
      list.SetItemText(item, column, cell.c_str());
    }
  }
  list.UpdateScrollbars();
}

void SkinListHost::Paint() {
  list.Invalidate();
  list.UpdateWindow();
  // The header is a child window with its own update region, so it is painted separately.
  list.Header().UpdateWindow();
}

std::vector<uint8_t> SavedLayout(const LayoutApp& app, int controlId) {
  const auto found = app.values.find(ListLayoutRecord::KeyFor(controlId));
  return found != app.values.end() ? found->second : std::vector<uint8_t>{};
}

// Reads four bytes, lowest first: 2C 01 00 00 gives 44 + 256 = 300, and four FF bytes give -1. A
// record too short for the offset makes at() throw.
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t byte = 0; byte < 4; ++byte) {
    value |= static_cast<uint32_t>(bytes.at(offset + byte)) << (8 * byte);
  }
  return static_cast<int32_t>(value);
}

}  // namespace skinlisttest
