#pragma once

// The question records of the threat alert dialog's kinds 5 and 7, built by the notification handlers and the
// safe-desktop program chooser. Kinds 4 and 6 answer in a single 32-bit cell; kind 8 has its own record
// (SslExceptionRecord.h).

#include <cstdint>

#include "crt/WinTypes.h"

struct ZmFileReputationQuestion {
  // Written on OK: 0 continue, 1 abort.
  int32_t answer = 0;
  LPCWSTR fileName = nullptr;
  LPCWSTR origin = nullptr;
  LPCWSTR publisher = nullptr;
  LPCWSTR browser = nullptr;
};

struct ZmSafeDesktopProgramCheck {
  int32_t reserved = 0;
  LPCWSTR programPath = nullptr;
};
