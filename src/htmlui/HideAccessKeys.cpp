#include "htmlui/HideAccessKeys.h"

#include "win32/MessageQueue.h"

void HideAccessKeys(HWND htmlWindow) { accesskeys::HideMarks(htmlWindow); }

namespace accesskeys {

void HideMarks(HWND htmlWindow) {
  if (htmlWindow != nullptr) {
    InvalidateRect(htmlWindow, nullptr, TRUE);
  }
}

}  // namespace accesskeys
