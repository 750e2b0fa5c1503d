#pragma once

// A dialog whose count-down button presses itself once its seconds have run out, showing the seconds left on
// its label meanwhile; it can also gather the values of the page's ".getval" elements into one text, which
// callers read after the dialog ended.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

// The word of a dialog button code, which is also the button's id and the verb that ends the dialog; empty
// for codes without a button.
std::u16string_view DialogButtonWord(UINT button);

class ZmHtm_DlgCountDown : public ZmHtm_Dialog {
 public:
  ZmHtm_DlgCountDown(UINT countDownButton, bool countDownEnabled, UINT windowFlags, HWND parent, int seconds);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

  void GatherValues(HELEMENT root);
  std::u16string GetGatheredValues() const { return gatheredValues_; }
  void UpdateCountDownLabel();

 protected:
  UINT CountDownButton() const { return countDownButton_; }
  bool IsCountingDown() const { return timerId_ != 0; }

 private:
  void StartCountDown();
  void OnCountDownTick();

  UINT countDownButton_;
  bool countDownEnabled_;
  int seconds_;
  int remaining_ = 0;
  UINT_PTR timerId_ = 0;
  std::u16string label_;
  std::u16string gatheredValues_;
};
