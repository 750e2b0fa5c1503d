#pragma once

// One HTTP(S) download into memory or into a file. A file target is written aside and renamed into place
// only when the whole answer arrived with a success code, so a failed download leaves it untouched.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"

namespace suite::http {

struct DownloadRequest {
  std::string url;
  std::string userAgent;
  std::vector<std::string> headers;  // "Name: value"
  std::chrono::milliseconds connectTimeout{30000};
  // No bytes for this long ends the transfer with ERROR_INTERNET_TIMEOUT; zero waits for ever.
  std::chrono::milliseconds stallTimeout{60000};
  long maxRedirects = 10;
  // Bytes received and the announced total (0 when unknown), from the transfer's thread.
  std::function<void(uint64_t received, uint64_t total)> progress;
};

struct DownloadResult {
  // ERROR_SUCCESS; ERROR_CANCELLED; ERROR_INTERNET_* for the connection; for an HTTP code of 400 or more
  // ERROR_FILE_NOT_FOUND (404, 410), ERROR_ACCESS_DENIED (401, 403, 407) or ERROR_BAD_NET_RESP; a file error.
  DWORD status = ERROR_SUCCESS;
  long httpCode = 0;  // 0 when no answer arrived
  std::string body;   // only for downloads into memory
};

class Download {
 public:
  explicit Download(DownloadRequest request);
  ~Download();
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  DownloadResult ToMemory();
  DownloadResult ToFile(const std::filesystem::path& target);
  // From any thread: the running or next transfer ends at once with ERROR_CANCELLED.
  void Cancel();

 private:
  struct Transfer;
  DownloadResult Run(const std::function<bool(const char*, size_t)>& sink);

  DownloadRequest request_;
  std::atomic<bool> cancelled_{false};
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace suite::http
