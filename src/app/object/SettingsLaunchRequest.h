#pragma once

// What a "settings" command asks the main window to open: which settings window, its first page, the scan type
// its pages are told and the scan task or shield whose settings it edits; and what follows from the window's
// name: the context type its pages bind with, its settings-password area mask and the area the password is
// asked for.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"

class ZmHtm_Command;

struct SettingsWindowKind {
  const char16_t* contextType;
  int frameId;
};

// Exact, case-sensitive: a name that only begins with a known one is a shield's settings window.
SettingsWindowKind SettingsWindowKindOf(std::u16string_view dialog);

struct SettingsLaunchRequest {
  // A command with any named parameter is read from them alone; its positional arguments are not looked at.
  static SettingsLaunchRequest FromCommand(const ZmHtm_Command& command);

  // A scan task's or a shield's settings are behind the protection settings' password, the rest behind the
  // settings' password.
  UINT PasswordArea() const;

  std::u16string dialog;
  std::u16string page;
  std::u16string scanType;
  std::u16string id;
};
