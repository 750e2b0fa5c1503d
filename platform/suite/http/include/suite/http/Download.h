#pragma once

// One HTTP(S) download into memory or into a file. A file target is written aside and renamed into place
// only when the whole answer arrived with a usable success code, so a failed download leaves it untouched.
// Stall and deadline are measured on the process's clock (crt::CurrentClock).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"

namespace suite::http {

// The limit into memory unless the request sets one: room for any picture, style sheet or script a page
// loads, yet an answer that never ends cannot swell the process.
inline constexpr uint64_t kMemoryBodyLimit = 16 * 1024 * 1024;
// A healthy server sends something well within this even when busy or over a poor mobile line; past it the
// peer has gone silent and only holds a thread.
inline constexpr std::chrono::milliseconds kDefaultStallTimeout{30'000};
// An installer of a few hundred megabytes arrives within the hour over a line of about one megabit per
// second; a transfer still trickling after that will not finish usefully.
inline constexpr std::chrono::milliseconds kDefaultDeadline{3'600'000};

struct DownloadRequest {
  std::string url;
  std::string userAgent;
  std::vector<std::string> headers;  // "Name: value"
  std::chrono::milliseconds connectTimeout{30000};
  // Nothing from the peer for this long ends the transfer with ERROR_INTERNET_TIMEOUT; zero waits for ever.
  std::chrono::milliseconds stallTimeout{kDefaultStallTimeout};
  // The whole transfer, redirects included, ends with ERROR_INTERNET_TIMEOUT after this long; zero: no limit.
  std::chrono::milliseconds deadline{kDefaultDeadline};
  // Most body bytes accepted, whether or not the answer announces its length; more fails with
  // ERROR_FILE_TOO_LARGE. Unset: kMemoryBodyLimit into memory, none into a file, where the disk and the
  // deadline bound it.
  std::optional<uint64_t> maxBytes;
  long maxRedirects = 10;
  // After each piece of body taken: bytes received so far and the announced total (0 when unknown), from
  // the transfer's thread.
  std::function<void(uint64_t received, uint64_t total)> progress;
};

struct DownloadResult {
  // ERROR_SUCCESS only for a 2xx answer other than 204 and 205, whose body arrived whole. Otherwise
  // ERROR_CANCELLED; ERROR_INTERNET_TIMEOUT for a stall or the deadline; ERROR_FILE_TOO_LARGE past the size
  // limit; ERROR_INTERNET_* for the connection; ERROR_INTERNET_REDIRECT_FAILED for a redirect that cannot be
  // followed or leads on too often; for the HTTP code ERROR_FILE_NOT_FOUND (404, 410), ERROR_ACCESS_DENIED
  // (401, 403, 407) or ERROR_BAD_NET_RESP (any other, 204, 205 and 304 included); a file error;
  // ERROR_MOD_NOT_FOUND when libcurl cannot be loaded.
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
  // From any thread: the running or next transfer ends at once with ERROR_CANCELLED, taking no more body.
  void Cancel();

 private:
  struct Transfer;
  using Sink = std::function<bool(const char*, size_t)>;
  DownloadResult Run(const Sink& sink, std::optional<uint64_t> maxBytes);

  DownloadRequest request_;
  std::atomic<bool> cancelled_{false};
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace suite::http
