#include "behaviors/controls/CSkinHeaderCtrl.h"

namespace {

constexpr UINT kSortMarkDirection1 = 165;
constexpr UINT kSortMarkDirection0 = 164;

void Reload(CBitmap& bitmap, UINT id) {
  bitmap.DeleteObject();
  bitmap.LoadBitmap(id);
}

}  // namespace

void CSkinHeaderCtrl::SetBitmaps(UINT left, UINT backgroundId, UINT right, UINT separatorId) {
  Reload(leftEdge, left);
  Reload(background, backgroundId);
  Reload(rightEdge, right);
  Reload(separator, separatorId);
  Reload(sortMarkDirection1, kSortMarkDirection1);
  Reload(sortMarkDirection0, kSortMarkDirection0);
}

void CSkinHeaderCtrl::ComputeTotalWidth() {
  int total = 0;
  for (int column = 0; column < columnCount; ++column) {
    total += GetColumnWidth(column);
  }
  totalWidth = total;
}

int CSkinHeaderCtrl::GetColumnWidth(int index) const {
  HDITEMW item{.mask = HDI_WIDTH};
  return m_hWnd != nullptr && GetItem(index, &item) ? item.cxy : 0;
}
