/*
 * Owns one image list handle and forwards calls to it. Either Create fills m_hImageList, and
 * DeleteImageList or the destructor destroys it.
 */
#include "mfc/CImageList.h"

#include "mfc/AfxResources.h"
#include "mfc/CDC.h"
#include "modules/Modules.h"

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int width, int height, UINT flags, int initial, int grow) {
  // Overwriting a held handle would leak its list, so DeleteImageList must come before another
  // Create.
  if (m_hImageList != nullptr) {
    return FALSE;
  }
  m_hImageList = ImageList_Create(width, height, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::Create(UINT bitmapId, int width, int grow, COLORREF maskColor) {
  if (m_hImageList != nullptr) {
    return FALSE;
  }
  LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(bitmapId));
  // The bitmap is a strip cut into images of the given width: 64 pixels at width 16 make four.
  m_hImageList =
      ImageList_LoadImageW(AfxFindResourceHandle(name, RT_BITMAP), name, width, grow, maskColor, IMAGE_BITMAP, 0);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) {
    return FALSE;
  }
  const BOOL destroyed = ImageList_Destroy(m_hImageList);
  // Cleared even if the destruction failed, so the destructor does not try again.
  m_hImageList = nullptr;
  return destroyed;
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  // Returns the index of the first image added, or -1 on failure.
  return ImageList_Add(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr,
                       mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColor) {
  // Pixels of maskColor become transparent, so no separate mask bitmap is needed.
  return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, maskColor);
}

int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }

BOOL CImageList::SetOverlayImage(int image, int overlay) {
  return ImageList_SetOverlayImage(m_hImageList, image, overlay);
}

COLORREF CImageList::SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style) {
  return dc != nullptr && ImageList_Draw(m_hImageList, image, dc->m_hDC, point.x, point.y, style);
}
