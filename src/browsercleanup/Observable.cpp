/*
 * Holds one mutex through every change and every walk of the observer set, so Detach on another
 * thread waits for a running notification.
 */
#include "browsercleanup/Observable.h"

namespace bcu {

void Observable::Attach(IObserver* observer) {
  const crt::MutexLock guard(lock_);
  observers_.insert(observer);
}

void Observable::Detach(IObserver* observer) {
  const crt::MutexLock guard(lock_);
  observers_.erase(observer);
}

void Observable::NotifyAll() {
  const crt::MutexLock guard(lock_);
  for (IObserver* observer : observers_) {
    observer->Update();
  }
}

}  // namespace bcu
