/*
 * Draws a row's own image just inside the left edge of its label, centred on the label's height.
 */
#include "firewall/ZmTreeListItem.h"

#include "behaviors/controls/ScreenScaling.h"
#include "gdi/Images.h"
#include "mfc/CDC.h"

namespace {

constexpr int kImageLeft = 2;
constexpr int kHalfImage = 8;

}  // namespace

ZmTreeListItem::ZmTreeListItem(int iconIndex) : CTLItem(iconIndex) {}

void ZmTreeListItem::Draw(CDC* dc, const RECT& labelRect) {
  if (imageList == nullptr || dc == nullptr) {
    return;
  }
  // With a label from 20 to 40 and a scale of one, the image starts at 30 - 8 = 22.
  const int top = (labelRect.top + labelRect.bottom) / 2 - ScaledToScreen(kHalfImage, dc);
  ImageList_Draw(imageList, imageIndex, dc->m_hDC, labelRect.left + kImageLeft, top, ILD_TRANSPARENT);
}
