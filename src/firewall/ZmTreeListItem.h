#pragma once

// A row of the program's tree lists: beside the skinned row's texts and look, an image of its own and the
// marks the lists keep between refills.

#include "behaviors/controls/CTLItem.h"
#include "crt/WinTypes.h"
#include "gdi/GdiTypes.h"

class ZmTreeListItem : public CTLItem {
 public:
  // The user collapsed the row's item: a refill leaves it collapsed.
  static constexpr UINT kCollapsedByUser = 0x1;

  explicit ZmTreeListItem(int iconIndex);

  // The row's own image, before its label: nothing without an image list.
  void Draw(CDC* dc, const RECT& labelRect) override;

  // Not owned: the list may be the system's.
  HIMAGELIST imageList = nullptr;
  int imageIndex = -1;
  UINT flags = 0;
};
