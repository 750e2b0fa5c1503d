#pragma once

// The shields' pages' host in the running program: the application's own shield stop and shield settings window.

#include "pages/shields/ShieldHost.h"

class Zm5_App;

class AppShieldHost final : public ShieldHost {
 public:
  explicit AppShieldHost(Zm5_App& app) : app_(app) {}

  bool StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) override;
  INT_PTR RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) override;

 private:
  Zm5_App& app_;
};
