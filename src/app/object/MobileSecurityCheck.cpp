#include "app/object/MobileSecurityCheck.h"

#include "app/object/PendingSteps.h"
#include "crt/ErrorCodes.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

namespace {

constexpr const char16_t* kMobileSecurityWaitEvent = u"Local\\InstallMobileSecurityWaitEvent";
// How long the extensions have to answer: a first wait and the one behind the progress dialog.
constexpr DWORD kMobileSecurityAnswerWait = 1000 + 4000;
constexpr DWORD kOfferThreadExitWait = 5000;

}  // namespace

void MobileSecurityCheck::Start(DEP_THREAD_START thread) {
  // The handle is stored under the lock the thread takes to clear it, so a thread that ends at once cannot
  // clear it before it is there.
  crt::MutexLock guard(appLock_);
  if (!thread_) {
    thread_.reset(dep_osBeginThread(thread, nullptr));
  }
}

bool MobileSecurityCheck::Running() {
  crt::MutexLock guard(appLock_);
  return static_cast<bool>(thread_);
}

// Until the offer check comes, the thread waits for the extensions' answer as the check does, then ends.
DWORD MobileSecurityCheck::Run() {
  app::RecordPendingStep("InstallMobileSecurityThread");
  if (HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, kMobileSecurityWaitEvent)) {
    WaitForSingleObject(answered, kMobileSecurityAnswerWait);
    CloseHandle(answered);
  }
  End();
  return ERROR_SUCCESS;
}

// The thread closes its own handle as it ends, so the wait is on a copy taken under the lock it clears it under.
void MobileSecurityCheck::WaitForExit() {
  HANDLE thread = nullptr;
  {
    crt::MutexLock guard(appLock_);
    if (!thread_ || !DuplicateHandle(GetCurrentProcess(), thread_.get(), GetCurrentProcess(), &thread, 0, FALSE,
                                     DUPLICATE_SAME_ACCESS)) {
      return;
    }
  }
  dep_osWaitForThread(thread, kOfferThreadExitWait);
  dep_osCloseThread(thread);
}

void MobileSecurityCheck::End() {
  crt::MutexLock guard(appLock_);
  thread_.reset();
}
