// The seed's settings store is read by every simulated machine: a line the store cannot read is reported at each
// start and its meaning lost, so the seed holds none.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "suite/settings/StoreFile.h"

namespace {

TEST(PrefixSeedStoreTest, TheSeededSettingsStoreReadsWithoutASkippedLine) {
  const std::filesystem::path store =
      std::filesystem::path(ZM_PREFIX_SEED) / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/settings.ini";
  ASSERT_TRUE(std::filesystem::exists(store));
  testing::internal::CaptureStderr();
  suite::settings::StoreFile file(store);
  const std::optional<std::string> host = file.Get("zemro5/Common", "GACollectionHost");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(host, "127.0.0.1:9");
}

}  // namespace
