#pragma once

// One support package: the engine writes it and a contact file into "ZemroSupport" of the user's local
// application-data folder and uploads both to the maker's support file server. Run only on a worker thread: the
// engine is called synchronously and the upload takes its time.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "tools/support/SupportContent.h"

namespace support {

// Arguments: "ftp_url" (the server), "path_on_ftp_server" (its folder), "email" and "comment" (the contact file).
// Answers 160 for a server outside the maker's domain or a bad folder (nothing written), 3 without a local
// application-data folder, 0 without an engine (nothing done), the error of making the package folder, or the
// engine's code. Jobs run one after another, since two in one minute share their file names; each result goes
// to the UI log, the pass phrase never.
DWORD CreateSupportPackage(IZemroCore* core, const SupportParameters& arguments);

}  // namespace support
