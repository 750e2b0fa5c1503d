#pragma once

// Opens a file of the suite that another process hands the tray: a settings export is imported, a theme or a
// sound pack installed. The path comes from outside, so the file must exist and its name only reaches the
// user's questions made harmless for markup.

#include <string>

#include "crt/WinTypes.h"
#include "notify/core/CSystemTray.h"

namespace notify {

// `ask` asks before a theme or sound pack is installed; `owner` owns the messages. Files of other kinds are
// left alone.
void OpenSuiteFile(TrayCommandSink& sink, HWND owner, const std::u16string& path, bool ask);

}  // namespace notify
