#pragma once

// The program's message box: the page IDR_HTM_MESSAGEBOX shows the text with the buttons and icon of a system
// message-box type, and the box answers the system message box's codes.

#include <string>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_DlgCountDown.h"

class ZmHtm_MessageBox : public ZmHtm_DlgCountDown {
 public:
  ZmHtm_MessageBox(std::u16string text, UINT type, UINT countDownButton, bool countDownEnabled, HWND parent);
  ZmHtm_MessageBox(std::u16string caption, std::u16string text, HWND parent);

  const std::u16string& Text() const { return text_; }

  // The box sizes itself once its page is complete.
  void RestorePlacement(UINT flags) override;
  LRESULT OnDocumentComplete(UINT uid) override;

 private:
  void ShowTypeButtons();
  void ShowTypeIcon();
  void MarkDefaultButton();
  void ShowCaption();
  void ShowMessage();
  SIZE FitToMessage();
  void BringForward();

  UINT type_;
  std::u16string text_;
  std::u16string caption_;
};

// A null parent means the desktop window. Without the page, or when the box cannot run, the framework's
// message box answers. A non-zero countDownEnabled lets the count-down button press itself after 60 seconds.
int ZmHtmMessageBox(LPCWSTR text, UINT type, UINT countDownButton, bool countDownEnabled, HWND parent);
// OK button and warning icon; -1 without the page or when the box cannot run.
int ZmHtmMessageBoxWithCaption(LPCWSTR caption, LPCWSTR text);
