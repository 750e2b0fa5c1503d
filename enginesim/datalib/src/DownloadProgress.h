#pragma once

// What the engine's downloader tells the installation dialog on its progress pipe: the total first, then the
// amount done after each piece. Each message goes over a connection of its own and the dialog answers it;
// an answer of -1 asks the download to stop. Without a server on the pipe nothing is reported.

#include <cstdint>

#include "crt/WinTypes.h"

namespace enginesim {

inline constexpr const char16_t* kProgressPipeName = u"\\\\.\\pipe\\kdwUpdProgress";

class DownloadProgress {
 public:
  // False when the dialog asked to stop.
  bool ReportTotal(uint64_t total) { return Report(kTotal, total); }
  bool ReportDone(uint64_t done) { return Report(kDone, done); }

 private:
  static constexpr uint32_t kTotal = 0;
  static constexpr uint32_t kDone = 1;

  bool Report(uint32_t type, uint64_t value);

  bool serverGone_ = false;
};

}  // namespace enginesim
