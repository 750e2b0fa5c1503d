/*
 * Prepares what the user interface needs before a page can be shown. InitHtmlayoutAndResources
 * installs the engine callbacks, loads the language and common modules, then the style sheet and
 * the page pool. It returns false as soon as the language, the common resources or the pool cannot
 * be loaded, and the later steps are then left undone. The extensions poller and the engine event
 * thread start last, once all of that is in place. The engine version read on the way is kept in
 * html_ for later requests. AddPrivateFonts stands apart from this sequence.
 */
#include <memory>
#include <string>

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/WinSatScores.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/CommandTracking.h"
#include "app/object/EngineEventThread.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/IpmDomainResolverThread.h"
#include "app/object/LanguageSwitch.h"
#include "app/object/StartupSwitches.h"
#include "app/object/ThemeModule.h"
#include "app/object/UiExtensionEventSender.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/Clock.h"
#include "crt/Format.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/UiLanguageSetting.h"
#include "fs/Directories.h"
#include "gdi/Text.h"
#include "hlengine/ExtraCallbacks.h"
#include "htmlui/EngineExports.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "remotecontent/RemoteContentLog.h"
#include "remotecontent/Zm5_GoogleTrackingModule.h"
#include "remotecontent/Zm5_UITrackingModule.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "win32/ProcessSettings.h"
#include "win32/Recorders.h"

namespace {

constexpr DWORD kDefaultLanguage = 1033;
// How long usage tracking waits for the user interface's first idle moment (a modal window shown at start never
// gives one to the application's loop).
constexpr DWORD kTrackingHeldAtStart = 5000;
constexpr DWORD kAllThreads = static_cast<DWORD>(-1);
using RemoteContentLogSetter = void (*)(hlengine::RemoteContentLog callback);

// The engine build with these exports; each takes 24 bytes of arguments.
constexpr const char* kEngineExtraExports[] = {
    "_HTMLayoutSetBeforeMenuCloseCallback@24", "_HTMLayoutSetCookieStoreCallback@24",
    "_HTMLayoutSetBuildCookieCallback@24", "_HTMLayoutSetRemoteContentLogCallback@24"};

// One missing export is enough for true. With no engine module loaded there is nothing to compare,
// so the answer is false.
bool EngineLacksAnExtraExport() {
  if (htmlui::EngineModule() == nullptr) {
    return false;
  }
  for (const char* name : kEngineExtraExports) {
    if (htmlui::FindEngineExport(name) == nullptr) {
      return true;
    }
  }
  return false;
}

}  // namespace

