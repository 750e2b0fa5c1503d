#pragma once

// Switching shields off, for a time, until the engine starts them again or for good, behind the settings
// password or the self-defence consent; silent mode; and the installed shields taking saved settings over. A
// timed stop and silent mode keep their timers on the tray window (ShieldTimers.h), which restarts the shield
// when its time is up.

#include <string>

#include "crt/WinTypes.h"

class CSystemTray;
class IZemroCore;
class ZmAppContext;

class ShieldSwitches {
 public:
  ShieldSwitches(ZmAppContext& context, CSystemTray& tray) : context_(context), tray_(tray) {}
  ShieldSwitches(const ShieldSwitches&) = delete;
  ShieldSwitches& operator=(const ShieldSwitches&) = delete;

  // Stops the named shield, for `durationMs` (0: until the engine starts it again); a nonzero low byte of
  // `permanent` without a duration keeps it off for good. With `ask`, the gate comes first. False when nothing was
  // stopped: no engine, a guest, a refusal, no provider or firewall, or an engine that will not stop it.
  [[nodiscard]] bool StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask);
  // Stops every installed shield that runs, behind one gate; false without the engine, for a guest or when the
  // user refused the gate.
  bool StopAllProviders(DWORD durationMs, DWORD permanent);
  // Tells the engine; `store` keeps it in the settings, `ask` passes the program-settings password first.
  // False without the engine or when the password was refused.
  bool SetSilentMode(bool on, bool store, bool ask);
  // Each installed shield reloads its settings; the firewall commits its changes.
  void ReloadInstalledShields(IZemroCore& core);

 private:
  ZmAppContext& context_;
  CSystemTray& tray_;
};
