#pragma once

// The text format of shortcut files (see shell/ShellLink.h) and its atomic saving.

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace shell {

struct ShellLinkFields {
  std::u16string target;
  std::u16string arguments;
  std::u16string workingDirectory;
  std::u16string iconPath;
  int iconIndex = 0;
  std::u16string description;
  WORD hotkey = 0;
  int showCommand = 1;

  friend bool operator==(const ShellLinkFields&, const ShellLinkFields&) = default;
};

std::string FormatShellLink(const ShellLinkFields& fields);
// Nothing when the text does not start with the format's header line.
std::optional<ShellLinkFields> ParseShellLink(std::string_view text);

// A Win32 error code: ERROR_PATH_NOT_FOUND when the folder is missing (nothing is written), the write or
// rename error otherwise; ERROR_SUCCESS once the file holds the shortcut.
DWORD SaveShellLinkFile(std::u16string_view windowsPath, const ShellLinkFields& fields);
DWORD LoadShellLinkFile(std::u16string_view windowsPath, ShellLinkFields& fields);

}  // namespace shell
