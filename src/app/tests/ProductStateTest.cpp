#include "app/base/runtime/ProductState.h"

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "suite/settings/Settings.h"

namespace {

class ProductStateTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    // The tests compare the whole journal, so nothing that loading the engine wrote may remain in
    // it.
    ClearJournal();
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
  IZemroCore& core() { return *engine_.core(); }

  // Destroyed before the base class's destructor runs, so it goes while the sinks it was given and
  // the library handle still exist.
  Zm5_EngineInterfaces engine_;
  ProductState state_;
};

TEST_F(ProductStateTest, StartsEmpty) {
  EXPECT_EQ(state_.GetProductName(), u"");
  EXPECT_EQ(state_.GetEditionType(), 0);
  EXPECT_FALSE(state_.IsProgramUpToDate());
}

TEST_F(ProductStateTest, AsksTheEngineOncePerComponentAndKeepsMissingOnesToo) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_vpn", 7), 0u);
  int32_t extra = 0;
  EXPECT_TRUE(state_.IsComponentInstalled(core(), u"zis_cmp_vpn", &extra));
  EXPECT_NE(extra, 0);
  EXPECT_TRUE(state_.IsComponentInstalled(core(), u"zis_cmp_vpn", nullptr));
  // extra still holds the nonzero value of the installed component, so the 0 below shows that it
  // is overwritten for a missing one too.
  EXPECT_FALSE(state_.IsComponentInstalled(core(), u"zis_cmp_sandbox", &extra));
  EXPECT_EQ(extra, 0);
  EXPECT_FALSE(state_.IsComponentInstalled(core(), u"zis_cmp_sandbox", &extra));
  // Four questions but two calls: the second question about each component is answered from the
  // cache, for "not installed" as well.
  EXPECT_EQ(Journal(), "GetComponentState(zis_cmp_vpn) -> 1\nGetComponentState(zis_cmp_sandbox) -> 0\n");
}

TEST_F(ProductStateTest, ComparesComponentIdsExactlyAndKeepsTheExtraValue) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_vpn", 7), 0u);
  int32_t extra = 0;
  EXPECT_TRUE(state_.IsComponentInstalled(core(), u"zis_cmp_vpn", &extra));
  // Cleared so that a nonzero value afterwards can come only from the cached answer.
  extra = 0;
  EXPECT_TRUE(state_.IsComponentInstalled(core(), u"zis_cmp_vpn", &extra));
  EXPECT_NE(extra, 0) << "the cached answer keeps the engine's extra value";
  EXPECT_TRUE(state_.IsComponentInstalled(core(), u"ZIS_CMP_VPN", nullptr));
  EXPECT_EQ(Journal(), "GetComponentState(zis_cmp_vpn) -> 1\nGetComponentState(ZIS_CMP_VPN) -> 1\n")
      << "the engine is asked again for the other spelling";
}

TEST_F(ProductStateTest, WithoutAnEngineNothingIsInstalledAndNothingChanges) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", 12), 0u);
  state_.Refresh(core());
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_vpn", 7), 0u);
  // Drops what the refresh with a real engine journalled, so the empty journal below speaks for
  // the null-engine calls alone.
  ClearJournal();
  // A marker value: without an engine the output must stay as the caller left it, unlike the 0
  // written for a missing component.
  int32_t extra = 5;
  EXPECT_FALSE(state_.IsComponentInstalled(nullptr, u"zis_cmp_vpn", &extra));
  EXPECT_EQ(extra, 5);
  state_.Refresh(nullptr);
  EXPECT_EQ(state_.GetEditionType(), 12);
  EXPECT_EQ(state_.GetProductName(), u"summit");
  EXPECT_EQ(Journal(), "");
  EXPECT_TRUE(state_.IsComponentInstalled(&core(), u"zis_cmp_vpn", nullptr)) << "the missing engine was not cached";
}

TEST_F(ProductStateTest, RefreshReadsTheEditionAndEmptiesTheCache) {
  EXPECT_FALSE(state_.IsComponentInstalled(core(), u"zis_cmp_sandbox", nullptr));
  // The component counts as installed because the setting exists, even with value 0; until the
  // refresh the cache would still answer false.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_sandbox", 0), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", 12), 0u);
  state_.Refresh(core());
  EXPECT_EQ(state_.GetEditionType(), 12);
  EXPECT_EQ(state_.GetProductName(), u"summit");
  EXPECT_FALSE(state_.IsProgramUpToDate());
  EXPECT_TRUE(state_.IsComponentInstalled(core(), u"zis_cmp_sandbox", nullptr));
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", 2), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/UpToDate", 1), 0u);
  state_.Refresh(core());
  EXPECT_EQ(state_.GetProductName(), u"pro_zm") << "the edition's code word, as pages compare it";
  EXPECT_TRUE(state_.IsProgramUpToDate());
}

}  // namespace
