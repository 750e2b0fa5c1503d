#pragma once

// The settings frame's host in the running program: the application as its context, its tray's command post,
// UI conditions, browser and icons, and the windowed controls of the subsystems, registered when it is made.

#include "app/frame/FrameHost.h"
#include "app/frame/WindowedControls.h"

class ApplicationIcons;
class CSystemTray;
class ZmAppServices;

class AppFrameHost final : public FrameHost {
 public:
  AppFrameHost(ZmAppContext& context, ZmAppServices& services, CSystemTray& tray, const ApplicationIcons& icons);

  ZmAppContext& Context() override;
  void PostTrayCommand(const std::u16string& command) override;
  UiConditionContext UiConditions() override;
  void OpenUrlInBrowser(const std::u16string& url) override;
  HICON ApplicationIcon(WPARAM size) const override;
  const WindowedControls& Controls() const override { return controls_; }

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  CSystemTray& tray_;
  const ApplicationIcons& icons_;
  WindowedControls controls_;
};
