#pragma once

// The Shockwave Flash player control hosted in a window, driven through its automation members. The
// player's own context menu is kept away: its window is subclassed for as long as it lives. A created
// player deletes itself once its window is gone, whether destroyed through it or with its parent.

#include "com/Guid.h"
#include "mfc/CWnd.h"

class CShockwaveFlash : public CWnd {
 public:
  static constexpr CLSID kClassId = com::GuidLiteral("D27CDB6E-AE6D-11CF-96B8-444553540000");

  using CWnd::Create;
  // False when no usable player is installed (IsFlashControlUsable) or it cannot be made.
  BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The automation members; a failing call throws the framework's OLE exceptions.
  long FlashVersion();
  void SetMovie(LPCTSTR movie);
  void Play();
  void SetBackgroundColor(LPCTSTR colour);
  void SetVariable(LPCTSTR name, LPCTSTR value);

  // True while the window is subclassed (between creation and WM_DESTROY).
  static bool IsSubclassed(HWND window);

 protected:
  void PostNcDestroy() override;

 private:
  void Subclass();

  bool ownsItself_ = false;
};

// True when the player's registered server file states version 8 or later: earlier players cannot show the
// program's movies.
bool IsFlashControlUsable();
