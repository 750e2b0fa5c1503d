#include "hlengine/IntrinsicWidthsApi.h"

#include "Handles.h"
#include "hlengine/GeometryProvider.h"

HLDOM_RESULT HTMLayoutGetElementIntrinsicWidths(HELEMENT he, INT* pMinWidth, INT* pMaxWidth) {
  if (!pMinWidth || !pMaxWidth) {
    return HLDOM_INVALID_PARAMETER;
  }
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
