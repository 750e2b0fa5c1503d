/*
 * Both drawing functions go through one helper, which loads the bitmap, selects it into a
 * temporary memory context and passes that context and the bitmap's size to a copying callback.
 */
#include "behaviors/controls/SkinBitmaps.h"

#include "behaviors/controls/ScopedSelection.h"
#include "mfc/CDC.h"

namespace {

template <typename Copy>
void WithSkinBitmap(CDC& dc, UINT id, Copy copy) {
  CBitmap bitmap;
  CDC source;
  if (!bitmap.LoadBitmap(id) || !source.CreateCompatibleDC(&dc)) {
    return;
  }
  BITMAP size{};
  bitmap.GetBitmap(&size);
  // Declared last so that it is destroyed first: the bitmap leaves the context before either is
  // deleted.
  ScopedSelection selected(source, &bitmap);
  copy(source, size.bmWidth, size.bmHeight);
}

}  // namespace

void DrawSkinBitmap(CDC& dc, UINT id, int x, int y) {
  WithSkinBitmap(dc, id,
                 [&](CDC& source, int width, int height) { dc.BitBlt(x, y, width, height, &source, 0, 0, SRCCOPY); });
}

void StretchSkinBitmap(CDC& dc, UINT id, int x, int y, int width, int height) {
  WithSkinBitmap(dc, id, [&](CDC& source, int sourceWidth, int sourceHeight) {
    dc.StretchBlt(x, y, width, height, &source, 0, 0, sourceWidth, sourceHeight, SRCCOPY);
  });
}
