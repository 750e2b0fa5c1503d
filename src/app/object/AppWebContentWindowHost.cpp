/*
 * Forwards to process-wide helpers and adds no state; `::PostGuiTask` is qualified because the
 * bare name would call the member again.
 */
#include "app/object/AppWebContentWindowHost.h"

#include <utility>

#include "app/base/runtime/TutorialFirstPage.h"
#include "app/object/AppTasks.h"

bool AppWebContentWindowHost::IsTutorialPending() const { return WasTutorialChosen(); }

void AppWebContentWindowHost::ClearTutorialPending() { ClearTutorialChosen(); }

void AppWebContentWindowHost::PostGuiTask(std::function<void()> task) { ::PostGuiTask(std::move(task)); }
