#include "app/object/EngineReadyWait.h"

#include "crt/WinTypes.h"
#include "suite/common/SharedObjects.h"
#include "suite/settings/Settings.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

constexpr int32_t kDefaultWaitSeconds = 30;
constexpr DWORD kMillisecondsPerSecond = 1000;

}  // namespace

void WaitForEngineReady() {
  const int32_t seconds = kdw::settings::ReturnProperty(0, u"UserInterface", u"WaitForZmvxReady", kDefaultWaitSeconds);
  // A negative value would make an endless wait of the conversion; it asks for no wait like 0.
  if (seconds <= 0) {
    return;
  }
  // Nobody holds the event when the service does not run: then there is nothing to wait for.
  HANDLE ready = secCreateSharedEvent(dep_secGetPublicSecurity(), kEngineReadyEventId, 1);
  if (ready == nullptr) {
    return;
  }
  WaitForSingleObject(ready, static_cast<DWORD>(seconds) * kMillisecondsPerSecond);
  CloseHandle(ready);
}
