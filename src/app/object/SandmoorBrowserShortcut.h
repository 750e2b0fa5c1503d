#pragma once

// The desktop shortcut that starts the program straight into the safe-browsing desktop's browser.

#include <string>
#include <string_view>

namespace app {

// The name without path separators, the reserved characters \ / : * ? " < > | and "..", so that a
// translated text can only ever name a file on the desktop.
std::u16string CleanShortcutName(std::u16string_view name);

// "%USERPROFILE%\Desktop\<cleaned name>.lnk" expanded; empty when it cannot be expanded.
std::u16string SandmoorBrowserShortcutPath(std::u16string_view name);

// Saves a shortcut at `linkPath` to the program of `programFolder` with the switch "/sdmoorbrowser" and
// the browser's icon; true when it was saved.
bool SaveSandmoorBrowserShortcut(const std::u16string& linkPath, const std::u16string& programFolder);

// Creates the shortcut under the name of the UI language (its string 7357, "Sandmoor Browser" without one)
// when `create`, else removes it. Removing answers true when the path could be had, whether a file was there.
bool CreateSandmoorBrowserShortcut(bool create);

}  // namespace app
