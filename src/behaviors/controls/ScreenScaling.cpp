#include "behaviors/controls/ScreenScaling.h"

#include "mfc/CDC.h"

int ScaledToScreen(int size, CDC* dc) {
  return dc != nullptr && dc->m_hDC != nullptr ? size * dc->GetDeviceCaps(LOGPIXELSY) / 96 : size;
}
