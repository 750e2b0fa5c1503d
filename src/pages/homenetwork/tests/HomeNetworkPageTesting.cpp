/*
 * Fixture that feeds the page through the simulated engine's store and drives it with a manual
 * clock, so tests can count log reads per stretch of time. The behavior belongs to the
 * application; the fixture keeps a plain pointer for direct calls.
 */
#include "HomeNetworkPageTesting.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace homenetwork::testing {
namespace {

constexpr uint64_t kStepMilliseconds = 50;

}  // namespace

HomeNetworkPageTest::HomeNetworkPageTest() {
  ConnectEngine(pagetest::kLog);
  auto behavior = std::make_unique<ZmBehav_HomeNetworkSecurity>(app_);
  // Taken before the move, which leaves the local pointer empty.
  page_ = behavior.get();
  app_.LinkGlobalBehavior(std::move(behavior));
}

void HomeNetworkPageTest::SetResults(std::string_view bytes) const {
  const std::filesystem::path store = prefix_.Root() / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim";
  std::filesystem::create_directories(store);
  // The temporary stream closes at the end of this statement, so the file is complete on return.
  std::ofstream(store / "home_network_results.json", std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void HomeNetworkPageTest::SetSession(const std::u16string& session) const {
  ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://enginesim/State/HomeNetworkSession", session.c_str()), 0u);
}

void HomeNetworkPageTest::Advance(uint64_t milliseconds) {
  clock_.Advance(milliseconds);
  win32::testing::DispatchPending();
}

size_t HomeNetworkPageTest::ReadsDuring(uint64_t milliseconds) {
  ClearJournal();
  // In steps finer than either period, so each period that ends is seen on its own.
  for (uint64_t passed = 0; passed < milliseconds; passed += kStepMilliseconds) {
    Advance(kStepMilliseconds);
  }
  return CallCount("FindFirstTaskSessionEx");
}

bool HomeNetworkPageTest::Press(const char16_t* command, const char* target) {
  return page_->OnCommand(command, Find("#hns"), Find(target));
}

}  // namespace homenetwork::testing
