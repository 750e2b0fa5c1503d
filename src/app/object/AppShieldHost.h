#pragma once

// The shields' pages' host in the running program: the application's own shield stop and shield settings window, and
// its settings frames' host.

#include "pages/shields/ShieldHost.h"

class Zm5_App;

class AppShieldHost final : public ShieldHost {
 public:
  AppShieldHost(Zm5_App& app, FrameHost& frames) : app_(app), frames_(frames) {}

  bool StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) override;
  INT_PTR RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) override;
  FrameHost& Frames() override { return frames_; }

 private:
  Zm5_App& app_;
  FrameHost& frames_;
};
