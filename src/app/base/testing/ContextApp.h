#pragma once

// A recording application that is also the running application's context, as pages, toasters and dialogs reach
// it: the engine interfaces a test sets (null: none), its own utility object, task pool and product state, and
// nothing broadcast, posted, unlocked, asked or shown, and no main window. Tests derive and override what they watch.

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TaskPool.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/testing/RecordingApp.h"
#include "suite/util/CZemroUtil.h"

namespace apptest {

class ContextApp : public htmlui::testing::RecordingApp, public ZmAppContext {
 public:
  IZemroCore* Core() const override { return core; }
  IZemroLog* Log() const override { return log; }
  IZemroFirewall* Firewall() const override { return firewall; }
  CZemroUtil& Util() override { return util_; }
  int BroadcastNotification(AppEvent, LPARAM) override { return 0; }
  void PostToTrayWindow(UINT) override {}
  TaskPool& Tasks() override { return tasks_; }
  ProductState& Product() override { return product_; }
  UINT UnlockedAreas() const override { return 0; }
  void SetUnlockedAreas(UINT) override {}
  bool RebootIfAsked(bool, int32_t, bool) override { return false; }
  HWND MainWindowHandle() const override { return nullptr; }

  IZemroCore* core = nullptr;
  IZemroLog* log = nullptr;
  IZemroFirewall* firewall = nullptr;

 private:
  CZemroUtil util_;
  TaskPool tasks_;
  ProductState product_;
};

}  // namespace apptest
