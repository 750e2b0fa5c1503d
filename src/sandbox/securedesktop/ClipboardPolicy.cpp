#include "sandbox/securedesktop/ClipboardPolicy.h"

#include "crt/ErrorCodes.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "win32/Clipboard.h"

namespace sandbox {
namespace {

constexpr DWORD kDropFormats = 1;

// CF_BITMAP, CF_METAFILEPICT, CF_TIFF, CF_DIB, CF_PALETTE, CF_PENDATA, CF_RIFF, CF_WAVE, CF_ENHMETAFILE, CF_HDROP and
// CF_DIBV5, in this order.
constexpr UINT kDroppedFormats[] = {2, 3, 6, 8, 9, 10, 11, 12, 14, 15, 17};

}  // namespace

void ApplyClipboardPolicy(HANDLE driver) {
  SnxClipboardPolicy policy;
  if (SnxDriverGetClipboardPolicy(driver, &policy) != ERROR_SUCCESS || !OpenClipboard(nullptr)) {
    return;
  }
  if (policy.kept == 0) {
    EmptyClipboard();
  } else if (policy.mode == kDropFormats) {
    for (UINT format : kDroppedFormats) {
      SetClipboardData(format, nullptr);
    }
  }
  CloseClipboard();
}

}  // namespace sandbox
