#pragma once

// The settings-adapter factory of the tests: its adapters keep their settings in the simulated engine and
// can be told to fail per operation. Type words: "check" and "text"; any other word makes no adapter.

#include <string>
#include <vector>

#include "engine/interfaces/IZemroCore.h"
#include "settings/interfaces/ZmConfigFactory.h"
#include "settings/testing/TestConfigFailures.h"

namespace settings::testing {

class TestConfigFactory final : public ZmConfigFactory {
 public:
  explicit TestConfigFactory(IZemroCore& core) : core_(core) {}

  std::unique_ptr<ZmCfg_Item> Create(HELEMENT element, const VALUE* initial, LPCWSTR context,
                                     LPCWSTR definition) override;

  TestConfigFailures failures;
  // "definition | context" of every Create, "-" standing for none.
  std::vector<std::u16string> creations;

 private:
  IZemroCore& core_;
};

}  // namespace settings::testing
