#pragma once

// The VPN tray window's host in the running program: the engine, the language module's icons, texts and menus
// with the program's own resources behind them, the command parser and the main window.

#include <memory>

#include "notify/core/TunnelixTray.h"

class Zm5_MainWnd;
class ZmAppContext;

class AppTunnelixTrayHost final : public TunnelixTrayHost {
 public:
  // `mainWindow`: the application's main window object, made after this host and gone before it.
  AppTunnelixTrayHost(ZmAppContext& context, const std::unique_ptr<Zm5_MainWnd>& mainWindow)
      : context_(context), mainWindow_(mainWindow) {}

  IZemroCore* EngineCore() override;
  HICON LoadVpnIcon(UINT id) override;
  std::u16string LoadVpnText(UINT id) override;
  HMENU LoadVpnMenu(UINT id) override;
  void RunVpnCommand(const std::u16string& command) override;
  void ShowMainWindow() override;

 private:
  ZmAppContext& context_;
  const std::unique_ptr<Zm5_MainWnd>& mainWindow_;
};
