#pragma once

// A row of the program's tree lists: beside the skinned row's texts and look, an image of its own and the
// marks the lists keep between refills.

#include "behaviors/controls/CTLItem.h"
#include "crt/WinTypes.h"

class CImageList;

class ZmTreeListItem : public CTLItem {
 public:
  // The user collapsed the row's item: a refill leaves it collapsed.
  static constexpr UINT kCollapsedByUser = 0x1;

  explicit ZmTreeListItem(int iconIndex);

  CImageList* imageList = nullptr;
  int imageIndex = -1;
  UINT flags = 0;
};
