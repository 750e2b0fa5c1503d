#include "app/object/StartUpActions.h"

#include <array>
#include <string>
#include <utility>

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TaskPool.h"
#include "app/base/texts/EditionTexts.h"
#include "app/object/AppNotifications.h"
#include "app/object/BrowserAddresses.h"
#include "app/object/ConsumerEditions.h"
#include "app/object/IpmDomainResolverThread.h"
#include "app/object/LoginCookieEvents.h"
#include "app/object/OneShotSetting.h"
#include "app/object/SandmoorBrowserShortcut.h"
#include "app/object/SandmoorHotKey.h"
#include "app/object/StartUpWaits.h"
#include "app/object/Zm5_MainWnd.h"
#include "browser/ZmChromiumMarketWnd.h"
#include "browsercleanup/ZmBehav_BrowserCleanup.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmApp.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/resources/UIApp.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "scan/ScanTasks.h"
#include "suite/base/Base.h"
#include "suite/common/SuiteFolders.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"
#include "tools/patchmgmt/PatchManagement.h"
#include "utilities/WebAddress.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"
#include "win32/Window.h"

namespace {

constexpr int32_t kWebRepOfferElement = 30;
constexpr int32_t kWelcomeElement = 10;
constexpr int32_t kAppStoreElement = 196;
constexpr int32_t kSetupOutroElement = 187;
constexpr int32_t kSilentToasterElement = 85;
constexpr int32_t kDefaultPopupSeconds = 20;
constexpr DWORD kCloudOffersDelayMs = 600000;
constexpr DWORD kOutroDelayMs = 5000;
constexpr DWORD kResolverWaitMs = 15000;
constexpr DWORD kPushPinAnswerMs = 5000;
constexpr int64_t kPushPinRefreshSeconds = 604800;
constexpr UINT kAppStoreWindowFlags = 129;
constexpr DWORD kWarningLevel = 3;
constexpr size_t kLongestPath = 260;
constexpr int32_t kPushPinCanInstall = 4;

constexpr char16_t kPushPinEventName[] = u"Local\\RefreshPuhpinWaitEvent";

// The argument of a UI-extension command that signals an event when done: the event's name, a tab, the text.
std::u16string EventArgument(std::u16string_view eventName, std::u16string_view text) {
  return std::u16string(eventName) + u"\t" + std::u16string(text);
}

// Where the product environment reads it back: [State] PushPin.
void WriteStatsState(const std::u16string& statsFile, int32_t state) {
  kdw::settings::SetPropertyToCustomFile(statsFile.c_str(), u"State", u"PushPin", state);
}

// Writes the answer signalled in time as the push pin's state (4 or 0); a time-out writes nothing.
void WaitForPushPinAnswer(const StartUpWaits& waits, HANDLE event, const std::u16string& statsFile) {
  if (waits.WaitFor(event, kPushPinAnswerMs) == WAIT_OBJECT_0) {
    int32_t refreshed = 0;
    if (kdw::settings::GetProperty(settings_keys::kMobileSecurityRefreshed, &refreshed) != 0) {
      refreshed = 0;
    }
    WriteStatsState(statsFile, refreshed != 0 ? kPushPinCanInstall : 0);
  }
  CloseHandle(event);
}

}  // namespace

StartUpActions::StartUpActions(const StartUpActionParts& parts) : parts_(parts) {}

int32_t StartUpActions::ReadEngineInt(LPCWSTR url) const {
  int32_t value = 0;
  if (parts_.context.Core()->GetPropertyInt(url, &value) != 0) {
    return 0;
  }
  return value;
}

void StartUpActions::RunQuickScanAtStartup() {
  IZemroCore& core = *parts_.context.Core();
  if (ConsumeOneShotSetting(core, settings_keys::kLaunchQuickScanAtStartup)) {
    core.StartTask(kQuickScanTaskId, 0);
  }
}

void StartUpActions::StartBrowserCleanup() {
  IZemroCore& core = *parts_.context.Core();
  ProductState& product = parts_.context.Product();
  if (product.IsComponentInstalled(core, u"zis_cmp_swhealth", nullptr)) {
    patchmgmt::RescanPagePatchMgmt();
  }
  if (!product.IsComponentInstalled(core, u"zis_cmp_bpc", nullptr)) {
    return;
  }
  parts_.behaviors.LinkGlobalBehavior(std::make_unique<browsercleanup::ZmBehav_BrowserCleanup>(parts_.browserCleanup));
  if (auto* cleanup = dynamic_cast<browsercleanup::ZmBehav_BrowserCleanup*>(
          parts_.behaviors.FindBehavior("ZmBehav_BrowserCleanup"))) {
    cleanup->StartWatcherThread();
  }
}

