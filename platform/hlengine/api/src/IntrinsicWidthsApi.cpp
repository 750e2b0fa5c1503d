/*
 * Reports an element's minimal and maximal widths, and its height for a given width, as the
 * geometry provider measures them. Both calls check parameters before the handle, and write their
 * outputs only on success.
 */
#include "hlengine/IntrinsicWidthsApi.h"

#include "Handles.h"
#include "hlengine/GeometryProvider.h"

HLDOM_RESULT HTMLayoutGetElementIntrinsicWidths(HELEMENT he, INT* pMinWidth, INT* pMaxWidth) {
  if (!pMinWidth || !pMaxWidth) {
    return HLDOM_INVALID_PARAMETER;
  }
  // A nonzero result is an error and goes back to the caller unchanged.
  if (const HLDOM_RESULT check = hlengine::CheckHandle(he)) {
    return check;
  }
  const auto widths = hlengine::Geometry().Widths(*hlengine::ToElement(he));
  if (!widths) {
    return HLDOM_OPERATION_FAILED;
  }
  *pMinWidth = widths->minimal;
  *pMaxWidth = widths->maximal;
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementIntrinsicHeight(HELEMENT he, INT forWidth, INT* pHeight) {
  if (!pHeight || forWidth < 0) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = hlengine::CheckHandle(he)) {
    return check;
  }
  const auto height = hlengine::Geometry().Height(*hlengine::ToElement(he), forWidth);
  if (!height) {
    return HLDOM_OPERATION_FAILED;
  }
  *pHeight = *height;
  return HLDOM_OK;
}
