#pragma once

// The program's own icons, big and small, as the dialogs of the subsystems show them.

#include "crt/WinTypes.h"

class ProgramIcons {
 public:
  virtual ~ProgramIcons() = default;
  // The big icon for ICON_BIG, else the small one.
  virtual HICON ForSize(WPARAM size) const = 0;
};
