#include "app/object/StartUpWaits.h"

#include "crt/ErrorCodes.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

StartUpWaits::StartUpWaits() : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

StartUpWaits::~StartUpWaits() {
  Stop();
  CloseHandle(stop_);
}

bool StartUpWaits::Pause(DWORD milliseconds) const { return WaitForSingleObject(stop_, milliseconds) == WAIT_TIMEOUT; }

DWORD StartUpWaits::WaitFor(HANDLE object, DWORD milliseconds) const {
  const HANDLE handles[] = {object, stop_};
  switch (WaitForMultipleObjects(2, handles, FALSE, milliseconds)) {
    case WAIT_OBJECT_0:
      return WAIT_OBJECT_0;
    case WAIT_TIMEOUT:
      return WAIT_TIMEOUT;
    default:
      return WAIT_ABANDONED;
  }
}

void StartUpWaits::Stop() const { SetEvent(stop_); }
