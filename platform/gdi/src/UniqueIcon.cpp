/*
 * Releases an icon handle by passing it to DestroyIcon.
 */
#include "gdi/UniqueIcon.h"

#include "gdi/Images.h"

namespace gdi {

void IconTraits::Release(HICON icon) { DestroyIcon(icon); }

}  // namespace gdi
