/*
 * Makes a static control and reads or swaps the bitmap it shows.
 */
#pragma once

// A static control object.

#include "comctl/Static.h"
#include "mfc/CWnd.h"

class CStatic : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

  // WPARAM 0 is IMAGE_BITMAP; answers the bitmap shown before.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE)); }
};
