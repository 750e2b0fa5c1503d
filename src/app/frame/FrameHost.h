#pragma once

// What the settings frame asks of the running application: what subsystems share (the engine, the utility
// object, the unlocked settings-password areas), the tray's command post for the pages' commands, the UI
// conditions a loaded page's availability follows, the user's browser, the application's icons and the
// windowed controls the pages embed by type. Whoever makes a frame hands it the host.

#include <string>

#include "crt/WinTypes.h"

class ProgramIcons;
class WindowedControls;
class ZmAppContext;
struct UiConditionContext;

class FrameHost {
 public:
  virtual ~FrameHost() = default;

  virtual ZmAppContext& Context() = 0;
  // The word runs later on the tray window, as commands of the program's own pages do.
  virtual void PostTrayCommand(const std::u16string& command) = 0;
  virtual UiConditionContext UiConditions() = 0;
  virtual void OpenUrlInBrowser(const std::u16string& url) = 0;
  virtual const ProgramIcons& Icons() const = 0;
  virtual const WindowedControls& Controls() const = 0;
};
