#pragma once

// The plain child window in which an HTML window that has no window of its own (a dialog, a frame) shows
// its page. Its owner creates and destroys it. It keeps the keys a page needs (Tab, arrows) and hands the
// ones its parent acts on (Enter, Tab, Alt+F4) and the behaviours' commands and broadcasts to the parent.

#include "mfc/CWnd.h"

inline constexpr UINT kHtmlChildWindowId = 10000;

class ZmHtm_Wnd : public CWnd {
 public:
  // The window goes while this object still answers it, so the engine hears of its end.
  ~ZmHtm_Wnd() override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  bool IsDocumentComplete() const { return documentComplete_; }
  void SetDocumentComplete() { documentComplete_ = true; }
  // Set by the first accessibility request for the client area; the focus notification takes it.
  bool& AccessibilityInitialized() { return accessibilityInitialized_; }

 private:
  // True when the message was answered; `answer` is then the result.
  bool HandleKeys(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer);

  bool documentComplete_ = false;
  bool accessibilityInitialized_ = false;
};
