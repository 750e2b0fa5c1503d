/*
 * Forwards shield names and popups directly, and turns the pool's BOOL result into a bool, so
 * callers learn when a task was not posted.
 */
#include "app/object/AppSandboxAlertHost.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/BaseShieldNames.h"
#include "notify/core/ZmPopupManager.h"

std::u16string AppSandboxAlertHost::ShieldDisplayName(LPCWSTR shield) { return BaseShieldDisplayName(shield); }

bool AppSandboxAlertHost::PostGuiTask(std::function<void()> task) {
  return ::PostGuiTask(tasks_, trayWindow_, std::move(task)) != FALSE;
}

ZmToasterManager* AppSandboxAlertHost::Toasters() { return &popups_; }
