#pragma once

// How the WMI wrapper reports COM failures: by throwing the COM support library's error object.

#include "com/ComError.h"

namespace Win32::WMI {

inline void ThrowIfFailed(HRESULT result) {
  if (FAILED(result)) {
    _com_issue_error(result);
  }
}

// A call that succeeded but gave no object is E_POINTER.
inline void ThrowIfFailed(HRESULT result, const void* made) {
  ThrowIfFailed(result);
  if (made == nullptr) {
    _com_issue_error(E_POINTER);
  }
}

}  // namespace Win32::WMI
