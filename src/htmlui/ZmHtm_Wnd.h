#pragma once

// The plain child window in which an HTML window that has no window of its own (a dialog, a frame) shows
// its page. Its owner creates and destroys it.

#include "mfc/CWnd.h"

inline constexpr UINT kHtmlChildWindowId = 10000;

class ZmHtm_Wnd : public CWnd {
 public:
  // The window goes while this object still answers it, so the engine hears of its end.
  ~ZmHtm_Wnd() override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  bool IsDocumentComplete() const { return documentComplete_; }
  void SetDocumentComplete() { documentComplete_ = true; }

 private:
  bool documentComplete_ = false;
};
