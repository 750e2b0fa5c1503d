#pragma once

// A button control object; an owner-drawn button draws itself through DrawItem.

#include "comctl/Button.h"
#include "mfc/CWnd.h"

class CButton : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, static_cast<LPARAM>(redraw)); }

  // Draws an owner-drawn button; nothing by default.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
