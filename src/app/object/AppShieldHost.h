#pragma once

// The shields' pages' host in the running program: the shield switches' stop, a shield's settings window, and the
// settings frames' host.

#include "pages/shields/ShieldHost.h"

class ShieldSwitches;

class AppShieldHost final : public ShieldHost {
 public:
  AppShieldHost(ShieldSwitches& switches, FrameHost& frames) : switches_(switches), frames_(frames) {}

  bool StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) override;
  // The settings window of a shield on the page `dialog`, modal.
  INT_PTR RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) override;
  FrameHost& Frames() override { return frames_; }

 private:
  ShieldSwitches& switches_;
  FrameHost& frames_;
};
