#pragma once

// Paths that service properties hand the page as files are used only when they name a local file: no reply can
// make the program or the page touch a network share or a device.

#include <string_view>

namespace patchmgmt {

// A drive letter, a colon and a backslash; "\\server" shares and "\\?\" or "\\.\" device forms are not.
bool IsLocalAbsolutePath(std::string_view path);

}  // namespace patchmgmt
