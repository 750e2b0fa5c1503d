/*
 * Answers the update handlers' questions from the application's objects and moves work that
 * belongs on the user-interface thread there through PostGuiTask. The main window pointer and tray
 * handle are copies taken at construction, so a host made before those windows exist does not
 * notice them later. The page readiness is read through a reference and stays current.
 */
#include "app/object/AppUpdateAlertHost.h"

#include <utility>

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TaskPool.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/ProgramModulePath.h"
#include "app/object/SettingsPasswordQuestion.h"
#include "app/object/UiSessionRegistration.h"
#include "app/object/Zm5_MainWnd.h"
#include "htmlui/ZmAppContext.h"
#include "mfc/CWinApp.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "scan/RunningScanTracker.h"
#include "settings/SettingsPasswordGate.h"

namespace {

// The caller flags of a reboot the engine asks for.
constexpr int32_t kEngineRebootRequest = 16;

}  // namespace

bool AppUpdateAlertHost::HtmlReady() { return parts_.html.htmlReady; }

std::u16string AppUpdateAlertHost::ModulePath() { return ProgramModulePath(); }

bool AppUpdateAlertHost::IsPasswordProtected(UINT area) { return ::IsPasswordProtected(context_, area); }

int32_t AppUpdateAlertHost::AskSettingsPassword(UINT area) {
  return AskSettingsPasswordViaTray(parts_.trayWindow, area);
}

int AppUpdateAlertHost::SystemMessageBox(LPCWSTR text, UINT type) { return AfxMessageBox(text, type); }

bool AppUpdateAlertHost::IsComponentInstalled(LPCWSTR component) {
  IZemroCore* core = context_.Core();
  // Without an engine a component counts as not installed.
  return core != nullptr && context_.Product().IsComponentInstalled(*core, component, nullptr);
}

bool AppUpdateAlertHost::IsScanRunning() { return parts_.scans.IsTimerRunning(); }

UiExtensionWake& AppUpdateAlertHost::UiExtensions() { return parts_.uiExtensions; }

void AppUpdateAlertHost::ReloadMainWindow() {
  if (parts_.mainWindow != nullptr) {
    parts_.mainWindow->ReloadHook();
  }
}

bool AppUpdateAlertHost::PostGuiTask(std::function<void()> task) {
  // The `::` reaches the free function instead of this member. The result says whether the task
  // was accepted, not whether it has run.
  return ::PostGuiTask(context_.Tasks(), parts_.trayWindow, std::move(task)) != FALSE;
}

void AppUpdateAlertHost::AskReboot(bool force) {
  if (!HtmlReady()) {
    return;
  }
  // Captures the context rather than `this`, so the task does not need the host to be alive when
  // it runs.
  PostGuiTask([&context = context_, force] {
    // Checked when the task runs, not when it is posted: two requests may be queued before the
    // first one opens the question, and the second must then find it open.
    if (!context.IsRebootQuestionOpen()) {
      context.RebootIfAsked(force, kEngineRebootRequest, false);
    }
  });
}

void AppUpdateAlertHost::RefreshRunningScan() {
  // Holds the tracker itself for the same reason: the host may be gone by the time the task runs.
  PostGuiTask([&scans = parts_.scans] { scans.Refresh(); });
}

// The engine may not be connected (yet or any more) when it says the components changed.
void AppUpdateAlertHost::RefreshComponents() {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  RegisterUiSession(*core, parts_.commandLine);
  context_.Product().Refresh(*core);
}
