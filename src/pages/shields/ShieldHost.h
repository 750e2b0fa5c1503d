#pragma once

// What the shields' pages ask of the running application beyond its context: its own stop of a shield, gate and
// restart timer included, the settings window of a shield, and the settings frames' host the firewall's own settings
// dialog is made with.

#include <string>

#include "crt/WinTypes.h"

class FrameHost;

class ShieldHost {
 public:
  virtual ~ShieldHost() = default;

  // Stops the named shield as the application's own stop does (`durationMs` 0: until the engine starts it again;
  // `ask`: the shields' password or consent first); false when nothing was stopped.
  [[nodiscard]] virtual bool StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) = 0;
  // Runs the shield's settings window on the page `dialog`; 1 is OK.
  virtual INT_PTR RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) = 0;
  virtual FrameHost& Frames() = 0;
};
