#pragma once

// A prefix with the simulated engine whose program folder also holds the English language module, loaded as
// the user interface's language for the test's lifetime.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/util/UtilControl.h"

namespace apptest {

class LanguageModuleTest : public SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(kProgramFolder, &sink_, &firewallSink_));
    const std::u16string module = std::u16string(kProgramFolder) + u"\\1033\\UILangRes.dll";
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(module, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, host);
    ASSERT_EQ(htmlui::ResourceModules().language.Load(module.c_str()), 0u);
    suite::util::ResetUtil();
  }
  void TearDown() override {
    htmlui::ResourceModules().language.Free();
    suite::util::ResetUtil();
  }
  IZemroCore* core() const { return engine_.core(); }

  Zm5_EngineInterfaces engine_;
};

}  // namespace apptest
