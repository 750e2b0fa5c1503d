#pragma once

// HTML windows of an application whose settings adapters and named UI values live in the simulated
// engine, as the running application's do.

#include <array>
#include <string>

#include "HtmlWindowTestSupport.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "settings/testing/TestConfigFactory.h"

namespace htmlui::testing {

class SettingsPageTest : public HtmlWindowTest {
 protected:
  SettingsPageTest() {
    app_->valueAdapterFactory = &factory_;
    app_->engineCore = &engine_.Core();
  }
  ~SettingsPageTest() override {
    app_->valueAdapterFactory = nullptr;
    app_->engineCore = nullptr;
  }

  // `path`: "store/Section/Key".
  void SetSetting(std::u16string_view path, std::u16string_view value) {
    ASSERT_EQ(engine_.Core().SetPropertyString(Url(path).c_str(), std::u16string(value).c_str()), 0u);
  }
  std::u16string Setting(std::u16string_view path) {
    std::array<char16_t, 256> text{};
    if (engine_.Core().GetPropertyString(Url(path).c_str(), text.data(), static_cast<DWORD>(text.size())) != 0) {
      return u"<unset>";
    }
    return text.data();
  }
  static std::u16string Url(std::u16string_view path) { return u"zemrocfg://" + std::u16string(path); }

  SimulatedEngine engine_{ZM_DATA_LIBRARY, programFolder_};
  settings::testing::TestConfigFactory factory_{engine_.Core()};
};

}  // namespace htmlui::testing
