#pragma once

// The settings frame's host in the running program: the application as its context, its tray's command post,
// UI conditions, browser and icons, and the windowed controls of the subsystems, registered when it is made.

#include "app/frame/FrameHost.h"
#include "app/frame/WindowedControls.h"

class CSystemTray;
class ProgramIcons;
class ZmAppServices;

class AppFrameHost final : public FrameHost {
 public:
  AppFrameHost(ZmAppContext& context, ZmAppServices& services, CSystemTray& tray, const ProgramIcons& icons);

  ZmAppContext& Context() override;
  void PostTrayCommand(const std::u16string& command) override;
  UiConditionContext UiConditions() override;
  void OpenUrlInBrowser(const std::u16string& url) override;
  const ProgramIcons& Icons() const override { return icons_; }
  const WindowedControls& Controls() const override { return controls_; }

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  CSystemTray& tray_;
  const ProgramIcons& icons_;
  WindowedControls controls_;
};
