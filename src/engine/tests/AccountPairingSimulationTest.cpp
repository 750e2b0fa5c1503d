// The simulated engine's account pairing: the id is stored as the installation's account id and the journal
// shows the call without the id; an answer a test scripts stores nothing.

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"

namespace {

constexpr char16_t kAccountUid[] = u"zemrocfg://zemro5/Common/AccountUID";

class AccountPairingSimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Load());
    core_ = engine_.Core();
    ASSERT_NE(core_, nullptr);
  }
  std::u16string StoredId() const {
    std::array<char16_t, 64> text{};
    EXPECT_EQ(core_->GetPropertyString(kAccountUid, text.data(), static_cast<DWORD>(text.size())), 0u);
    return text.data();
  }

  enginetest::LoadedEngine engine_;
  IZemroCore* core_ = nullptr;
};

TEST_F(AccountPairingSimulationTest, PairingStoresTheIdAndJournalsItMasked) {
  EXPECT_EQ(core_->SetAccountUid("acc-1"), 0u);
  EXPECT_EQ(StoredId(), u"acc-1");
  EXPECT_NE(engine_.Journal().find("SetAccountUid(***) -> 0"), std::string::npos) << engine_.Journal();
  EXPECT_EQ(engine_.Journal().find("acc-1"), std::string::npos);
  EXPECT_EQ(core_->SetAccountUid(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(AccountPairingSimulationTest, AScriptedAnswerStoresNothing) {
  ASSERT_EQ(core_->SetAccountUid("acc-1"), 0u);
  engine_.InjectFailure("SetAccountUid", 5);
  EXPECT_EQ(core_->SetAccountUid("acc-2"), 5u);
  EXPECT_EQ(StoredId(), u"acc-1");
}

}  // namespace
