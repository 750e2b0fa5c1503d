#pragma once

// What the chest window's tests share: a machine prefix whose program folder holds the HTML engine the application
// object binds, the program's pages and the English language module, loaded as the user interface's.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "htmlui/resources/UiResourceModules.h"
#include "shell/MachineObjects.h"

namespace chest_ui_testing {

inline std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class LanguageModuleTest : public apptest::SimulatedEngineTest {
 protected:
  LanguageModuleTest() {
    const std::u16string module = std::u16string(apptest::kProgramFolder) + u"\\1033\\UILangRes.dll";
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(module, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, host);
    const std::filesystem::path program = host.parent_path().parent_path();
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, program / "HTMLayout.dll");
    std::filesystem::copy_file(ZM_COMMON_MODULE, program / "CommonRes.dll");
    EXPECT_EQ(htmlui::ResourceModules().language.Load(module.c_str()), 0u);
    EXPECT_EQ(
        htmlui::ResourceModules().common.Load((std::u16string(apptest::kProgramFolder) + u"\\CommonRes.dll").c_str()),
        0u);
  }
  ~LanguageModuleTest() override {
    htmlui::ResourceModules().language.Free();
    htmlui::ResourceModules().common.Free();
  }

  shell::MachineObjects objects_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

}  // namespace chest_ui_testing