void StartUpActions::StopBrowserCleanupWatcher() {
  if (auto* cleanup = dynamic_cast<browsercleanup::ZmBehav_BrowserCleanup*>(
          parts_.behaviors.FindBehavior("ZmBehav_BrowserCleanup"))) {
    cleanup->StopWatcherThread();
  }
}

void StartUpActions::ShowBrowserWebRepOffer() {
  std::u16string url;
  if (BuildIpmRequestUrl(url, kWebRepOfferElement) != 0 || !IsWebAddress(url)) {
    return;
  }
  IZemroCore& core = *parts_.context.Core();
  if (core.LaunchChrome(0, url.c_str()) == 0) {
    core.SetPropertyInt(settings_keys::kShowChromeWebRepInstallOffer, 0);
  }
}

void StartUpActions::ScheduleCloudStorageOffers() {
  const int32_t dropbox = ReadEngineInt(settings_keys::kShowDropbox);
  const int32_t googleDrive = ReadEngineInt(settings_keys::kShowGoogleDrive);
  if (dropbox != 1 && googleDrive != 1) {
    return;
  }
  IZemroCore* core = parts_.context.Core();
  PostWorkerTask(parts_.context.Tasks(), [core, &waits = parts_.waits] {
    if (waits.Pause(kCloudOffersDelayMs)) {
      core->UpdateGoogleDriveOffer(0);
      core->UpdateDropboxOffer(0);
    }
  });
}

void StartUpActions::ShowWelcomeDialog(int32_t edition) {
  std::u16string url;
  if (!IsConsumerEdition(edition) || BuildIpmRequestUrl(url, kWelcomeElement) != 0) {
    return;
  }
  const std::u16string editionCode = GetEditionCode(edition, parts_.context.Core());
  ZmHtm_DlgRemoteContent welcome(url.c_str(), editionCode.c_str(), false, kAppStoreWindowFlags, -1);
  welcome.DoModalPage(u"IDR_HTM_DIALOG_NAG_SCREEN");
}

void StartUpActions::ShowRemoteElementAtStartup(int32_t element) {
  if (element < 1) {
    return;
  }
  std::u16string url;
  if (BuildIpmRequestUrl(url, element) != 0) {
    url.clear();
  }
  IZemroCore& core = *parts_.context.Core();
  if (element == kSetupOutroElement || element == kSilentToasterElement) {
    ShowRemoteElementToaster(url, element == kSilentToasterElement);
  } else if (!IsWebAddress(url)) {
    logDebugA(kWarningLevel, "Start-up element %d not opened: its address is not a web address", element);
  } else if (core.LaunchChrome(1, url.c_str()) != 0) {
    OpenInUsersBrowser(parts_.context, url, true);
  }
  core.SetPropertyInt(settings_keys::kShowRemoteElementAtStartup, 0);
}

void StartUpActions::ShowRemoteElementToaster(const std::u16string& url, bool evenInSilentMode) {
  int32_t seconds = kDefaultPopupSeconds;
  if (parts_.context.Core()->GetPropertyInt(settings_keys::kPopupDurationBlue, &seconds) != 0) {
    seconds = kDefaultPopupSeconds;
  }
  ZmPopupMessageParams request;
  request.templateId = u"IDR_HTM_TASKBAR_POPUP_REMOTE";
  request.contentRef = url.c_str();
  request.lifeTimeSeconds = seconds;
  request.factory = GetPopupWithChildFrameFactory();
  request.showInSilentMode = evenInSilentMode ? 1 : 0;
  if (const HWND tray = parts_.tray.GetSafeHwnd()) {
    SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
  }
}

void StartUpActions::ShowSetupOutroAsync() {
  const HANDLE resolver = parts_.resolver.Handle();
  PostWorkerTask(parts_.context.Tasks(), [this, resolver] {
    if (!parts_.waits.Pause(kOutroDelayMs)) {
      return;
    }
    if (resolver != nullptr && parts_.waits.WaitFor(resolver, kResolverWaitMs) == WAIT_ABANDONED) {
      return;
    }
    PostGuiTask(parts_.context.Tasks(), parts_.tray.GetSafeHwnd(), [this] { ShowAppStoreWindow(); });
  });
}

void StartUpActions::ShowAppStoreWindow() {
  std::u16string url;
  if (BuildIpmRequestUrl(url, kAppStoreElement) != 0) {
    url.clear();
  }
  const ZmHtm_Base::ParamMap arguments = {{u"url", url}, {u"frame_style", u"no_close"}};
  SetAppStoreDialogOpen(true);
  {
    ZmHtm_Dialog dialog(kAppStoreWindowFlags, parts_.mainWindow.get());
    dialog.DoModalPageWithArgs(u"IDR_HTM_APPSTORE_CHROMIUM", arguments);
  }
  SetAppStoreDialogOpen(false);
  ZmHtm_Command(u"load_page:page_status").Execute(nullptr);
}

