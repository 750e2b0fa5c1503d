#pragma once

// Opens a scan task's report file in the viewer for XML or for text, by the file's content type rather than its
// extension, so a report the task library names with any ending still opens in a viewer that reads it.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

// `owner` may be null. Nothing happens for a task without a readable label or report file.
void ShowTaskReport(IZemroCore& core, HWND owner, LPCWSTR task);
