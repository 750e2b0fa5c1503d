/*
 * Holds one mover callback for the whole process and runs it on request. It is copied under the
 * lock and called after the lock is released, so the callback may itself install another mover;
 * without one, a request does nothing.
 */
#include "win32/WindowMoves.h"

#include <utility>

#include "crt/Lock.h"

namespace win32 {
namespace {

struct Mover {
  crt::Mutex lock;
  WindowMover mover ZM_GUARDED_BY(lock);
};

Mover& TheMover() {
  static Mover mover;
  return mover;
}

}  // namespace

void SetWindowMover(WindowMover mover) {
  Mover& the = TheMover();
  crt::MutexLock guard(the.lock);
  the.mover = std::move(mover);
}

void MoveWindowByPointer(HWND window, POINT screenPoint) {
  Mover& the = TheMover();
  WindowMover mover;
  {
    crt::MutexLock guard(the.lock);
    mover = the.mover;
  }
  if (mover) {
    mover(window, screenPoint);
  }
}

}  // namespace win32
