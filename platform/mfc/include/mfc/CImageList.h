#pragma once

// An image list object: owns its list and destroys it with itself.

#include "gdi/Images.h"
#include "mfc/AfxTypes.h"
#include "mfc/CGdiObject.h"

class CDC;

class CImageList {
 public:
  CImageList() = default;
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int width, int height, UINT flags, int initial, int grow);
  // A strip of images from a bitmap resource (found with AfxFindResourceHandle), `maskColor` transparent.
  BOOL Create(UINT bitmapId, int width, int grow, COLORREF maskColor);
  BOOL DeleteImageList();
  int GetImageCount() const;
  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(CBitmap* bitmap, COLORREF maskColor);
  int Add(HICON icon);
  BOOL SetOverlayImage(int image, int overlay);
  COLORREF SetBkColor(COLORREF color);
  BOOL Draw(CDC* dc, int image, POINT point, UINT style);
};
