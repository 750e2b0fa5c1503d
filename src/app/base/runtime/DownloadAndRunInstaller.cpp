/*
 * Takes one installer through download, check and run in that order; the check's result decides,
 * and any error from it is returned without starting the file.
 */
#include "app/base/runtime/DownloadAndRunInstaller.h"

#include "crt/ErrorCodes.h"

DWORD DownloadAndRunInstaller(IZemroCore& engine, CZemroUtil& util, const std::u16string& url,
                              const std::u16string& expectedDigest) {
  settings::InstallerFile installer;
  installer.Download(engine, url);
  const DWORD result = installer.Check(util, expectedDigest);
  return result == ERROR_SUCCESS ? installer.Run() : result;
}
