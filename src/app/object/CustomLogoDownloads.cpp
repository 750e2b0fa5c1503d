/*
 * Lets one refresh run at a time and lets Stop break into it. running_ stays set for a whole
 * refresh and idle_ signals its end, while download_ points at the client on the worker's stack
 * during a transfer. The mutex is free while the refresh and the transfer run, otherwise Stop
 * could not get in to cancel.
 */
#include "app/object/CustomLogoDownloads.h"

#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/Lock.h"
#include "suite/http/Download.h"

bool CustomLogoDownloads::RunAlone(const std::function<void()>& refresh) {
  {
    crt::MutexLock lock(mutex_);
    idle_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return !running_; });
    // Looked at after the wait, since Stop may have come while this caller was waiting its turn.
    if (stopped_) {
      return false;
    }
    running_ = true;
  }
  // Ends the run also when the refresh throws, so Stop never waits for ever.
  struct EndOfRun {
    CustomLogoDownloads& owner;
    ~EndOfRun() {
      {
        crt::MutexLock lock(owner.mutex_);
        owner.running_ = false;
      }
      owner.idle_.NotifyAll();
    }
  } endOfRun{*this};
  refresh();
  return true;
}

DWORD CustomLogoDownloads::Download(const std::string& url, const std::filesystem::path& file) {
  suite::http::DownloadRequest request;
  request.url = url;
  request.maxBytes = kCustomLogoMaxBytes;
  suite::http::Download download(std::move(request));
  {
    crt::MutexLock lock(mutex_);
    if (stopped_) {
      return ERROR_CANCELLED;
    }
    // Set under the same lock as the check above: Stop either came earlier and was seen there, or
    // finds this pointer and cancels.
    download_ = &download;
  }
  const DWORD status = download.ToFile(file).status;
  // The pointer is cleared under the lock before the local client is destroyed, so Stop cannot
  // reach a dead object.
  crt::MutexLock lock(mutex_);
  download_ = nullptr;
  return status;
}

// Must not be called from inside a refresh, which would then wait for its own end.
void CustomLogoDownloads::Stop() {
  crt::MutexLock lock(mutex_);
  stopped_ = true;
  if (download_ != nullptr) {
    download_->Cancel();
  }
  idle_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return !running_; });
}