void StartUpActions::ApplySandmoorDesktopSettings() {
  IZemroCore& core = *parts_.context.Core();
  HANDLE config = nullptr;
  if (core.OpenSandboxConfig(&config) != 0) {
    return;
  }
  int32_t icon = 0;
  if (core.GetSandmoorDesktopIcon(config, &icon) == 0) {
    app::CreateSandmoorBrowserShortcut(icon != 0);
  }
  int32_t enabled = 0, ctrl = 0, alt = 0, shift = 0, win = 0;
  BYTE key = 0;
  if (core.GetSandmoorHotkey(config, &enabled, &ctrl, &alt, &shift, &win, &key) == 0) {
    app::RegisterSandmoorHotKey(parts_.tray.m_hWnd, enabled, ctrl, alt, shift, win, key);
  }
  core.CloseSandboxConfig(config);
}

void StartUpActions::ImportZemroComCookiesOnce() {
  IZemroCore& core = *parts_.context.Core();
  int32_t stored = 0;
  if (core.GetPropertyInt(settings_keys::kWebSiteCookiesStored, &stored) != 0 || stored != 0) {
    return;
  }
  core.SetPropertyInt(settings_keys::kWebSiteCookiesStored, 1);
  parts_.uiExtensions.RunCommandAsync(u"extract_zemro_cookies", settings_keys::kWebSiteCookies);
}

void StartUpActions::OfferMobileSecurityOnce() {
  if (ConsumeOneShotSetting(*parts_.context.Core(), settings_keys::kInstallMobileSecurity)) {
    parts_.uiExtensions.RunCommandAsync(u"install_mobile_security", u"");
  }
}

void StartUpActions::ImportLoginCookies() {
  const std::u16string appData = parts_.folders.GetAppDataFolder();
  if (appData.empty() || basValidatePath(appData.c_str(), 1) != 0) {
    return;
  }
  static constexpr const char16_t* kCommands[kLoginCookieEventCount] = {u"extract_facebook_cookies",
                                                                        u"extract_googleplus_cookies"};
  for (size_t slot = 0; slot < kLoginCookieEventCount; ++slot) {
    if (parts_.loginCookies.Create(slot) == nullptr) {
      continue;
    }
    const std::u16string argument = EventArgument(kLoginCookieEventNames[slot], LoginCookieFile(appData, slot));
    if (parts_.uiExtensions.RunCommandAsync(kCommands[slot], argument.c_str()) != 0) {
      parts_.loginCookies.Forget(slot);
    }
  }
}

void StartUpActions::ShowCleanupServiceToasterOnce() {
  IZemroCore& core = *parts_.context.Core();
  int32_t pending = 0;
  if (core.GetPropertyInt(settings_keys::kCleanupServiceStartToaster, &pending) != 0 || pending == 0) {
    return;
  }
  core.SetPropertyInt(settings_keys::kCleanupServiceStartToaster, 0);
  parts_.notifications.OnSkipfastResult(6, 0);
}

void StartUpActions::RefreshPushPinState() {
  int64_t lastRefresh = 0;
  if (kdw::settings::GetProperty(settings_keys::kMobileSecurityLastRefresh, &lastRefresh) != 0) {
    lastRefresh = 0;
  }
  const int64_t now = _time64(nullptr);
  if (lastRefresh > 0 && now < lastRefresh + kPushPinRefreshSeconds) {
    return;
  }
  kdw::settings::SetProperty(settings_keys::kMobileSecurityLastRefresh, now);
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kPushPinEventName);
  if (event == nullptr) {
    return;
  }
  char16_t statsFile[kLongestPath] = {};
  basCreatePath((std::u16string(fsGetZemroProgramPath()) + u"\\Setup").c_str(), u"Stats.ini", statsFile,
                static_cast<DWORD>(kLongestPath));
  const std::u16string stats = statsFile;
  const std::u16string argument = EventArgument(kPushPinEventName, settings_keys::kMobileSecurityRefreshed);
  if (parts_.uiExtensions.RunCommandAsync(u"can_install_mobile_security", argument.c_str()) != 0) {
    WriteStatsState(stats, 0);
    CloseHandle(event);
    return;
  }
  PostWorkerTask(parts_.context.Tasks(),
                 [event, stats, &waits = parts_.waits] { WaitForPushPinAnswer(waits, event, stats); });
}
