#pragma once

// The smart scan's host in the running program: the engine, the background worker, the main and tray windows, and
// the application's behaviours.

#include "scan/smartscan/stages/SmartScanHost.h"

class CSystemTray;
class ZmAppContext;
class ZmAppServices;

class AppSmartScanHost final : public SmartScanHost {
 public:
  AppSmartScanHost(ZmAppContext& context, ZmAppServices& services, CSystemTray& tray)
      : context_(context), services_(services), tray_(tray) {}

  IZemroCore* Core() override;
  IZemroLog* Log() override;
  void PostWorkerTask(Task task) override;
  HWND MainWindow() override;
  HWND TrayWindow() override;
  htmlui::GlobalBehavior* FindBehavior(const char* name) override;

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  CSystemTray& tray_;
};
