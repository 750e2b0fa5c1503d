#pragma once

// The program's own icons, big and small, which its windows and the subsystems' dialogs show: loaded when the
// main window is made, destroyed at exit.

#include "crt/WinTypes.h"
#include "gdi/UniqueIcon.h"
#include "htmlui/ProgramIcons.h"

class ApplicationIcons final : public ProgramIcons {
 public:
  void Load();
  void Destroy();
  // The big icon for ICON_BIG, else the small one.
  HICON ForSize(WPARAM size) const override;

 private:
  gdi::UniqueIcon big_;
  gdi::UniqueIcon small_;
};
