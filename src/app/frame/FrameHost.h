#pragma once

// What the settings frame asks of the running application: what subsystems share (the engine, the utility
// object, the unlocked settings-password areas), the tray's command post for the pages' commands, the UI
// conditions a loaded page's availability follows, the user's browser, the application's icons and the
// windowed controls the pages embed by type. The application registers its one host while it runs; a window
// shown without the application (a test of the window alone) finds none.

#include <string>

#include "crt/WinTypes.h"

class CWinApp;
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
  // By WM_SETICON's size (ICON_BIG or ICON_SMALL).
  virtual HICON ApplicationIcon(WPARAM size) const = 0;
  virtual const WindowedControls& Controls() const = 0;
};

// The host of the application the framework runs now; null without one.
FrameHost* RunningFrameHost();

// The host answers RunningFrameHost while this lives and its application is the framework's application.
class FrameHostRegistration {
 public:
  FrameHostRegistration(FrameHost& host, const CWinApp& application);
  ~FrameHostRegistration();
  FrameHostRegistration(const FrameHostRegistration&) = delete;
  FrameHostRegistration& operator=(const FrameHostRegistration&) = delete;

  // The host while `running` is its application.
  FrameHost* HostOf(const CWinApp* running) const;

 private:
  FrameHost& host_;
  const CWinApp& application_;
  FrameHostRegistration* previous_;
};
