#pragma once

// Downloads an installer through the engine into the suite's temporary folder, checks it and runs it
// hidden, waiting for it to end. The maker's signature is checked whatever the digest says, and from the
// download until the installer has ended the file stays open with writing denied, so what runs is what was
// checked. The file is gone when the call returns.

#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/install/InstallerFile.h"
#include "suite/util/CZemroUtil.h"

// `expectedDigest`: the installer's SHA-256 as 64 hexadecimal digits; any other length checks no digest.
// Answers the installer's exit code, the error of the download, of the digest or of starting the installer,
// or kInstallerRejected. Blocks for the whole download and installation.
DWORD DownloadAndRunInstaller(IZemroCore& engine, CZemroUtil& util, const std::u16string& url,
                              const std::u16string& expectedDigest);
