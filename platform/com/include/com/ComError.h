#pragma once

// The COM support library's error object: what COM wrappers throw for a failed HRESULT. It is no standard
// exception, as at home; callers catch it by its own type.

#include <string>

#include "com/Unknown.h"

class _com_error {
 public:
  explicit _com_error(HRESULT result) : result_(result) {}

  HRESULT Error() const { return result_; }
  // The system's text for the result, or "Unknown error 0x8XXXXXXX" for one it has no text for.
  const char16_t* ErrorMessage() const;

 private:
  HRESULT result_;
  mutable std::u16string message_;
};

// Throws _com_error for the result.
[[noreturn]] void _com_issue_error(HRESULT result);
