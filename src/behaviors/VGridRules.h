#pragma once

// The arithmetic of a virtual grid's window over its items, kept apart from the page so that it holds for
// any number of items: `first` is the item the first row element shows, `page` how many rows show.

#include <optional>

#include "crt/WinTypes.h"

namespace vgrid_rules {

struct View {
  int count = 0;
  int first = 0;
  int page = 0;
};

// A scroll command: not handled (nullopt), handled without a move (the same first), or the new first.
std::optional<int> Scroll(const View& view, UINT command, int position);

// The items a wheel turn moves the window by: the engine gives the wheel's raw delta, 120 a notch and
// positive away from the user; any turn moves at least one item.
int WheelItems(int delta);

// Where Page Up and Page Down leave the window and the current item.
struct Paging {
  int first = 0;
  int current = 0;
  bool refresh = false;
};
Paging PageUp(const View& view, int current);
Paging PageDown(const View& view, int current);

// The items a range from the anchor to the index covers: [from, to], empty when from > to.
struct Range {
  int from = 0;
  int to = -1;
};
Range ItemRange(int count, int index, int anchor);

// The window and current item once `removed` items are gone and `view.count` remain.
struct AfterRemoval {
  int first = 0;
  int current = -1;
};
AfterRemoval Removed(const View& view, int current, int removed);

}  // namespace vgrid_rules
