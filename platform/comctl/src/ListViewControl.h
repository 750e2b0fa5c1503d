#pragma once

// The "SysListView32" class in report mode (see comctl/ListView.h). Columns live in the header child; the
// control keeps the rows. With LVS_OWNERDATA it keeps only each row's state and asks the parent for the
// rest, for the rows it shows.

#include <string>
#include <vector>

#include "comctl/ListView.h"
#include "win32/Win32.h"

namespace comctl {

class ListViewControl {
 public:
  ListViewControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  struct Row {
    std::vector<std::u16string> texts;  // by subitem
    bool textCallback = false;
    int image = 0;
    LPARAM data = 0;
    UINT state = 0;
  };

  DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
  bool OwnerData() const { return (Style() & LVS_OWNERDATA) != 0; }
  int Count() const { return static_cast<int>(rows_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  // Geometry.
  int HeaderHeight() const;
  RECT Client() const;
  int CountPerPage() const;
  int TotalWidth() const;
  int ColumnCount() const;
  RECT ColumnSpan(int column) const;  // in client coordinates
  bool ItemRect(int index, int part, RECT& rect) const;
  bool SubItemRect(int index, int column, RECT& rect) const;
  LVHITTESTINFO HitTest(POINT point) const;

  // Columns.
  int InsertColumn(int index, const LVCOLUMNW& column);
  bool GetColumn(int index, LVCOLUMNW& column) const;
  bool SetColumn(int index, const LVCOLUMNW& column);

  // Items.
  int InsertItem(const LVITEMW& item);
  bool DeleteItem(int index);
  void DeleteAll();
  bool GetItem(LVITEMW& item) const;
  bool SetItem(const LVITEMW& item);
  void StoreText(Row& row, int column, LPCWSTR text);
  int GetItemText(int index, LVITEMW& item) const;
  void AskParent(LVITEMW& item) const;
  void SetItemCount(int count);
  int NextItem(int start, UINT flags) const;
  bool Sort(PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex);

  // States.
  bool SetState(int index, UINT state, UINT mask);
  bool SetStateOfAll(UINT state, UINT mask);
  void SelectOnly(int index);
  void SelectRange(int from, int to);
  int Focused() const;

  // Scrolling.
  void ScrollTo(int top, int left);
  bool ScrollBy(int dx, int dy);
  void OnScroll(bool vertical, WPARAM request);
  void EnsureVisible(int index);
  void UpdateScrollBars();
  void PlaceHeader();

  // Input.
  void OnButtonDown(UINT message, WPARAM keys, POINT point);
  void OnKeyDown(WPARAM key);
  LRESULT Notify(UINT code, int index, UINT newState = 0, UINT oldState = 0, UINT changed = 0);
  LRESULT NotifyClick(UINT code, const LVHITTESTINFO& test);
  LRESULT OnHeaderNotify(const NMHDR& header);

  // Owner drawing and painting.
  void Measure();
  void Paint();
  void PaintRow(HDC dc, int index);

  HWND window_;
  HWND header_ = nullptr;
  std::vector<Row> rows_;
  DWORD extendedStyle_ = 0;
  HANDLE imageLists_[3] = {};
  HFONT font_ = nullptr;
  int rowHeight_ = kListRowHeight;
  int top_ = 0;
  int left_ = 0;
  int anchor_ = -1;
};

}  // namespace comctl
