/*
 * Writes the bitmap resource ids into a list's two scroll bars and passes four more to its header.
 * The vertical bar's ids are fixed, while some of the horizontal bar's depend on the reading
 * direction of the UI language.
 */
#include "behaviors/controls/StandardListSkin.h"

#include "behaviors/controls/CSkinListCtrl.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

void SkinVerticalBar(CSkinVerticleScrollbar& vertical) {
  vertical.topCap = 170;
  vertical.bottomCap = 166;
  vertical.upArrow = 171;
  vertical.downArrow = 167;
  vertical.thumbMiddle = 192;
  vertical.thumbTopEnd = 193;
  vertical.thumbBottomEnd = 194;
  vertical.grip = 195;
}

// The arrows and thumb ends point the other way when the UI reads from the right.
void SkinHorizontalBar(CSkinHorizontalScrollbar& horizontal, bool rightToLeft) {
  // The two ids trade places: leftArrow is 172 normally and 173 from right to left, and rightArrow
  // takes the other one.
  horizontal.leftArrow = rightToLeft ? 173 : 172;
  horizontal.rightArrow = rightToLeft ? 172 : 173;
  horizontal.thumbMiddle = 188;
  horizontal.thumbLeftEnd = rightToLeft ? 190 : 189;
  horizontal.thumbRightEnd = rightToLeft ? 189 : 190;
  horizontal.grip = 191;
}

}  // namespace

void ApplyStandardListSkin(CSkinListCtrl& list) {
  SkinVerticalBar(list.VerticalBar());
  SkinHorizontalBar(list.HorizontalBar(), htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId()));
  list.Header().SetBitmaps(183, 182, 181, 180);
}
