#pragma once

// An application with the simulated engine and the program's packed pages and English texts, whose user
// answers every dialog the gate opens as soon as its page shows: consent and password prompts with a verb
// (after typing the password), message boxes with another; what each showed is kept.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/tests/SimulatedEngineTest.h"
#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/AppShutdown.h"
#include "settings/tests/DialogAnswering.h"
#include "win32/testing/MessagePump.h"

namespace gatetest {

using AnsweringApp = DialogAnswering<Zm5_App>;

class GateTest : public apptest::SimulatedEngineTest {
 protected:
  explicit GateTest(bool connect = true) {
    Install(ZM_DATA_LIBRARY);
    const std::filesystem::path host = HostProgramFolder();
    const std::filesystem::path packed = std::filesystem::path(ZM_PACKED_PROGRAM_FOLDER);
    std::filesystem::create_directories(host / "1033");
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, host / "HTMLayout.dll");
    browser::testing::InstallResourcePak();
    std::filesystem::copy_file(packed / "CommonRes.dll", host / "CommonRes.dll");
    std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", host / "1033" / "UILangRes.dll");
    notify::SetShuttingDown(false);
    app_ = std::make_unique<AnsweringApp>();
    if (connect) {
      EXPECT_TRUE(app_->ConnectEngine());
    }
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    EXPECT_EQ(modules.common.Load((std::u16string(apptest::kProgramFolder) + u"\\CommonRes.dll").c_str()), 0u);
    EXPECT_EQ(modules.language.Load((std::u16string(apptest::kProgramFolder) + u"\\1033\\UILangRes.dll").c_str()), 0u);
  }
  ~GateTest() override {
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    modules.common.Free();
    modules.language.Free();
    app_.reset();
    win32::testing::DiscardPending();
    notify::SetShuttingDown(false);
  }

  static std::filesystem::path HostProgramFolder() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(apptest::kProgramFolder, host), 0u);
    return host;
  }
  // A setting of the password group ("PasswordScan").
  void SetCommon(const std::u16string& name, int32_t value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt((u"zemrocfg://zemro5/Common/" + name).c_str(), value), 0u);
  }
  void SetPassword(const char16_t* password) const {
    const auto set = reinterpret_cast<enginesim::SetSettingsPasswordFunction>(
        GetProcAddress(control_, enginesim::kSetSettingsPasswordExport));
    ASSERT_EQ(set(password), 0u);
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  std::unique_ptr<AnsweringApp> app_;
};

}  // namespace gatetest
