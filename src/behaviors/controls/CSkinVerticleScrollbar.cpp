/*
 * Paints a vertical scroll bar and turns mouse input into scrolling of the list that owns it.
 * Arrow and track presses become WM_VSCROLL requests, after which UpdateThumb reads the list's
 * rows and position again, places the thumb, keeps it on the track and draws. Dragging goes the
 * other way: the pointer places the thumb, and the list is scrolled to match. The owner has to be
 * set before input arrives; UpdateThumb and Draw also cope without one.
 */
#include "behaviors/controls/CSkinVerticleScrollbar.h"

#include <algorithm>

#include "behaviors/controls/AutoRepeat.h"
#include "behaviors/controls/CMemDC.h"
#include "behaviors/controls/CSkinListCtrl.h"
#include "behaviors/controls/SkinBitmaps.h"

namespace {

constexpr int kPart = 18;
// One cap and one arrow of 18 pixels each. The same margin is kept at the bottom, so the track is
// the bar's height less 72.
constexpr int kTrackTop = 36;
constexpr int kMinimumThumb = 18;
constexpr int kThumbEnd = 5;
constexpr COLORREF kFace = RGB(234, 234, 239);

}  // namespace

BEGIN_MESSAGE_MAP(CSkinVerticleScrollbar, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

int CSkinVerticleScrollbar::Height() const {
  CRect client;
  GetClientRect(&client);
  return client.Height();
}

int CSkinVerticleScrollbar::RowHeight() const {
  CRect row;
  // The first row stands for all of them. An empty list gives 0, which ComputeThumb has to expect.
  return owner->GetItemRect(0, &row, LVIR_BOUNDS) ? row.Height() : 0;
}

int CSkinVerticleScrollbar::GetContentHeight() const { return RowHeight() * owner->GetItemCount(); }

bool CSkinVerticleScrollbar::OnThumb(int y) const { return y >= thumbTop && y < thumbTop + thumbHeight; }

// SendMessage returns after the list has handled the request, so an UpdateThumb right afterwards
// reads the new position.
void CSkinVerticleScrollbar::Scroll(UINT request) const { owner->SendMessage(WM_VSCROLL, MAKEWPARAM(request, 0), 0); }

CSkinVerticleScrollbar::Thumb CSkinVerticleScrollbar::ComputeThumb(const ThumbFacts& facts, int height) {
  // Without rows the thumb rests at the top of the track once it is kept there.
  if (facts.rows == 0) {
    return Thumb{height, 0};
  }
  // Example: a bar of 272, header 18, 50 rows of 17 and position 10 give a track of 200 and 236
  // visible pixels. The content is about 3.6 times the visible part, so the thumb is 55, rounded
  // down to 52 for 4 pixels per row, and its top is 4 * 10 + 36 = 76.
  const int track = facts.barHeight - 2 * kTrackTop;
  const int visible = facts.barHeight - facts.headerHeight - kPart;
  const int pixelsPerRow = track / facts.rows;
  if (track != 0 && visible != 0) {
    // Without a content height to divide by (rows of height 0) the whole track is the thumb.
    const double contentPerVisible = static_cast<double>(facts.rowHeight) * facts.rows / visible;
    if (contentPerVisible == 0) {
      height = track;
    } else {
      const int thumb = std::max(static_cast<int>(track / contentPerVisible), kMinimumThumb);
      // With more rows than track pixels the whole-number quotient is 0; the test keeps it out of
      // the remainder.
      height = pixelsPerRow > 1 ? thumb - thumb % pixelsPerRow : thumb;
    }
  }
  // The division is done in floating point because a long list has less than one pixel per row:
  // 300 pixels for 400 rows is 0.75, which whole numbers would turn into 0.
  return Thumb{height, static_cast<int>(static_cast<double>(track) / facts.rows * facts.position) + kTrackTop};
}

void CSkinVerticleScrollbar::UpdateThumb(int code) {
  if (owner == nullptr || m_hWnd == nullptr) {
    return;
  }
  CRect header;
  owner->Header().GetClientRect(&header);
  const ThumbFacts facts{.barHeight = Height(),
                         .headerHeight = header.Height(),
                         .rows = owner->GetItemCount(),
                         .rowHeight = RowHeight(),
                         .position = owner->GetScrollPos(SB_VERT)};
  // The current height goes in so that it can come back unchanged when no new one can be worked
  // out.
  const Thumb thumb = ComputeThumb(facts, thumbHeight);
  thumbHeight = thumb.height;
  thumbTop = thumb.top;
  ClampThumb(code);
  Draw();
}

int CSkinVerticleScrollbar::ClampThumb(int code) {
  // With a bar of 272 and a thumb of 52 the limit is 184, where the thumb ends at 236, the down
  // arrow's first pixel.
  const int bottomLimit = Height() - thumbHeight - kTrackTop;
  if (thumbTop > bottomLimit) {
    thumbTop = bottomLimit;
    Draw();
    // After a line or page up, sending the list to the bottom would undo the step just made. The
    // top end below mirrors this for downward steps.
    if (code != kLineUp && code != kPageUp) {
      Scroll(SB_BOTTOM);
      return 1;
    }
    return 0;
  }
  if (thumbTop < kTrackTop) {
    thumbTop = kTrackTop;
    Draw();
    if (code != kLineDown && code != kPageDown) {
      Scroll(SB_TOP);
      return -1;
    }
  }
  return 0;
}

void CSkinVerticleScrollbar::OnMouseWheel(short delta) {
  const int code = delta < 0 ? kLineDown : kLineUp;
  Scroll(delta < 0 ? SB_LINEDOWN : SB_LINEUP);
  UpdateThumb(code);
  // Adding 2 turns a line code into the page code of the same direction, 0 to 2 and 1 to 3, so the
  // order of the enum matters here.
  UpdateThumb(code + 2);
}

// ---- Painting.

void CSkinVerticleScrollbar::OnPaint() {
  // The paint context is needed to mark the window as painted, or WM_PAINT would keep coming. Draw
  // uses a context of its own, which lets it run outside painting too.
  CPaintDC paint(this);
  Draw();
}

void CSkinVerticleScrollbar::Draw() {
  if (m_hWnd == nullptr) {
    return;
  }
  CClientDC client(this);
  CRect area;
  GetClientRect(&area);
  CMemDC dc(&client, area);
  dc.FillSolidRect(&area, kFace);
  const int height = area.Height();
  // A scroll limit of 0 means that all rows fit; arrows and thumb are then left out.
  const bool scrolls = owner != nullptr && owner->GetScrollLimit(SB_VERT) != 0;
  DrawSkinBitmap(dc, topCap, 0, 0);
  if (scrolls) {
    DrawSkinBitmap(dc, upArrow, 0, kPart);
    DrawSkinBitmap(dc, downArrow, 0, height - 2 * kPart);
  }
  DrawSkinBitmap(dc, bottomCap, 0, height - kPart);
  if (scrolls) {
    DrawSkinBitmap(dc, thumbTopEnd, 0, thumbTop);
    DrawSkinBitmap(dc, thumbBottomEnd, 0, thumbTop + thumbHeight - kThumbEnd);
    // The middle fills what the two 5-pixel ends leave: 42 of a thumb of 52.
    StretchSkinBitmap(dc, thumbMiddle, 0, thumbTop + kThumbEnd, kPart, thumbHeight - 2 * kThumbEnd);
    DrawSkinBitmap(dc, grip, 5, thumbTop + thumbHeight / 2 - 4);
  }
}

// ---- The mouse.

void CSkinVerticleScrollbar::OnLButtonDown(UINT, CPoint point) {
  // Capture keeps moves and the release coming when the pointer leaves the narrow bar.
  SetCapture();
  const int height = Height();
  if (OnThumb(point.y)) {
    dragging = true;
    // Remembering where the thumb was gripped keeps it from jumping: gripped at 90 with its top at
    // 76, the offset is 14, and a move to 100 puts the top at 86.
    dragOffset = point.y - thumbTop;
  } else if (point.y >= height - 2 * kPart && point.y < height - kPart) {
    // Nothing scrolls yet: a short click makes its one step on release, a longer hold starts
    // repeating after the delay.
    downHeld = true;
    SetTimer(kRepeatDelayTimer, kRepeatDelay);
  } else if (point.y >= kPart && point.y < kTrackTop) {
    upHeld = true;
    SetTimer(kRepeatDelayTimer, kRepeatDelay);
  }
  Default();
}

// The delay timer goes whenever it fires: left running it would go on firing for the life of the bar.
void CSkinVerticleScrollbar::OnTimer(UINT_PTR id) {
  if (id == kRepeatDelayTimer) {
    KillTimer(kRepeatDelayTimer);
    // The timer's message can arrive after the release, so repeating starts only while an arrow is
    // still held.
    if (upHeld || downHeld) {
      SetTimer(kRepeatTimer, kRepeatInterval);
    }
  } else if (id == kRepeatTimer) {
    if (downHeld) {
      Scroll(SB_LINEDOWN);
      UpdateThumb(kLineDown);
    } else if (upHeld) {
      Scroll(SB_LINEUP);
      UpdateThumb(kLineUp);
    }
  } else {
    CStatic::OnTimer(id);
  }
}

void CSkinVerticleScrollbar::OnMouseMove(UINT, CPoint point) {
  if (dragging) {
    DragTo(point.y);
  }
}

void CSkinVerticleScrollbar::DragTo(int y) {
  thumbTop = y - dragOffset;
  const int bottomLimit = Height() - thumbHeight - kTrackTop;
  if (thumbTop > bottomLimit) {
    thumbTop = bottomLimit;
    Draw();
    // At an end the list is sent there outright, since the row worked out from the thumb's
    // position can fall short of it.
    Scroll(SB_BOTTOM);
    return;
  }
  if (thumbTop < kTrackTop) {
    thumbTop = kTrackTop;
    Draw();
    Scroll(SB_TOP);
    return;
  }
  const int rows = owner->GetItemCount();
  if (rows == 0) {
    return;
  }
  const double pixelsPerRow = static_cast<double>(Height() - 2 * kTrackTop) / rows;
  if (pixelsPerRow != 0) {
    const int target = static_cast<int>((thumbTop - kTrackTop) / pixelsPerRow);
    // The position counts rows but Scroll takes pixels: with the thumb at 84 and 4 pixels per row
    // the target is row 12, so from row 10 a list with 17-pixel rows moves 34.
    owner->Scroll(CSize(0, (target - owner->GetScrollPos(SB_VERT)) * RowHeight()));
  }
  Draw();
}

void CSkinVerticleScrollbar::OnLButtonUp(UINT, CPoint point) {
  const int height = Height();
  const bool onUp = point.y >= kPart && point.y < kTrackTop;
  const bool onDown = point.y >= height - 2 * kPart && point.y < height - kPart;
  if (!dragging && !onUp && !onDown) {
    // The thumb is refreshed first, so that the page test below compares the pointer with where
    // the thumb is now.
    UpdateThumb(kOtherChange);
  }
  KillTimer(kRepeatTimer);
  KillTimer(kRepeatDelayTimer);
  ReleaseCapture();
  if (onUp) {
    Scroll(SB_LINEUP);
    UpdateThumb(kLineUp);
  } else if (onDown) {
    Scroll(SB_LINEDOWN);
    UpdateThumb(kLineDown);
  } else if (!OnThumb(point.y) && !dragging) {
    const bool down = point.y > thumbTop;
    Scroll(down ? SB_PAGEDOWN : SB_PAGEUP);
    UpdateThumb(down ? kPageDown : kPageUp);
  }
  // The flags are cleared last because the tests above still need to know whether this release
  // ends a drag.
  upHeld = downHeld = dragging = false;
  Default();
}
