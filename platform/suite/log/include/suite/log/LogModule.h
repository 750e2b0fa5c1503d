#pragma once

// The suite's log module, one per process and shared by every caller. Lines are UTF-8,
// "YYYY-MM-DD HH:MM:SS.mmm pid tid level text", stamped with the local time of the project clock. A line
// that would take the file past its maximum first moves the file to the same name ending in ".old". Once a
// file is set up, the line a process writes before ending itself is logged too. While the file cannot be
// moved aside or a fresh one cannot be made, lines are dropped, so neither file passes the maximum.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "crt/Format.h"
#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"

namespace kdw::log {

class LogModule {
 public:
  // `maxBytes` 0 sets no limit; `importantOnly` keeps only levels up to 3. ERROR_SUCCESS, or the error of
  // mapping or opening the path (nothing is then written).
  DWORD SetupFile(std::u16string_view windowsPath, uint64_t maxBytes, bool importantOnly);
  // Lines above this level are dropped (7 until set).
  void SetMaximumLevel(DWORD level);
  void Write(DWORD level, std::string_view text);

 private:
  bool Keeps(DWORD level) const;
  // False when the line cannot be written without taking a file past the maximum.
  bool MakeRoomFor(size_t bytes);
  bool WouldPassMaximum(size_t bytes) const;

  mutable std::mutex mutex_;
  std::string path_;
  machine::UniqueFd file_;
  uint64_t maxBytes_ = 0;
  bool importantOnly_ = false;
  DWORD maximumLevel_ = 7;
};

namespace detail {

std::shared_ptr<LogModule> AcquireLogModule();

}  // namespace detail
}  // namespace kdw::log

// The library's C entry points over the process's module: `level` is the highest level written.
DWORD logInit(DWORD flags, DWORD level);

template <typename... Args>
void logDebugA(DWORD level, const char* format, const Args&... args) {
  kdw::log::detail::AcquireLogModule()->Write(level, crt::FormatA(format, args...));
}
