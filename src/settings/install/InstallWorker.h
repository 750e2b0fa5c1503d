#pragma once

// The installation dialog's worker: downloads the installer through the engine while serving the progress
// pipe, checks it and runs it. It reaches the dialog only through messages, so the dialog stays free while
// the worker runs; a failure to serve the pipe ends the run as a failed download, so the page can be closed.

#include <atomic>
#include <functional>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "suite/util/CZemroUtil.h"

namespace settings {

inline constexpr UINT kInstallStarted = 0x83E8;
inline constexpr UINT kInstallDownloaded = 0x83E9;  // 1 verified, 0 failed
inline constexpr UINT kInstallFinished = 0x83EA;    // 1 when the installer answered 0
inline constexpr UINT kInstallProgress = 0x83EB;    // the percentage

struct InstallRequest {
  std::u16string url;
  std::u16string expectedDigest;  // 64 hexadecimal digits, or anything else to check the signature only
};

// Delivers one message to the dialog: the worker's own from the worker thread, the progress from the pipe's.
using InstallMessenger = std::function<void(UINT message, WPARAM wParam)>;

// Blocks for the whole run; the dialog runs it on a thread of its own. `cancelRequested` is read on the
// pipe's thread and turns the downloader's next answer into a stop.
void RunInstallation(IZemroCore& engine, CZemroUtil& util, const InstallRequest& request,
                     const std::atomic<bool>& cancelRequested, const InstallMessenger& tell);

}  // namespace settings
