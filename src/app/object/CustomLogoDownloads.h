#pragma once

// The partner logo's downloads of one process. The logo's address comes from outside, so a download is bounded
// in size and in silence, and the program's exit ends a running one and waits until its worker has removed its
// files: the process ends without unwinding, which would leave them in the program folder. Refreshes run one at
// a time, so the files a refresh finds from an earlier run can only be leftovers of a run that was killed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "crt/Lock.h"
#include "crt/WinTypes.h"

namespace suite::http {
class Download;
}

// Far above any logo a page shows; an answer past it is no logo.
inline constexpr uint64_t kCustomLogoMaxBytes = 4 * 1024 * 1024;

class CustomLogoDownloads {
 public:
  CustomLogoDownloads() = default;
  CustomLogoDownloads(const CustomLogoDownloads&) = delete;
  CustomLogoDownloads& operator=(const CustomLogoDownloads&) = delete;

  // Runs `refresh` once no other refresh runs; false, without running it, once stopped.
  bool RunAlone(const std::function<void()>& refresh);
  // From a refresh: the address into the file (written aside and renamed into place whole). ERROR_SUCCESS, or the
  // download client's status: ERROR_FILE_TOO_LARGE past kCustomLogoMaxBytes, ERROR_INTERNET_TIMEOUT after the
  // client's stall time without a byte, ERROR_CANCELLED once stopped.
  DWORD Download(const std::string& url, const std::filesystem::path& file);
  // Ends the running download at once, refuses later refreshes, and comes back once no refresh runs.
  void Stop();

 private:
  crt::Mutex mutex_;
  crt::ConditionVariable idle_;
  bool stopped_ ZM_GUARDED_BY(mutex_) = false;
  bool running_ ZM_GUARDED_BY(mutex_) = false;
  suite::http::Download* download_ ZM_GUARDED_BY(mutex_) = nullptr;
};
