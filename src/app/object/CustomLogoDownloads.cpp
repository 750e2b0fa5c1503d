#include "app/object/CustomLogoDownloads.h"

#include <utility>

#include "crt/ErrorCodes.h"
#include "suite/http/Download.h"

bool CustomLogoDownloads::RunAlone(const std::function<void()>& refresh) {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_; });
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
        const std::lock_guard lock(owner.mutex_);
        owner.running_ = false;
      }
      owner.idle_.notify_all();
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
    const std::lock_guard lock(mutex_);
    if (stopped_) {
      return ERROR_CANCELLED;
    }
    download_ = &download;
  }
  const DWORD status = download.ToFile(file).status;
  const std::lock_guard lock(mutex_);
  download_ = nullptr;
  return status;
}

void CustomLogoDownloads::Stop() {
  std::unique_lock lock(mutex_);
  stopped_ = true;
  if (download_ != nullptr) {
    download_->Cancel();
  }
  idle_.wait(lock, [this] { return !running_; });
}
