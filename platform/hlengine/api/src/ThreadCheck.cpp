#include "ThreadCheck.h"

#ifndef NDEBUG

#include <cstdio>
#include <cstdlib>

#include "crt/LastError.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace hlengine {
namespace {

// Asking for the owner sets the last error for a handle that names no window; the caller's stays.
DWORD OwnerThread(HWND window) {
  const DWORD callersError = GetLastError();
  const DWORD owner = GetWindowThreadProcessId(window, nullptr);
  SetLastError(callersError);
  return owner;
}

}  // namespace

void ExpectWindowThread(HWND window, CallerName call) {
  if (!window) {
    return;
  }
  const DWORD owner = OwnerThread(window);
  if (owner == 0 || owner == GetCurrentThreadId()) {
    return;
  }
  std::fprintf(stderr, "%s: HTML engine call from thread %u for a window of thread %u\n", call,
               static_cast<unsigned>(GetCurrentThreadId()), static_cast<unsigned>(owner));
  std::abort();
}

void ExpectWindowThread(const Element& element, CallerName call) {
  if (const Document* document = element.OwnerDocument()) {
    ExpectWindowThread(document->Window(), call);
  }
}

}  // namespace hlengine

#endif
