/*
 * Tests the disk queries against five made-up drives and the component runs against their recorded
 * calls. The fixture gives each drive a folder in a temporary prefix and its data through a scoped
 * entry, and the queries then look it up by device path. The component test needs no prefix, but
 * it shares process-wide state and so clears and restores it itself.
 */
#include "suite/rpch/ZmvxRpch.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "fs/Drives.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace {

std::vector<WORD> Identify(WORD rotationRate, WORD dataSetManagement) {
  // IDENTIFY DEVICE data is 256 words long; those not set below stay zero.
  std::vector<WORD> words(256, 0);
  words[217] = rotationRate;
  words[169] = dataSetManagement;
  return words;
}

fs::DriveInfo Drive(std::vector<WORD> identify, std::optional<float> benchmark) {
  fs::DriveInfo info;
  info.identify = std::move(identify);
  info.readBenchmark = benchmark;
  return info;
}

// C a solid-state disk with TRIM, D a spinning disk, E a solid-state disk without TRIM, F a drive without
// IDENTIFY data that the benchmark measures, G one without either.
class ZmvxRpchTest : public ::testing::Test {
 protected:
  ZmvxRpchTest() {
    // The body runs after the members are built, so the folders land in the temporary prefix. H
    // gets none and serves as the drive that is not there.
    for (char letter : {'c', 'd', 'e', 'f', 'g'}) {
      std::filesystem::create_directories(machine::DriveFolder(letter));
    }
  }

  machine::TemporaryPrefix prefix_;
  // 0x4001 has another bit set beside bit 0, so the query must test the bit rather than compare
  // the whole word with 1.
  fs::ScopedDriveInfo c_{u'C', Drive(Identify(1, 0x4001), std::nullopt)};
  fs::ScopedDriveInfo d_{u'D', Drive(Identify(7200, 0), 1.5F)};
  fs::ScopedDriveInfo e_{u'E', Drive(Identify(1, 0), std::nullopt)};
  fs::ScopedDriveInfo f_{u'F', Drive({}, 3.25F)};
  fs::ScopedDriveInfo g_{u'G', Drive({}, std::nullopt)};
};

// One query with the status and outputs expected; 9 stands for an output left untouched.
struct DiskCase {
  const char16_t* path;
  DWORD status;
  DWORD solidState;
  DWORD trim;
};

TEST_F(ZmvxRpchTest, TheDiskInfoReadsTheRotationRateAndTheTrimBitOfTheIdentifyData) {
  // The lower-case d finds drive D, and E goes through the "\\?\" form of the prefix.
  const DiskCase cases[] = {{u"\\\\.\\C:", ERROR_SUCCESS, 1, 1},        {u"\\\\.\\d:", ERROR_SUCCESS, 0, 0},
                            {u"\\\\?\\E:", ERROR_SUCCESS, 1, 0},        {u"\\\\.\\F:", ERROR_NOT_SUPPORTED, 9, 9},
                            {u"\\\\.\\H:", ERROR_FILE_NOT_FOUND, 9, 9}, {u"C:\\", ERROR_INVALID_PARAMETER, 9, 9},
                            {nullptr, ERROR_INVALID_PARAMETER, 9, 9}};
  for (const DiskCase& c : cases) {
    // The query itself writes only 0 or 1, so a 9 that survives proves nothing was written.
    DWORD solidState = 9;
    DWORD trim = 9;
    EXPECT_EQ(ZmvxRpcGetATAdiskInfo(c.path, &solidState, &trim), c.status);
    EXPECT_EQ(solidState, c.solidState);
    EXPECT_EQ(trim, c.trim);
  }
  DWORD trim = 0;
  EXPECT_EQ(ZmvxRpcGetATAdiskInfo(u"\\\\.\\C:", nullptr, &trim), ERROR_INVALID_PARAMETER);
}

TEST_F(ZmvxRpchTest, TheBenchmarkAnswersTheDrivesFigureAndFailsWithoutOne) {
  float value = 0;
  EXPECT_EQ(ZmvxRpcDiskReadBenchmark(u"\\\\.\\D:", &value, 4096, 50), ERROR_SUCCESS);
  EXPECT_FLOAT_EQ(value, 1.5F);
  EXPECT_EQ(ZmvxRpcDiskReadBenchmark(u"\\\\.\\F:", &value, 4096, 50), ERROR_SUCCESS);
  EXPECT_FLOAT_EQ(value, 3.25F);
  // Cleared so that the last check shows that none of the three failures wrote a figure.
  value = 0;
  EXPECT_EQ(ZmvxRpcDiskReadBenchmark(u"\\\\.\\G:", &value, 4096, 50), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(ZmvxRpcDiskReadBenchmark(u"\\\\.\\H:", &value, 4096, 50), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ZmvxRpcDiskReadBenchmark(u"\\\\.\\D:", &value, 0, 50), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(value, 0);
}

}  // namespace

namespace {

TEST(ZmvxRpcRunSystemComponentTest, RecordsEachRunAndAnswersAsSet) {
  suite::rpch::ClearRunSystemComponentCalls();
  EXPECT_EQ(ZmvxRpcRunSystemComponent(1, 12, 0), ERROR_SUCCESS);
  suite::rpch::SetRunSystemComponentAnswer(ERROR_ACCESS_DENIED);
  EXPECT_EQ(ZmvxRpcRunSystemComponent(1, 13, 0), ERROR_ACCESS_DENIED);
  // Clearing the calls does not reset the answer, so it is put back here for later tests in the
  // process.
  suite::rpch::SetRunSystemComponentAnswer(ERROR_SUCCESS);
  // The call answered with ERROR_ACCESS_DENIED is recorded too.
  EXPECT_EQ(suite::rpch::RunSystemComponentCalls(), (std::vector<std::string>{"1, 12, 0", "1, 13, 0"}));
}

}  // namespace
