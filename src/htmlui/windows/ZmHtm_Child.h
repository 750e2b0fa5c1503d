#pragma once

// A nested HTML window that a page makes for an element (type="ZmHtm_Child"): it carries its own page on
// its own frameless window, offers the commands of its behaviours to itself first and then to the parent,
// and deletes itself once its window is destroyed.

#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWnd.h"

class ZmHtm_Child : public CWnd, public ZmHtm_Base {
 public:
  // Creates the visible child window with that control id. From then on the object deletes itself when
  // the window goes; when the creation fails the caller still owns it.
  bool CreateChild(HWND parent, UINT controlId);

  HWND GetHwnd() const override { return m_hWnd; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  LRESULT OnChildBehaviorCommand(WPARAM code, LPARAM record);

  bool ownsItself_ = false;
};
