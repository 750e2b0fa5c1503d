#pragma once

// The page commands for folders and the certificate of a blocked connection. Argument 1 and 2 are the command's
// tokens after its word; each handler does nothing without what it needs (the engine, a source element).

#include <string>

#include "htmlui/ZmAppContext.h"

namespace app {

// Folders and certificates.
void BrowseDir(ZmAppContext& context, ZmHtm_Command& command);
void OpenDir(ZmAppContext& context, ZmHtm_Command& command);
void OpenCertificates(ZmAppContext& context, ZmHtm_Command& command);
// The folder open_dir shows for an element's text: the text when it names an existing folder, else the part
// before its last "\" or "/", else nothing. So a file's path gives its folder, and Explorer never runs a file.
std::u16string FolderToOpen(const std::u16string& text);

// browse_dir, open_dir and open_certificates.
ZmAppCommandTable FolderCommands();

}  // namespace app
