#pragma once

// A settings adapter of the test factory: it keeps one setting of the simulated engine as text, addressed
// by the property path of its definition ("zemro5/Common/Key" is "zemrocfg://zemro5/Common/Key"). A
// "check" adapter shows the setting "1" as a checked box; a "text" adapter shows it as the element's value.

#include <string>

#include "engine/interfaces/IZemroCore.h"
#include "settings/interfaces/ZmCfg_Item.h"
#include "settings/testing/TestConfigFailures.h"

namespace settings::testing {

class TestConfigItem final : public ZmCfg_Item {
 public:
  enum class Kind { Check, Text };

  TestConfigItem(IZemroCore& core, const TestConfigFailures& failures, Kind kind, std::u16string_view path);

  void Copy(const ZmCfg_Item* other) override;
  // The property path.
  std::u16string GetKey() const override;
  DWORD ReadWidget(HELEMENT element) override;
  DWORD WriteWidget(HELEMENT element) override;
  DWORD Save() override;
  DWORD Load() override;

 private:
  IZemroCore& core_;
  const TestConfigFailures& failures_;
  Kind kind_;
  std::u16string url_;
};

}  // namespace settings::testing
