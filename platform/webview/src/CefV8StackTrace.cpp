/*
 * Fetches a stack frame by index, with null for one out of range.
 */
#include "webview/CefV8.h"

CefRefPtr<CefV8StackFrame> CefV8StackTrace::GetFrame(int index) const {
  if (index < 0 || index >= GetFrameCount()) {
    return nullptr;
  }
  return frames_[static_cast<size_t>(index)];
}
