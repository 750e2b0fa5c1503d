/*
 * Draws a small lettered box beside the label of each usable control that has an access key.
 * Positions are worked out in view coordinates, tested against the root's border box there, and
 * only then moved into the coordinates of the drawing context. The context belongs to the caller,
 * so what is selected into it or set on it is put back after use.
 */
#include "htmlui/accessibility/AccessKeyMarks.h"

#include <string>

#include "gdi/Gdi.h"
#include "gdi/Text.h"
#include "hlrender/Geometry.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/IsEditableElement.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

using htmlayout::dom::element;

namespace {

constexpr UINT kMarkFaceBitmap = 101;
constexpr COLORREF kMarkBorder = RGB(0x76, 0x76, 0x76);
constexpr COLORREF kMarkCorner = RGB(0xBA, 0xBA, 0xBA);
constexpr int kExpandableLevels = 6;
constexpr POINT kLabelOffset{5, 16};

RECT ViewBox(const element& boxed, UINT box) {
  RECT location{};
  HTMLayoutGetElementLocation(boxed, &location, VIEW_RELATIVE | box);
  return location;
}

// Where the mark goes beside the label, by the kind of control.
POINT KindOffset(const element& control) {
  // The first match wins: a checkbox that also has the flat_btn class gets (6, -4), not (15, 5).
  const UINT type = control.get_ctl_type();
  if (type == CTL_CHECKBOX || type == CTL_RADIO) {
    return {6, -4};
  }
  if (control.test(u".flat_btn")) {
    return {15, 5};
  }
  if (control.test(u"caption")) {
    return {-16, 0};
  }
  return {0, IsEditableElement(control) ? 2 : 0};
}

// The nearest expandable ancestor within six levels decides, and the control itself is not tested.
// With no such ancestor the control counts as not hidden.
bool IsInClosedExpandable(const element& control) {
  element above = control;
  for (int level = 0; level < kExpandableLevels; ++level) {
    above = above.parent();
    if (!above.is_valid()) {
      return false;
    }
    if (above.test(u".expandable")) {
      return !above.get_state(STATE_EXPANDED);
    }
  }
  return false;
}

// Touching edges count as inside.
bool Encloses(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void FillMarkFace(CDC& dc, const RECT& box) {
  CBitmap face;
  CDC source;
  // Without the bitmap the mark has no face, but DrawMark still draws its border and letter.
  if (!face.LoadBitmap(kMarkFaceBitmap) || !source.CreateCompatibleDC(&dc)) {
    return;
  }
  BITMAP size{};
  face.GetBitmap(&size);
  CBitmap* previous = source.SelectObject(&face);
  // Only the bitmap's first pixel column is used, at its full height, and stretched over the box,
  // so the face varies from top to bottom but not across.
  dc.StretchBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, &source, 0, 0, 1, size.bmHeight,
                SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
  // before both objects end.
  source.SelectObject(previous);
}

// The four lines run one pixel outside the box. LineTo leaves out its end point, so for a box from
// x 111 to 123 the top line covers 111 to 122 and the outermost corners stay empty. The lighter
// pixels inside the box's corners then make it look rounded.
void DrawMarkBorder(CDC& dc, const RECT& box) {
  CPen pen(PS_SOLID, 1, kMarkBorder);
  CPen* previous = dc.SelectObject(&pen);
  dc.MoveTo(box.left, box.top - 1);
  dc.LineTo(box.right, box.top - 1);
  dc.MoveTo(box.left, box.bottom);
  dc.LineTo(box.right, box.bottom);
  dc.MoveTo(box.left - 1, box.top);
  dc.LineTo(box.left - 1, box.bottom);
  dc.MoveTo(box.right, box.top);
  dc.LineTo(box.right, box.bottom);
  dc.SelectObject(previous);
  for (const POINT corner : {POINT{box.left, box.top}, POINT{box.right - 1, box.top}, POINT{box.left, box.bottom - 1},
                             POINT{box.right - 1, box.bottom - 1}}) {
    dc.SetPixel(corner.x, corner.y, kMarkCorner);
  }
}

void DrawMark(CDC& dc, const RECT& box, char16_t key) {
  FillMarkFace(dc, box);
  DrawMarkBorder(dc, box);
  const UINT align = ::GetTextAlign(dc.m_hDC);
  const COLORREF color = dc.SetTextColor(RGB(0, 0, 0));
  const int background = dc.SetBkMode(TRANSPARENT);
  RECT text{box.left + 1, box.top - 1, box.right, box.bottom - 1};
  dc.DrawText(&key, 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SetBkMode(background);
  dc.SetTextColor(color);
  dc.SetTextAlign(align);
}

}  // namespace

void DrawAccessKeyMarks(const element& root, HDC hdc, const RECT& rootArea) {
  CDC& dc = *CDC::FromHandle(hdc);
  const RECT rootBox = ViewBox(root, BORDER_BOX);
  // Measured in the font now selected in the context, the one the letters are drawn in. An M of 10
  // by 16 gives a mark of 12 by 15.
  const CSize letter = dc.GetTextExtent(u"M", 1);
  const SIZE mark{letter.cx + 2, letter.cy - 1};
  std::u16string labelText;
  for (const element& control : root.find_all(u"[accesskey]")) {
    const char16_t* key = control.get_attribute("accesskey");
    if (key == nullptr || *key == u'\0' || IsInCollapsedElement(control) || !IsElementVisible(control) ||
        !IsElementEnabled(control)) {
      continue;
    }
    const element label = accesskeys_detail::FindAccessKeyLabel(control, labelText);
    if (!label.is_valid()) {
      continue;
    }
    const RECT padding = ViewBox(label, PADDING_BOX);
    const POINT offset = KindOffset(control);
    // A checkbox whose label has its padding box at (100, 50) gets its corner at (100 + 5 + 6, 50
    // + 16 - 4) = (111, 62).
    const POINT corner{padding.left + kLabelOffset.x + offset.x, padding.top + kLabelOffset.y + offset.y};
    if (!Encloses(rootBox, RECT{corner.x, corner.y, corner.x + mark.cx, corner.y + mark.cy}) ||
        IsInClosedExpandable(control)) {
      continue;
    }
    // If the root's box starts at (0, 0) in the view and at (20, 30) in the context, the corner
    // (111, 62) is drawn at (131, 92).
    const POINT drawn{corner.x + rootArea.left - rootBox.left, corner.y + rootArea.top - rootBox.top};
    DrawMark(dc, RECT{drawn.x, drawn.y, drawn.x + mark.cx, drawn.y + mark.cy}, *key);
  }
}
