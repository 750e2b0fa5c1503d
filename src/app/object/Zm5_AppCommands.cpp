#include <string>

#include "app/object/AppCommands.h"
#include "app/object/PendingSteps.h"
#include "app/object/ProtectionCommands.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "app/runtime/AnnotatedCriticalSection.h"
#include "crt/ErrorCodes.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "notify/CSystemTray.h"
#include "notify/CUiExtensionEventsPoller.h"
#include "suite/common/DepOs.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Waits.h"

namespace {

constexpr const char16_t* kMobileSecurityWaitEvent = u"Local\\InstallMobileSecurityWaitEvent";
// How long the extensions have to answer: a first wait and the one behind the progress dialog.
constexpr DWORD kMobileSecurityAnswerWait = 1000 + 4000;
constexpr DWORD kOfferThreadExitWait = 5000;

}  // namespace

// Without the window there is nobody to act on the message; a null window would make it a thread message.
void Zm5_App::PostToTrayWindow(UINT message) {
  if (const HWND tray = systemTray_->GetSafeHwnd()) {
    PostMessageW(tray, message, 0, 0);
  }
}

bool Zm5_App::runCommand(ZmHtm_Command& command) {
  const std::u16string* word = command.GetVerb();
  if (word == nullptr) {
    return false;
  }
  const app::AppCommandRow* found = app::FindAppCommand(app::AppCommands(), *word);
  if (found == nullptr) {
    return false;
  }
  found->Run(*this, command);
  return true;
}

void Zm5_App::SetFirewallMode(ZmHtm_Command& command) {
  app::SetFirewallMode(*this, command, systemTray_->GetSafeHwnd());
}

void Zm5_App::StartMobileSecurityCheck() {
  // The handle is stored under the lock the thread takes to clear it, so a thread that ends at once cannot
  // clear it before it is there.
  AnnotatedCriticalSectionLock guard(appLock_);
  if (!mobileSecurityThread_) {
    mobileSecurityThread_.reset(dep_osBeginThread(&Zm5_App::InstallMobileSecurityThread, nullptr));
  }
}

bool Zm5_App::MobileSecurityCheckRunning() {
  AnnotatedCriticalSectionLock guard(appLock_);
  return static_cast<bool>(mobileSecurityThread_);
}

// Until the offer check comes, the thread waits for the extensions' answer as the check does, then ends.
DWORD Zm5_App::InstallMobileSecurityThread(void*) {
  Zm5_App* app = RunningApp();
  if (app == nullptr) {
    return ERROR_INVALID_FUNCTION;
  }
  app::RecordPendingStep("InstallMobileSecurityThread");
  if (HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, kMobileSecurityWaitEvent)) {
    WaitForSingleObject(answered, kMobileSecurityAnswerWait);
    CloseHandle(answered);
  }
  app->EndMobileSecurityThread();
  return ERROR_SUCCESS;
}

// The thread closes its own handle as it ends, so the wait is on a copy taken under the lock it clears it under.
void Zm5_App::WaitForOfferThread() {
  HANDLE thread = nullptr;
  {
    AnnotatedCriticalSectionLock guard(appLock_);
    if (!mobileSecurityThread_ || !DuplicateHandle(GetCurrentProcess(), mobileSecurityThread_.get(),
                                                   GetCurrentProcess(), &thread, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      return;
    }
  }
  dep_osWaitForThread(thread, kOfferThreadExitWait);
  dep_osCloseThread(thread);
}

void Zm5_App::EndMobileSecurityThread() {
  AnnotatedCriticalSectionLock guard(appLock_);
  mobileSecurityThread_.reset();
}

bool Zm5_App::RunUiExtensionCommand(ZmHtm_Command& command) {
  const std::u16string* word = command.GetVerb();
  if (word == nullptr) {
    return false;
  }
  std::u16string arguments;
  const auto& tokens = command.Tokens();
  for (size_t index = 2; index < tokens.size(); ++index) {
    arguments += tokens[index] + u'\t';
  }
  uiExtensions_->RunCommandAsync(word->c_str(), arguments.c_str());
  return true;
}
