// The windows every later step of the start relies on, and the embedded browser's deferred start.

#include <memory>
#include <string>

#include "app/base/conditions/UiConditions.h"
#include "app/object/AppNotifications.h"
#include "app/object/AppPopupHost.h"
#include "app/object/AppSubsystemHosts.h"
#include "app/object/AppUiConditions.h"
#include "app/object/ApplicationIcons.h"
#include "app/object/CTrayWnd.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/StartupSwitches.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/Clock.h"
#include "crt/Format.h"
#include "gdi/Images.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/AfxResources.h"
#include "modules/Modules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/PopupTimers.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/WindowCreationRetries.h"
#include "notify/core/ZmPopupManager.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"

namespace {

constexpr UINT kAppTitleString = 183;
constexpr UINT kBalloonTitleString = 3605;
constexpr UINT kBalloonTextString = 3606;
constexpr DWORD kFirstStartSound = 140;
constexpr DWORD kUserAgentLength = 1024;

}  // namespace

// The order matters. The icons are loaded first because the owner window takes its own from them,
// and PrepareFirstStart fills in the balloon that CreateTrayIcons is given. The tray window must
// exist before its handle is stored for engine events, and windowsReady_ is set only after that.
void Zm5_App::CreateMainWindow() {
  icons_->Load();
  CreateOwnerWindow();
  appTitle_ = htmlui::LanguageString(kAppTitleString);
  mainWindow_ = std::make_unique<Zm5_MainWnd>(&hosts_->frame, *customLogo_);
  m_pMainWnd = mainWindow_.get();
  // A second, atomic pointer to the same window, for MainWindowHandle to read without touching the
  // owning mainWindow_.
  mainWindowForThreads_ = mainWindow_.get();
  secureTaskbar_ = Zm5_Taskbar::GetInstance();
  PrepareFirstStart();
  CreateTrayIcons(mainWindow_.get(), firstStartBalloon_.show, firstStartBalloon_.title, firstStartBalloon_.text);
  engineEventWindow = systemTray_->GetSafeHwnd();
  windowsReady_ = true;
  notifications_->SetTrayReady();
  // The messages are posted, so they wait for the message loop and do not run inside this method.
  // That is what defers the browser's start.
  if (const HWND tray = systemTray_->GetSafeHwnd()) {
    PostMessageW(tray, WM_ZM_START_BROWSER, 0, 0);
    PostMessageW(tray, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kStatusChanged), 0);
  }
  // Requests made before the windows existed wait in the queue for the first tick.
  popupManager_->SetHost(popupHost_.get());
  StartPopupTimers(systemTray_->GetSafeHwnd(), *popupManager_);
}

// The start goes on without the owner window when it cannot be made. The windows it owns show the desktop its
// icon, the program's.
bool Zm5_App::CreateOwnerWindow() {
  // FALSE means that the retries are used up as well. CreateMainWindow ignores the result, and
  // only the icons below are skipped.
  if (notify::CreateWithRetries([this] { return trayWnd_->CreateHidden(); }) == FALSE) {
    return false;
  }
  trayWnd_->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons_->ForSize(ICON_BIG)));
  trayWnd_->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons_->ForSize(ICON_SMALL)));
  return true;
}

// The balloon and the sound greet a new installation once: "HideBalloon" keeps them from coming back.
void Zm5_App::PrepareFirstStart() {
  DWORD hideBalloon = 0;
  // A failed read counts as "not hidden yet", so the greeting is given.
  if (Core()->GetUIValue(u"HideBalloon", &hideBalloon, sizeof hideBalloon) != 0) {
    hideBalloon = 0;
  }
  if (hideBalloon != 0) {
    return;
  }
  const DWORD shown = 1;
  // Written before the balloon is shown, so a start that breaks off later still counts as the one
  // greeting.
  Core()->SetUIValue(u"HideBalloon", &shown, sizeof shown);
  firstStartBalloon_ = {htmlui::LanguageString(kBalloonTitleString), htmlui::LanguageString(kBalloonTextString), true};
  // The "business" condition silences only the sound; the balloon prepared above is shown either
  // way.
  if (!EvaluateUiCondition(u"business", AppUiConditions(*this, *this))) {
    Core()->PlaySound(kFirstStartSound);
  }
}

int Zm5_App::GetBrowserUserAgent() {
  if (!IsBrowserReady()) {
    return 0;
  }
  std::u16string userAgent(kUserAgentLength, u'\0');
  kdw::settings::GetProperty(2, u"Common", u"DizezeziUserAgent", u"Dizezezi Chrome/3.1650.1562(Win)", userAgent.data(),
                             kUserAgentLength);
  // Cuts the 1024-character buffer at the first null. Otherwise the version would be appended
  // behind the padding, out of reach for code that reads up to a null. Version 5, 2, 291 adds "
  // (5.2.291)".
  userAgent.resize(std::char_traits<char16_t>::length(userAgent.c_str()));
  const EngineVersion& version = html_->engineVersion;
  userAgent += crt::FormatW(u" (%d.%d.%d)", version.major, version.minor, version.build);
  Initialize(userAgent);
  // Applies only to a main window that has not been created yet; one that is already open is not
  // brought forward. It comes after Initialize, so the browser has its user agent by then.
  if (switches_->showUi && mainWindow_ != nullptr && mainWindow_->GetSafeHwnd() == nullptr) {
    mainWindow_->ShowAndActivate();
  }
  return 0;
}

void Zm5_App::DestroyMainWindow() {
  // The pointer for other threads is cleared first, and ownership then moves to a local. Code that
  // runs during DestroyWindow thus finds the members already null, and the object itself is
  // deleted when the method returns.
  mainWindowForThreads_ = nullptr;
  std::unique_ptr<Zm5_MainWnd> window = std::move(mainWindow_);
  if (m_pMainWnd == window.get()) {
    m_pMainWnd = nullptr;
  }
  if (window != nullptr && window->GetSafeHwnd() != nullptr) {
    window->DestroyWindow();
  }
}

void Zm5_App::DestroyApplicationIcons() { icons_->Destroy(); }

HWND Zm5_App::MainWindowHandle() const {
  // Loaded once into a local, so the null test and the use see the same pointer. The handle is
  // null before the window is created and after DestroyMainWindow has begun.
  const Zm5_MainWnd* window = mainWindowForThreads_.load();
  return window != nullptr ? window->GetSafeHwnd() : nullptr;
}