void AddPrivateFonts() {
  const std::u16string folder = std::u16string(fsGetZemroDataPath()) + u"\\Fonts\\";
  WIN32_FIND_DATAW found{};
  // The pattern takes in both .ttf and .otf files. FR_PRIVATE keeps the fonts to this process, and
  // Windows removes them when it ends.
  const HANDLE search = FindFirstFileW((folder + u"*.?tf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  // The test comes last because FindFirstFileW has already filled in the first file.
  do {
    AddFontResourceExW((folder + found.cFileName).c_str(), FR_PRIVATE, nullptr);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool Zm5_App::InitHtmlayoutAndResources() {
  // A mismatch is only reported and the start goes on; SetRemoteContentLogCallback looks its
  // export up again and does without it if it is absent.
  if (EngineLacksAnExtraExport() && Core() != nullptr) {
    Core()->ReportUiLibraryMismatch();
  }
  RegisterEngineCookieCallbacks();
  SetRemoteContentLogCallback();
  ipmResolver_->Start();
  if (IsConsumerEdition(Core()->GetEdition())) {
    AddTrackingModules();
  }
  if (!LoadStartLanguage()) {
    return false;
  }
  // The result is not looked at, so the start goes on without this module, unlike the language and
  // common ones.
  htmlui::ResourceModules().vorar.Load(u"VorarRes.dll");
  languages_->UpdateHelpFilePath();
  if (!LoadCommonResources()) {
    return false;
  }
  UseLocalizedLogo(true);
  // Has to come before ReadRemoteContentFacts, which copies the version from html_.
  ReadEngineVersion();
  LoadThemeModule(*this, nullptr);
  ImmDisableIME(kAllThreads);
  InitMasterCss();
  SetBrowserReady(m_hInstance);
  html_->pool = std::make_unique<ZmHtm_File>();
  if (!html_->pool->LoadPool()) {
    return false;
  }
  html_->htmlReady = true;
  // The setting works once: it is cleared as soon as it is read, so the next start does not show
  // the window again. The switch is used later by GetBrowserUserAgent, which opens the main window
  // when the browser is up.
  if (ReadEngineInt(settings_keys::kShowUiAtStartup) != 0) {
    Core()->SetPropertyInt(settings_keys::kShowUiAtStartup, 0);
    switches_->showUi = true;
  }
  ReadRemoteContentFacts();
  uiExtensions_->Start(app::UiExtensionEventSender(*systemTray_));
  engineEvents_->Start();
  return true;
}

void Zm5_App::SetRemoteContentLogCallback() {
  if (const auto setter =
          htmlui::FindEngineExport<RemoteContentLogSetter>("_HTMLayoutSetRemoteContentLogCallback@24")) {
    setter(&writeRemoteContentLog);
  }
}

void Zm5_App::AddTrackingModules() {
  kdw::ui::logs::Loggers& loggers = GetLoggers();
  loggers.AddLogger(
      std::make_unique<Zm5_GoogleTrackingModule>([&product = Product()] { return product.GetEditionType(); }));
  loggers.AddLogger(std::make_unique<Zm5_UITrackingModule>());
  commandTracking_->TurnOn();
  // Released at the first idle moment, once the first window has been painted.
  loggers.HoldOffers(crt::CurrentClock().DeadlineAfter(kTrackingHeldAtStart));
  if (!loggers.WorkerRunning()) {
    loggers.StartWorker();
  }
}

bool Zm5_App::LoadStartLanguage() {
  // A result of 0 means that no language is configured.
  const DWORD configured = ::GetUILanguage(Core());
  DWORD language = configured != 0 ? configured : kDefaultLanguage;
  ResDLL& module = htmlui::ResourceModules().language;
  const std::u16string path = LanguageModulePath(language);
  // Load returns 0 on success. If language 1031 is configured and fails, the user sees the message
  // and 1033 is tried; if 1033 itself was the one that failed, it is not tried twice.
  if (module.Load(path.c_str()) != 0) {
    MessageBoxW(nullptr, (u"Failed to load language dll [" + path + u"]").c_str(), nullptr, MB_OK);
    if (language == kDefaultLanguage || module.Load(LanguageModulePath(kDefaultLanguage).c_str()) != 0) {
      return false;
    }
    language = kDefaultLanguage;
    // The fallback is stored, so the next start asks for the default language directly.
    Core()->SetPropertyInt(settings_keys::kUiLanguage, static_cast<int32_t>(kDefaultLanguage));
  }
  htmlui::SetUiLanguageId(language);
  return true;
}

bool Zm5_App::LoadCommonResources() {
  if (htmlui::ResourceModules().common.Load(u"CommonRes.dll") == 0) {
    return true;
  }
  MessageBoxW(nullptr, u"Failed to load CommonRes.dll", nullptr, MB_OK);
  return false;
}

void Zm5_App::ReadEngineVersion() {
  EngineStatusRecord status{};
  Core()->GetStatus(reinterpret_cast<BYTE*>(&status), sizeof status);
  // The top byte is the major version, the next byte the minor and the low 16 bits the build:
  // 0x05020123 gives 5, 2 and 291. The record starts zeroed, so a call that writes nothing gives
  // 0.0.0.
  html_->engineVersion = {static_cast<int>(status.version >> 24), static_cast<int>((status.version >> 16) & 0xFF),
                          static_cast<int>(status.version & 0xFFFF)};
}

// Remote-content requests send these as they were at start-up.
void Zm5_App::ReadRemoteContentFacts() {
  const EngineVersion& version = html_->engineVersion;
  remotecontent::IpmStartValues values{version.major, version.minor, version.build};
  // The results are not checked; a call that writes nothing leaves the field at its initial value.
  Core()->GetPropertyInt(settings_keys::kComputersInAd, &values.computersInDirectory);
  Core()->GetPropertyInt(settings_keys::kFreeInBusiness, &values.freeInBusiness);
  GetWinSatScores(values.processorScore, values.systemScore);
  ipmRequests_->SetIpmStartValues(values);
}
