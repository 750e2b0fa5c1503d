#include "app/object/MobileSecurityCheck.h"

#include <optional>
#include <string>

#include "app/object/AppNotifications.h"
#include "app/object/TrayProgressDialog.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "suite/common/DepOs.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

namespace {

constexpr const char16_t* kWaitEvent = u"Local\\InstallMobileSecurityWaitEvent";
// Where the extension writes its answer before it sets the event.
constexpr const char16_t* kAnswerProperty = settings_keys::kCanInstallMobileSecurity;
constexpr const char16_t* kCanInstallMethod = u"can_install_mobile_security";
// A quick answer shows no progress dialog; a slow one gets it and this much longer.
constexpr DWORD kQuickAnswerWait = 1000;
constexpr DWORD kSlowAnswerWait = 4000;
constexpr const char16_t* kProgressPage = u"IDR_HTM_DIALOG_RETRIEVING_INFORMATION";
constexpr const char16_t* kOfferPage = u"IDR_HTM_DIALOG_NAG_SCREEN";
constexpr int32_t kOfferElement = 179;
// The remote-content page about the product, for every way the offer cannot be made.
constexpr const char16_t* kFallbackCommand = u"open_ipm_url:142";
constexpr DWORD kOfferThreadExitWait = 5000;

}  // namespace

void MobileSecurityCheck::Start() {
  // The handle is stored under the lock the thread takes to clear it, so a thread that ends at once cannot
  // clear it before it is there.
  crt::MutexLock guard(appLock_);
  if (!thread_) {
    thread_.reset(dep_osBeginThread(&MobileSecurityCheck::InstallMobileSecurityThread, this));
  }
}

bool MobileSecurityCheck::Running() {
  crt::MutexLock guard(appLock_);
  return static_cast<bool>(thread_);
}

DWORD MobileSecurityCheck::InstallMobileSecurityThread(void* check) {
  return static_cast<MobileSecurityCheck*>(check)->Run();
}

DWORD MobileSecurityCheck::Run() {
  const DWORD result = Check();
  if (result != ERROR_SUCCESS) {
    tray_.PostCommand(kFallbackCommand, 0);
  }
  End();
  return result;
}

DWORD MobileSecurityCheck::Check() {
  const win32::UniqueHandle answered(CreateEventW(nullptr, TRUE, FALSE, kWaitEvent));
  if (!answered) {
    return GetLastError();
  }
  const std::u16string argument = std::u16string(kWaitEvent) + u"\t" + kAnswerProperty;
  if (const DWORD asked = extensions_.RunCommandAsync(kCanInstallMethod, argument.c_str()); asked != ERROR_SUCCESS) {
    return asked;
  }
  std::optional<TrayProgressDialog> progress;
  if (WaitForSingleObject(answered.get(), kQuickAnswerWait) != WAIT_OBJECT_0) {
    if (const HWND tray = tray_.GetSafeHwnd(); tray != nullptr) {
      progress.emplace(context_.Tasks(), tray, kProgressPage);
    }
    if (WaitForSingleObject(answered.get(), kSlowAnswerWait) != WAIT_OBJECT_0) {
      return WAIT_TIMEOUT;
    }
  }
  int32_t allowed = 0;
  if (IZemroCore* core = context_.Core(); core != nullptr) {
    core->GetPropertyInt(kAnswerProperty, &allowed);
  }
  if (allowed == 0) {
    return ERROR_GEN_FAILURE;
  }
  progress.reset();
  notifications_.OnShowPageRequest(kOfferPage, 0, kOfferElement, u"");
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
