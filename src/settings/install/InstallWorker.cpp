/*
 * Takes one installation through its stages on the calling thread. The progress pipe is up before
 * the download begins and stopped before the file is checked, and only a file that passes the
 * check is started. Each stage is told to the messenger, so a kInstallDownloaded of 0 is the last
 * message, while 1 is followed by kInstallFinished.
 */
#include "settings/install/InstallWorker.h"

#include "crt/ErrorCodes.h"
#include "settings/install/InstallerFile.h"
#include "settings/install/ProgressPipeServer.h"

namespace settings {
namespace {

// False when the progress pipe could not be served or stopped: the download then counts as failed.
bool DownloadWithProgress(IZemroCore& engine, InstallerFile& installer, const std::u16string& url,
                          const std::atomic<bool>& cancelRequested, const InstallMessenger& tell) {
  ProgressPipeServer pipe([&tell](int percentage) { tell(kInstallProgress, static_cast<WPARAM>(percentage)); },
                          cancelRequested);
  if (!pipe.Start()) {
    return false;
  }
  // The result is kept inside the installer object, and Check starts from it.
  installer.Download(engine, url);
  // Stop joins the pipe's thread, so no progress message can come after kInstallDownloaded.
  return pipe.Stop();
}

}  // namespace

void RunInstallation(IZemroCore& engine, CZemroUtil& util, const InstallRequest& request,
                     const std::atomic<bool>& cancelRequested, const InstallMessenger& tell) {
  tell(kInstallStarted, 0);
  InstallerFile installer;
  if (!DownloadWithProgress(engine, installer, request.url, cancelRequested, tell)) {
    tell(kInstallDownloaded, 0);
    return;
  }
  const bool verified = installer.Check(util, request.expectedDigest) == ERROR_SUCCESS;
  tell(kInstallDownloaded, verified ? 1 : 0);
  if (verified) {
    tell(kInstallFinished, installer.Run() == ERROR_SUCCESS ? 1 : 0);
  }
}

}  // namespace settings
