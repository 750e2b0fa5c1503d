#pragma once

// The process list's end-process button: owned-drawn from three skin bitmaps (normal, pressed, under the
// pointer) stretched to the screen's resolution, with its caption in white in the user interface's font.

#include <string>

#include "mfc/CButton.h"
#include "mfc/CGdiObject.h"
#include "mfc/MessageMap.h"

namespace snx_process_list {

class SnxListButton : public CButton {
 public:
  static constexpr UINT kNormalBitmap = 196;
  static constexpr UINT kPressedBitmap = 197;
  static constexpr UINT kHotBitmap = 198;
  static constexpr UINT kCaption = 558;
  // The bitmaps' own size, at 96 dots per inch.
  static constexpr int kWidth = 100;
  static constexpr int kHeight = 24;

  // Loads the caption and the bitmaps.
  SnxListButton();

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  const std::u16string& Caption() const { return caption_; }
  bool IsHot() const { return hover_; }

 protected:
  void PreSubclassWindow() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  CBitmap& BitmapFor(UINT state);

  std::u16string caption_;
  CBitmap normal_;
  CBitmap pressed_;
  CBitmap hot_;
  CFont font_;
  bool hover_ = false;
};

}  // namespace snx_process_list
