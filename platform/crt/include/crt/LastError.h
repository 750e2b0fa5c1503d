#pragma once

// The calling thread's last error, as the home platform keeps it.

#include "crt/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace crt {

// A home-platform function fails by setting the last error and answering its failure value; this is that
// pair as one step, so no failure path can forget either half.
template <typename T>
[[nodiscard]] T FailWith(DWORD error, T failure) {
  SetLastError(error);
  return failure;
}

}  // namespace crt
