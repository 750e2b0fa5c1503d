#pragma once

// The pinned applications of the safe-browsing desktop's taskbar, which the engine keeps: the list read and
// written whole, one application added or removed by its path, and the name a program is shown under.

#include <string>
#include <string_view>
#include <vector>

#include "sandbox/securedesktop/records/TaskbarAppRecord.h"

class IZemroCore;

namespace sandbox {

// The engine's records in order; none when the engine does not answer 0.
std::vector<TaskbarAppRecord> LoadTaskbarApps(IZemroCore& core);
// Hands the whole list to the engine; an empty list as a buffer of size 0. The engine's answer is not looked at.
void SaveTaskbarApps(IZemroCore& core, const std::vector<TaskbarAppRecord>& records);
// Adds the application unless one with exactly that path (letter case counts) is pinned already.
void StoreTaskbarApp(IZemroCore& core, const TaskbarAppRecord& record);
// Removes the first application with exactly that path; saves nothing when none has it.
void RemoveTaskbarApp(IZemroCore& core, std::u16string_view path);

// The safe browser, the calculator and notepad by the language's names; another program by its version resource's
// description, else by its file name without the last extension (a name whose only dot leads stays whole).
std::u16string GetAppDisplayName(std::u16string_view path);

}  // namespace sandbox
