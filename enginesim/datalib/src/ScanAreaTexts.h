#pragma once

// The scan-area texts the engine hands out for path lists, each kept until its release: the engine writes a
// path list as areas with backslashes and upper-case drive letters.

#include <map>
#include <memory>
#include <mutex>

#include "crt/WinTypes.h"

namespace enginesim {

class ScanAreaTexts {
 public:
  // ERROR_SUCCESS with a new text in `result`, or a null one for an empty list; ERROR_INVALID_PARAMETER
  // without a list or a place for the result.
  DWORD Convert(LPCWSTR paths, LPWSTR* result);
  // ERROR_SUCCESS and `result` nulled; ERROR_INVALID_PARAMETER for a text this engine did not hand out.
  DWORD Release(LPWSTR* result);
  size_t IssuedCount();

 private:
  std::mutex mutex_;
  std::map<const WCHAR*, std::unique_ptr<WCHAR[]>> issued_;
};

}  // namespace enginesim
