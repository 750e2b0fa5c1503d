/*
 * Paints a push button from bitmaps and keeps track of whether the pointer is over it.
 * PreSubclassWindow gives the window the owner-drawn type, which is why Windows asks DrawItem to
 * paint it. Mouse moves set or clear hover_, a leave message or the loss of focus clears it, and
 * BitmapFor chooses the picture from it and the item's state. The bitmaps are loaded with the
 * object, while the font lives only as long as the window.
 */
#include "sandbox/SnxListButton.h"

#include "behaviors/controls/ScopedSelection.h"
#include "behaviors/controls/ScreenScaling.h"
#include "gdi/Images.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDC.h"
#include "utilities/UiFont.h"
#include "win32/Desktop.h"
#include "win32/VirtualKeys.h"

namespace snx_process_list {
namespace {

constexpr int kCaptionFontSize = 90;
constexpr int kCaptionTop = 5;
constexpr COLORREF kCaptionColour = RGB(255, 255, 255);
constexpr UINT kAnyMouseButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

}  // namespace

BEGIN_MESSAGE_MAP(SnxListButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

SnxListButton::SnxListButton() : caption_(htmlui::LanguageString(kCaption)) {
  normal_.LoadBitmap(kNormalBitmap);
  pressed_.LoadBitmap(kPressedBitmap);
  hot_.LoadBitmap(kHotBitmap);
}

void SnxListButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // The button type is a number held in the style's low bits, not a set of separate flags, so the
  // whole field is cleared before the owner-drawn value goes in.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
}

int SnxListButton::OnCreate(LPCREATESTRUCT create) {
  if (CButton::OnCreate(create) == -1) {
    return -1;
  }
  CreateUIFont(font_, kCaptionFontSize);
  return 0;
}

void SnxListButton::OnDestroy() {
  // Freed with the window, so that a new window on the same object can create its font again.
  font_.DeleteObject();
  CButton::OnDestroy();
}

CBitmap& SnxListButton::BitmapFor(UINT state) {
  // Pressed wins over hover, since the pointer is normally over a button while it is being
  // pressed.
  if ((state & ODS_SELECTED) != 0) {
    return pressed_;
  }
  return hover_ ? hot_ : normal_;
}

void SnxListButton::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC* dc = CDC::FromHandle(draw->hDC);
  if (dc == nullptr) {
    return;
  }
  const int width = ScaledToScreen(kWidth, dc);
  const int height = ScaledToScreen(kHeight, dc);
  CBitmap& bitmap = BitmapFor(draw->itemState);
  CDC source;
  if (bitmap.m_hObject != nullptr && source.CreateCompatibleDC(dc)) {
    const ScopedSelection selected(source, &bitmap);
    dc->StretchBlt(0, 0, width, height, &source, 0, 0, kWidth, kHeight, SRCCOPY);
    DrawStateW(dc->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap.m_hObject), 0, 0, 0, 0, 0, DST_BITMAP);
  }
  const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
  CRect caption(draw->rcItem.left, draw->rcItem.top + kCaptionTop, width, height);
  if (!pressed) {
    // The caption sits one pixel up and left until the button is pressed. With an item at 0, 0 and
    // a size of 100 by 24, the rectangle is (0, 5, 100, 24) when pressed and (-1, 4, 99, 23)
    // otherwise, so the text seems to sink.
    caption.OffsetRect(-1, -1);
  }
  dc->SetBkMode(TRANSPARENT);
  const ScopedSelection font(*dc, &font_);
  dc->SetTextColor(kCaptionColour);
  dc->DrawText(caption_.c_str(), static_cast<int>(caption_.size()), &caption, DT_CENTER);
}

// The button hears the pointer only while it is over it, unless it holds the capture: the point then says.
void SnxListButton::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  // A mouse button already down on arrival means a drag begun elsewhere, which must not light the
  // button up; one that is already hot goes on to the test below.
  if ((flags & kAnyMouseButton) != 0 && !hover_) {
    return;
  }
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) {
    hover_ = false;
    return;
  }
  // Only the change to hot repaints, not each move within the button.
  if (!hover_) {
    hover_ = true;
    Invalidate();
    TRACKMOUSEEVENT leave{.dwFlags = TME_LEAVE, .hwndTrack = m_hWnd};
    TrackMouseEvent(&leave);
  }
}

LRESULT SnxListButton::OnMouseLeave(WPARAM, LPARAM) {
  hover_ = false;
  Invalidate();
  return 0;
}

void SnxListButton::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  hover_ = false;
}

}  // namespace snx_process_list
