#include "behaviors/controls/ScreenScaling.h"

#include "mfc/CDC.h"

namespace {

constexpr int kBaseDpi = 96;

}  // namespace

// A context that tells no resolution counts as 96 DPI, so no control shrinks to nothing.
int ScaledToScreen(int size, CDC* dc) {
  if (dc == nullptr || dc->m_hDC == nullptr) {
    return size;
  }
  const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
  return size * (dpi != 0 ? dpi : kBaseDpi) / kBaseDpi;
}
