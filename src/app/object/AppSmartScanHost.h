#pragma once

// The smart scan's host in the running program: the engine, the background worker, the main and tray windows, and
// the application's behaviours.

#include "scan/smartscan/stages/SmartScanHost.h"

class Zm5_App;

class AppSmartScanHost final : public SmartScanHost {
 public:
  explicit AppSmartScanHost(Zm5_App& app) : app_(app) {}

  IZemroCore* Core() override;
  IZemroLog* Log() override;
  void PostWorkerTask(Task task) override;
  HWND MainWindow() override;
  HWND TrayWindow() override;
  htmlui::GlobalBehavior* FindBehavior(const char* name) override;

 private:
  Zm5_App& app_;
};
