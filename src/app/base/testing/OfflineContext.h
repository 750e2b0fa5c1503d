#pragma once

// The running application's context for objects tested without an application: no engine, its own utility object,
// task pool and product state, and nothing broadcast, posted, unlocked, asked or shown, and no main window. Tests
// derive and override what they watch.

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TaskPool.h"
#include "htmlui/ZmAppContext.h"
#include "suite/util/CZemroUtil.h"

namespace apptest {

class OfflineContext : public ZmAppContext {
 public:
  IZemroCore* Core() const override { return nullptr; }
  IZemroLog* Log() const override { return nullptr; }
  IZemroFirewall* Firewall() const override { return nullptr; }
  CZemroUtil& Util() override { return util_; }
  int BroadcastNotification(AppEvent, LPARAM) override { return 0; }
  void PostToTrayWindow(UINT) override {}
  TaskPool& Tasks() override { return tasks_; }
  ProductState& Product() override { return product_; }
  UINT UnlockedAreas() const override { return 0; }
  void SetUnlockedAreas(UINT) override {}
  bool RebootIfAsked(bool, int32_t, bool) override { return false; }
  bool IsRebootQuestionOpen() const override { return false; }
  void SetRebootQuestionOpen(bool) override {}
  bool ShowRebootReminder(int32_t) override { return false; }
  HWND MainWindowHandle() const override { return nullptr; }

 private:
  CZemroUtil util_;
  TaskPool tasks_;
  ProductState product_;
};

}  // namespace apptest
