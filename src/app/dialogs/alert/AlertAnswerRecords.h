#pragma once

// The question records of the threat alert dialog's kinds 5, 7 and 8, built by the notification handlers and
// the safe-desktop program chooser. Kinds 4 and 6 answer in a single 32-bit cell.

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

struct ZmCertificateExceptionQuestion {
  // Written on OK: 1.
  int32_t accepted = 0;
  // Written on OK: 1 when the exception is to be kept.
  int32_t storePermanently = 0;
  int32_t reserved[4] = {};
  // 0: the exception cannot be stored.
  int32_t exceptionStorable = 0;
  LPCWSTR location = nullptr;
  LPCWSTR statusDescription = nullptr;
};
