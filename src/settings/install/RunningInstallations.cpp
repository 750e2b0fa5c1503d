#include "settings/install/RunningInstallations.h"

#include <condition_variable>
#include <mutex>

#include "crt/Clock.h"

namespace settings {
namespace {

struct Installations {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

Installations& Running() {
  static Installations installations;
  return installations;
}

}  // namespace

RunningInstallation::RunningInstallation() {
  Installations& installations = Running();
  std::lock_guard lock(installations.mutex);
  ++installations.running;
}

RunningInstallation::~RunningInstallation() {
  Installations& installations = Running();
  {
    std::lock_guard lock(installations.mutex);
    --installations.running;
  }
  installations.ended.notify_all();
}

bool WaitForInstallations(DWORD milliseconds) {
  Installations& installations = Running();
  crt::Clock& clock = crt::CurrentClock();
  std::unique_lock lock(installations.mutex);
  return clock.WaitUntil(lock, installations.ended, clock.DeadlineAfter(milliseconds),
                         [&] { return installations.running == 0; });
}

}  // namespace settings
