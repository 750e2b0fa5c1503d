#pragma once

// Hands a sample with its report to the engine, and tells the user why it did not go.

#include <string>

#include "crt/WinTypes.h"
#include "settings/submit/SubmitReport.h"

class IZemroCore;

namespace settings {

// The engine's answer; 1 without an engine (null `core`).
DWORD SubmitToEngine(IZemroCore* core, const std::u16string& file, const std::u16string& displayName,
                     const std::u16string& subject, DWORD kind, DWORD flags, const SubmitReport& report);
// The error text of the status in an error box; for 129 the note that the report is incomplete.
void ShowSubmitFailure(DWORD status, HWND owner);

}  // namespace settings
