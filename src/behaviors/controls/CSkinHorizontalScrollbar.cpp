/*
 * Converts between a thumb offset in pixels and a list's horizontal scroll position, and draws the
 * result. Arrow and page clicks go to the list as WM_HSCROLL, after which the offset is worked out
 * again from the list's position; a drag runs the other way, from mouse to offset to list. The
 * press sets one of three flags, which the timer, the moves and the release read, and the release
 * clears them. The owner must be set before the bar takes mouse input.
 */
#include "behaviors/controls/CSkinHorizontalScrollbar.h"

#include <algorithm>

#include "behaviors/controls/AutoRepeat.h"
#include "behaviors/controls/CMemDC.h"
#include "behaviors/controls/CSkinListCtrl.h"
#include "behaviors/controls/SkinBitmaps.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr int kArrow = 18;
constexpr int kThumbWidth = 350;
constexpr int kThumbEnd = 5;
// The offset's range is the width less both arrows and the thumb.
constexpr int kFixedParts = 2 * kArrow + kThumbWidth;
// The list's position is measured against the width less both arrows and this much.
constexpr int kPositionParts = 54;
constexpr COLORREF kFace = RGB(234, 234, 239);

}  // namespace

BEGIN_MESSAGE_MAP(CSkinHorizontalScrollbar, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

int CSkinHorizontalScrollbar::Width() const {
  CRect client;
  GetClientRect(&client);
  return client.Width();
}

// The right end is exclusive: at offset 100 the thumb covers x from 118 to 467.
bool CSkinHorizontalScrollbar::OnThumb(int x) const {
  return x >= thumbOffset + kArrow && x < thumbOffset + kArrow + kThumbWidth;
}

void CSkinHorizontalScrollbar::Scroll(UINT request) {
  owner->SendMessage(WM_HSCROLL, MAKEWPARAM(request, 0), 0);
  UpdateThumb();
}

void CSkinHorizontalScrollbar::UpdateThumb() {
  if (owner == nullptr || m_hWnd == nullptr) {
    return;
  }
  // With W = 454 the span is 400; a limit of 800 makes 2 units per pixel, so position 100 gives
  // offset 50. A bar too narrow for a span, or a limit of 0, keeps the old offset, which also
  // avoids dividing by zero.
  const int span = Width() - kPositionParts;
  if (span > 0) {
    const double limitPerPixel = static_cast<double>(owner->GetScrollLimit(SB_HORZ)) / span;
    if (limitPerPixel != 0) {
      thumbOffset = static_cast<int>(owner->GetScrollPos(SB_HORZ) / limitPerPixel);
    }
  }
  ClampThumb();
  Draw();
}

// The outer max wins, so a bar narrower than 386, whose upper bound is negative, gets offset 0.
void CSkinHorizontalScrollbar::ClampThumb() { thumbOffset = std::max(std::min(thumbOffset, Width() - kFixedParts), 0); }

// ---- Painting.

void CSkinHorizontalScrollbar::OnPaint() {
  // Its construction validates the update region; without it WM_PAINT would keep coming. Draw
  // opens its own context because it is also called outside a paint.
  CPaintDC paint(this);
  Draw();
}

void CSkinHorizontalScrollbar::Draw() {
  if (m_hWnd == nullptr) {
    return;
  }
  CClientDC client(this);
  CRect area;
  GetClientRect(&area);
  CMemDC dc(&client, area);
  dc.FillSolidRect(&area, kFace);
  if (owner == nullptr || owner->GetScrollLimit(SB_HORZ) == 0) {
    return;
  }
  const bool mirrored = htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId());
  DrawSkinBitmap(dc, mirrored ? rightArrow : leftArrow, 0, 0);
  DrawSkinBitmap(dc, mirrored ? leftArrow : rightArrow, area.Width() - kArrow, 0);
  const int x = thumbOffset + kArrow;
  DrawSkinBitmap(dc, mirrored ? thumbRightEnd : thumbLeftEnd, x, 0);
  DrawSkinBitmap(dc, mirrored ? thumbLeftEnd : thumbRightEnd, x + kThumbWidth - kThumbEnd, 0);
  StretchSkinBitmap(dc, thumbMiddle, x + kThumbEnd, 0, kThumbWidth - 2 * kThumbEnd, kArrow);
  DrawSkinBitmap(dc, grip, x + 171, 5);
}

// ---- The mouse.

void CSkinHorizontalScrollbar::OnLButtonDown(UINT, CPoint point) {
  // The capture brings the release here even when the mouse has left the bar.
  SetCapture();
  if (OnThumb(point.x)) {
    dragging = true;
    // Remembers where the thumb was gripped: at offset 100 a press at 130 gives 12, and moving to
    // 150 then gives offset 120, without a jump.
    dragOffset = point.x - thumbOffset - kArrow;
  } else if (point.x >= Width() - kArrow) {
    rightHeld = true;
    SetTimer(kRepeatDelayTimer, kRepeatDelay);
  } else if (point.x < kArrow) {
    leftHeld = true;
    SetTimer(kRepeatDelayTimer, kRepeatDelay);
  }
  Default();
}

// The delay timer goes whenever it fires: left running it would go on firing for the life of the bar.
void CSkinHorizontalScrollbar::OnTimer(UINT_PTR id) {
  if (id == kRepeatDelayTimer) {
    KillTimer(kRepeatDelayTimer);
    // A timer message already queued survives KillTimer, so the flags decide whether the button is
    // still held.
    if (leftHeld || rightHeld) {
      SetTimer(kRepeatTimer, kRepeatInterval);
    }
  } else if (id == kRepeatTimer) {
    if (rightHeld) {
      Scroll(SB_LINERIGHT);
    } else if (leftHeld) {
      Scroll(SB_LINELEFT);
    }
  } else {
    CStatic::OnTimer(id);
  }
}

void CSkinHorizontalScrollbar::OnMouseMove(UINT, CPoint point) {
  if (dragging) {
    DragTo(point.x);
  }
}

// The list follows the thumb over W − 386 pixels while its position is shown over W − 54, so near the
// right end the thumb stops before the list does.
void CSkinHorizontalScrollbar::DragTo(int x) {
  thumbOffset = x - dragOffset - kArrow;
  const int span = Width() - kFixedParts;
  if (span > 0) {
    const double limitPerPixel = static_cast<double>(owner->GetScrollLimit(SB_HORZ)) / span;
    // The list scrolls by a difference: at 4 units per pixel, offset 30 means position 120, so
    // from 100 it moves by 20.
    const int dx = static_cast<int>(limitPerPixel * thumbOffset) - owner->GetScrollPos(SB_HORZ);
    owner->Scroll(CSize(dx, 0));
    owner->Header().Invalidate();
    owner->RepaintSelectedItems();
  }
  ClampThumb();
  Draw();
}

void CSkinHorizontalScrollbar::OnLButtonUp(UINT, CPoint point) {
  // After a drag the offset is left alone, since UpdateThumb's different scale would make the
  // thumb jump.
  if (!dragging) {
    UpdateThumb();
  }
  KillTimer(kRepeatTimer);
  KillTimer(kRepeatDelayTimer);
  ReleaseCapture();
  if (point.x < kArrow) {
    Scroll(SB_LINELEFT);
  } else if (point.x >= Width() - kArrow) {
    Scroll(SB_LINERIGHT);
  } else if (!OnThumb(point.x) && !dragging) {
    Scroll(point.x > thumbOffset ? SB_PAGERIGHT : SB_PAGELEFT);
  }
  // Cleared last, because the tests above still need to know whether this was a drag.
  rightHeld = leftHeld = dragging = false;
  Default();
}
