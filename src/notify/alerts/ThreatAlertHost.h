#pragma once

// What the threat handlers need of the running application besides the tray: the utility object, the base
// library's shield names and language, the program's path for its toast shortcut, and the settings-password gate.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class ThreatAlertHost {
 public:
  virtual ~ThreatAlertHost() = default;

  // The base library's display name of a shield; empty when it has none.
  virtual std::u16string ShieldDisplayName(LPCWSTR shield) = 0;
  // The base library's language (1033 for English).
  virtual DWORD BaseLanguage() = 0;
  virtual std::u16string ModulePath() = 0;
  // The settings-password gate for that area, asked on the tray window's thread: 1 when the user may go on.
  virtual int32_t AskSettingsPassword(UINT area) = 0;
};
