#pragma once

// The settings frame's host in the running program: the application as its context, its tray's command post,
// UI conditions, browser and icons, and the windowed controls of the subsystems, registered when it is made.

#include "app/frame/FrameHost.h"
#include "app/frame/WindowedControls.h"

class Zm5_App;

class AppFrameHost final : public FrameHost {
 public:
  explicit AppFrameHost(Zm5_App& app);

  ZmAppContext& Context() override;
  void PostTrayCommand(const std::u16string& command) override;
  UiConditionContext UiConditions() override;
  void OpenUrlInBrowser(const std::u16string& url) override;
  HICON ApplicationIcon(WPARAM size) const override;
  const WindowedControls& Controls() const override { return controls_; }

 private:
  Zm5_App& app_;
  WindowedControls controls_;
};
