#pragma once

// The VPN tray window's host in the running program: the engine, the language module's icons, texts and menus
// with the program's own resources behind them, the command parser and the main window.

#include "notify/core/TunnelixTray.h"

class Zm5_App;

class AppTunnelixTrayHost final : public TunnelixTrayHost {
 public:
  explicit AppTunnelixTrayHost(Zm5_App& app) : app_(app) {}

  IZemroCore* EngineCore() override;
  HICON LoadVpnIcon(UINT id) override;
  std::u16string LoadVpnText(UINT id) override;
  HMENU LoadVpnMenu(UINT id) override;
  void RunVpnCommand(const std::u16string& command) override;
  void ShowMainWindow() override;

 private:
  Zm5_App& app_;
};
