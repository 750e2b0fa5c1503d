#pragma once

// A grid over items kept in memory: the table has only as many row elements as its viewport shows, and
// scrolling moves a window over the items and refills those elements. Selection, the anchor and the
// checked marks live on the items, so they survive scrolling. The behaviour's element is the viewport,
// which holds the table and its vertical scroll bar; a subclass's object serves one table.

#include <memory>
#include <vector>

#include "behaviors/CVGridRow.h"
#include "behaviors/ZmBehav_Grid.h"

class ZmBehav_V_Grid : public ZmBehav_Grid {
 public:
  using Items = std::vector<std::unique_ptr<CVGridRow>>;
  static constexpr UINT kVGridEvents =
      HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_SCROLL | HANDLE_SIZE | HANDLE_BEHAVIOR_EVENT;
  // The behaviour event that makes the grid lay its rows out again.

  ZmBehav_V_Grid();
  ZmBehav_V_Grid(const char* name, UINT subscription);

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  BOOL on_key(HELEMENT element, HELEMENT target, UINT event, UINT code, UINT keyStates) override;
  void on_size(HELEMENT element) override;
  BOOL on_scroll(HELEMENT element, HELEMENT target, UINT event, INT position, BOOL vertical) override;

  void SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool doubleClick, HELEMENT target) override;
  void ScrollRowIntoView(HELEMENT row) override;
  void ClearCheckedRows(HELEMENT table, bool checkAll) override;
  void SetRowChecked(HELEMENT row, bool on) override;
  void SortRows(HELEMENT table, int column) override;
  void RemoveCheckedRows(HELEMENT table) override;

  virtual void ClearRows();
  virtual Items& GetRows();
  // `flag` is not used.
  virtual void FillRows(HELEMENT element, int flag);
  virtual void UpdateScrollbar(HELEMENT element);
  virtual void SortData();
  // True when `a` goes before `b`; false for items it cannot order.
  virtual bool CompareRows(const CVGridRow* a, const CVGridRow* b);

  // The item the row element shows; null when it shows none.
  CVGridRow* GetRowData(HELEMENT row);
  // The row element that shows the item; invalid when the item is not on the page.
  htmlayout::dom::element GetRowElement(HELEMENT table, int index);
  void RenderVisibleRows(HELEMENT element, bool force);
  // Moves the focus within or between rows by an arrow key; true when it handled the key.
  bool MoveFocusInRow(HELEMENT element, HELEMENT target, UINT key);
  static htmlayout::dom::element FindVScrollbar(HELEMENT element);

  int First() const { return first_; }
  int Page() const { return page_; }
  int Current() const { return current_; }
  int Anchor() const { return anchor_; }

 protected:
  int first_ = 0;
  int page_ = 0;
  int current_ = -1;
  int anchor_ = -1;

 private:
  int Count() { return static_cast<int>(GetRows().size()); }
  bool IsItemIndex(int index) { return index >= 0 && index < Count(); }
  void SelectRange(HELEMENT table, int index);
  void Refresh(HELEMENT element);
  void EnsureTemplateRow(HELEMENT table);
  void MatchRowElements(HELEMENT table, int wanted);
  void ShowPage(HELEMENT element, HELEMENT table, UINT code, UINT keyStates);
  BOOL MoveUp(HELEMENT element, HELEMENT table, HELEMENT target, UINT keyStates);
  BOOL MoveDown(HELEMENT element, HELEMENT table, HELEMENT target, UINT keyStates);
  bool MoveFocusToRow(HELEMENT row, HELEMENT focus, bool down);

  Items items_;
  htmlayout::dom::element templateRow_;
};
