#pragma once

// Observers of the browser clean-up component, told of every change. The set does not own them: an observer
// detaches itself before it goes. The set's lock is held while observers are told, so an observer's Update must
// not attach or detach.

#include <set>

#include "browsercleanup/IObserver.h"
#include "crt/Lock.h"
#include "crt/ThreadSafety.h"

namespace bcu {

class Observable {
 public:
  Observable() = default;
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  // An observer already in the set stays there once.
  virtual void Attach(IObserver* observer) ZM_EXCLUDES(lock_);
  // An observer not in the set is no error.
  virtual void Detach(IObserver* observer) ZM_EXCLUDES(lock_);
  virtual void NotifyAll() ZM_EXCLUDES(lock_);

 protected:
  ~Observable() = default;

 private:
  crt::Mutex lock_;
  std::set<IObserver*> observers_ ZM_GUARDED_BY(lock_);
};

}  // namespace bcu
