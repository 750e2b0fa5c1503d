#pragma once

// A recording application that is also the running application's context, as pages, toasters and dialogs reach
// it: the offline context with the engine interfaces a test sets (null: none). Tests derive and override what they
// watch.

#include "app/base/testing/OfflineContext.h"
#include "htmlui/testing/RecordingApp.h"

namespace apptest {

class ContextApp : public htmlui::testing::RecordingApp, public OfflineContext {
 public:
  IZemroCore* Core() const override { return core; }
  IZemroLog* Log() const override { return log; }
  IZemroFirewall* Firewall() const override { return firewall; }

  IZemroCore* core = nullptr;
  IZemroLog* log = nullptr;
  IZemroFirewall* firewall = nullptr;
};

}  // namespace apptest
