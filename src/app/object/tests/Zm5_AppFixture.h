#pragma once

// An application object in a prefix with the simulated engine installed beside the test engine module, on the
// manual clock.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/object/AdComputerCount.h"
#include "app/object/AppFrameHost.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/ApplicationIcons.h"
#include "app/object/CustomLogoRefresh.h"
#include "app/object/IpmDomainResolverThread.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "app/tests/SimulatedEngineTest.h"
#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "crt/UiThread.h"
#include "net/WinDns.h"
#include "notify/core/AppShutdown.h"
#include "suite/settings/Settings.h"
#include "win32/Waits.h"

namespace apptest {

// Connecting schedules a directory count on a thread nobody waits for; a recent count keeps it from
// starting, so it cannot outlive the test. The count's own tests ask for it.
inline void KeepDirectoryCountFromStarting() {
  kdw::settings::SetProperty(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", static_cast<int32_t>(_time64(nullptr)));
}

// Start-up starts the remote-content resolver, which asks again after 30 s and then every 30 min on the
// clock until the configured address answers publicly. Its answer here ends it after the first question, so it
// waits on no clock a test advances; exit and the object's end stop it in any case.
inline void KeepIpmResolverFromWaiting(net::ScopedResolverTable& names) {
  names.SetAddresses(u"ipm.zemro.com", {"1.2.3.4"});
}

// The remote-content service's address in the application's requests, as the start's resolver finds it, so
// element addresses can be built.
inline void ResolveIpmAddress(Zm5_App& app) {
  net::ScopedResolverTable names;
  KeepIpmResolverFromWaiting(names);
  IpmDomainResolverThread resolver(app.IpmRequests().BaseUrl());
  resolver.Start();
  EXPECT_EQ(WaitForSingleObject(resolver.Handle(), INFINITE), WAIT_OBJECT_0);
}

class Zm5_AppFixture : public SimulatedEngineTest {
 protected:
  explicit Zm5_AppFixture(bool withEngine = true) {
    if (withEngine) {
      Install(ZM_DATA_LIBRARY);
    }
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kProgramFolder, host), 0u);
    std::filesystem::create_directories(host);
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, host / "HTMLayout.dll");
    browser::testing::InstallResourcePak();
    KeepDirectoryCountFromStarting();
    notify::SetShuttingDown(false);
    app_ = std::make_unique<Zm5_App>();
    frameHost_ = std::make_unique<AppFrameHost>(*app_, *app_, app_->TrayIcon(), app_->Icons());
    customLogo_ = std::make_unique<CustomLogoRefresh>(*app_);
  }
  // A refresh still running downloads on a worker of the application's pool, which the application joins.
  ~Zm5_AppFixture() override {
    frameHost_.reset();
    customLogo_->Stop();
    app_.reset();
    customLogo_.reset();
    notify::SetShuttingDown(false);
  }

  // The test's thread makes the application's windows and serves them, as the program's main thread does.
  crt::UiThreadScope uiThread_;
  // Before the application, which records steps until it ends.
  app::PendingStepRecorder pendingSteps_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  std::unique_ptr<Zm5_App> app_;
  // What the application hands the frames it makes, for the frames a test makes.
  std::unique_ptr<AppFrameHost> frameHost_;
  // The partner logo's refresh, for the main windows a test makes.
  std::unique_ptr<CustomLogoRefresh> customLogo_;
};

}  // namespace apptest
