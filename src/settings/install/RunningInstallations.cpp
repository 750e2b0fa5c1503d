/*
 * Counts live RunningInstallation objects in one process-wide counter and lets a caller wait for
 * it to reach zero.
 */
#include "settings/install/RunningInstallations.h"

#include "crt/Clock.h"
#include "crt/Lock.h"

namespace settings {
namespace {

struct Installations {
  crt::Mutex mutex;
  crt::ConditionVariable ended;
  int running ZM_GUARDED_BY(mutex) = 0;
};

Installations& Running() {
  static Installations installations;
  return installations;
}

}  // namespace

RunningInstallation::RunningInstallation() {
  Installations& installations = Running();
  crt::MutexLock lock(installations.mutex);
  ++installations.running;
}

RunningInstallation::~RunningInstallation() {
  Installations& installations = Running();
  {
    crt::MutexLock lock(installations.mutex);
    --installations.running;
  }
  // Notified after the lock is released, so a woken waiter can take the mutex at once.
  installations.ended.NotifyAll();
}

bool WaitForInstallations(DWORD milliseconds) {
  Installations& installations = Running();
  crt::MutexLock lock(installations.mutex);
  // The count is tested again after a wake-up: when one of two installations ends, 1 is left and
  // the wait goes on until the second ends or the deadline passes.
  return installations.ended.WaitUntil(installations.mutex, crt::CurrentClock().DeadlineAfter(milliseconds),
                                       [&]() ZM_REQUIRES(installations.mutex) { return installations.running == 0; });
}

}  // namespace settings
