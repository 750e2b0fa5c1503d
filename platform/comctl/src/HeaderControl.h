#pragma once

// The "SysHeader32" class (see comctl/Header.h). Items are kept by index; `order_` lists the indexes in
// display order, which is the order they are laid out, drawn and hit-tested in.

#include <string>
#include <vector>

#include "comctl/Header.h"
#include "win32/Win32.h"

namespace comctl {

class HeaderControl {
 public:
  HeaderControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  struct Item {
    std::u16string text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM data = 0;
    int image = 0;
  };
  enum class Press { None, Item, Divider };

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  int LeftOf(int index) const;
  bool ItemRect(int index, RECT& rect) const;
  HDHITTESTINFO HitTest(POINT point) const;
  int Insert(int index, const HDITEMW& item);
  bool Delete(int index);
  bool Get(int index, HDITEMW& item) const;
  bool Set(int index, const HDITEMW& item);
  void Store(int index, const HDITEMW& item);
  void Move(int index, int order);
  bool SetOrder(int count, const int* order);
  LRESULT Notify(UINT code, int index, HDITEMW* item = nullptr);
  void Layout(HDLAYOUT& layout) const;
  void OnButtonDown(POINT point, bool doubleClick);
  void OnMouseMove(POINT point);
  void OnButtonUp(POINT point);
  void Paint();

  HWND window_;
  std::vector<Item> items_;
  std::vector<int> order_;
  HFONT font_ = nullptr;
  Press press_ = Press::None;
  int pressedItem_ = -1;
  int dragStartX_ = 0;
  int dragStartWidth_ = 0;
};

}  // namespace comctl
