#pragma once

// What the tree-list tests share: a row that stands in for the firewall and sandbox rows, a list that
// records its hooks, and a host window with the list, its header and the program's bitmaps.

#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "behaviors/controls/CSkinTreeListCtrl.h"
#include "machine/TemporaryPrefix.h"
#include "mfc/CDC.h"

namespace treelisttest {

// Texts per column (a column past them has no text; the first text is the key), icon, weight, colours;
// counts its destruction and notes what the list was doing at that moment.
class TestRow : public CTLItem {
 public:
  struct Watch {
    int destroyed = 0;
    std::vector<bool> waitCursorShown;
    std::vector<int> redrawSuspended;
    const CSkinTreeListCtrl* list = nullptr;
  };

  explicit TestRow(std::vector<std::u16string> texts, int icon = -1, Watch* watch = nullptr);
  ~TestRow() override;

  LPCTSTR GetText(int column) const override;
  LPCTSTR GetKey() const override;
  void Draw(CDC* dc, const RECT& labelRect) override;

  std::vector<std::u16string> texts;
  std::vector<RECT> drawnLabels;

 private:
  Watch* watch_;
};

// Records the hooks and the redraw switches in order.
class TestTreeList : public CSkinTreeListCtrl {
 public:
  void OnSelChanged(HTREEITEM item) override;
  void OnItemToggled(HTREEITEM item) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The row's first text, or "none".
  std::string NameOf(HTREEITEM item) const;

  std::vector<std::string> log;
};

// A parent that notes the codes of the notifications it receives.
class RecordingParent : public CWnd {
 public:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  std::vector<UINT> codes;
};

inline constexpr UINT kTreeId = 1114;
inline constexpr UINT kHeaderId = 666;
inline constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT;

// The program's module in a machine prefix of its own, a parent window, and the list created in it
// (300 by 120 pixels: five rows of 24).
class ListHost {
 public:
  ListHost();
  ~ListHost();
  ListHost(const ListHost&) = delete;
  ListHost& operator=(const ListHost&) = delete;

  // The list's header as a window beside it, with columns of these widths and formats, all counted.
  void AddHeader(const std::vector<int>& widths, const std::vector<int>& formats = {});
  HTREEITEM Add(std::vector<std::u16string> texts, HTREEITEM parent = TVI_ROOT, int icon = -1);
  TestRow& Row(HTREEITEM item) { return *static_cast<TestRow*>(list.GetRow(item)); }

  machine::TemporaryPrefix prefix;
  RecordingParent parent;
  TestTreeList list;
  TestRow::Watch watch;
};

// The window's last painting, read pixel by pixel.
class WindowPicture {
 public:
  explicit WindowPicture(HWND window);
  ~WindowPicture();
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  COLORREF Pixel(int x, int y) const;
  // One row of pixels from x to x + count − 1, "#" for the colour and "." for any other.
  std::string Row(int y, int x, int count, COLORREF colour) const;

 private:
  cairo_surface_t* surface_;
  int width_ = 0;
  int height_ = 0;
};

// A white memory context with a bitmap of its own and the fixed test face selected, 6 by 10 pixels a
// character, drawing in ink.
class TextCanvas {
 public:
  static constexpr COLORREF kInk = RGB(0, 0, 160);

  TextCanvas(int width, int height);
  ~TextCanvas();
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  // Row y from x 0 on, "#" for ink.
  std::string Row(int y) const;

  CDC dc;

 private:
  int width_;
  CBitmap bitmap_;
  CFont font_;
  CBitmap* previousBitmap_ = nullptr;
  CFont* previousFont_ = nullptr;
};

}  // namespace treelisttest
