#pragma once

// What the opener of a submit-file dialog hands over and reads back: the file, how it is shown, the details
// the report carries along, and whether it was sent.

#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace settings {

// Request flag: the request's file goes out even when the user chose another one.
inline constexpr DWORD kSubmitAlwaysRequestFile = 0x1;

struct SubmitRequest {
  // The resource dialog's parent.
  HWND parent = nullptr;
  // 1 once the file was sent; a dialog sets it to 0 when it is made.
  DWORD result = 0;
  std::u16string path;
  // The path the user is shown; none means the file's own path.
  std::optional<std::u16string> displayName;
  // The HTML dialog's flags (low byte).
  DWORD flags = 0;
  std::u16string detectionName;
  std::u16string scanOrigin;
  // The resource dialog's tagged records (tag, four hexadecimal length digits, value); empty for none.
  std::u16string extraData;
};

}  // namespace settings
