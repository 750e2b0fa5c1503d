/*
 * Checks the record that ProductEnvironment::Load fills from the registry, the ini files and the
 * marker files of an installation. Each test works on its own seeded prefix, changes the files or
 * keys it is about, and only then calls Load on a new record. The order matters because the record
 * is compared as that one call left it.
 */
#include "engine/ProductEnvironment.h"

#include <gtest/gtest.h>

#include "RegistryFixture.h"
#include "SeededPrefix.h"

namespace {

using enginetest::kDataFolder;
using enginetest::kProgramFolder;
using enginetest::kSetupFolder;

const std::u16string kDefinitionsIni = std::u16string(kProgramFolder) + u"\\defs\\kdwdefs.ini";
const std::u16string kSetupIni = std::u16string(kSetupFolder) + u"\\setup.ini";
const std::u16string kStatsIni = std::u16string(kSetupFolder) + u"\\Stats.ini";

// The prefix is a member, so it is ready before a test body starts and outlasts the environment
// declared there.
class ProductEnvironmentTest : public ::testing::Test {
 protected:
  enginetest::SeededPrefix prefix_;
};

TEST_F(ProductEnvironmentTest, FreshInstallationFillsTheRecord) {
  ProductEnvironment environment;
  ASSERT_TRUE(environment.Load());
  EXPECT_EQ(environment.programFolder, kProgramFolder);
  EXPECT_EQ(environment.setupFolder, kSetupFolder);
  EXPECT_EQ(environment.dataFolder, kDataFolder);
  EXPECT_EQ(environment.definitionsFolder, std::u16string(kProgramFolder) + u"\\defs\\000000FF");
  EXPECT_EQ(environment.persistentDataFolder, u"C:\\ProgramData\\ZEMRO Software\\Persistent Data\\Zemro");
  EXPECT_EQ(environment.serversFile, std::u16string(kSetupFolder) + u"\\servers.def");
  EXPECT_EQ(environment.installationGuid, enginetest::kInstallationGuid);
  EXPECT_EQ(environment.persistentGuid, enginetest::kPersistentGuid);
  EXPECT_EQ(environment.edition, 1);
  EXPECT_EQ(environment.pushPin, 0);
  EXPECT_FALSE(environment.rebootPending || environment.sandboxRebootPending || environment.firewallRebootPending);
  EXPECT_FALSE(environment.debug);
}

// The machine identifiers, update addresses and PushPin come from Stats.ini, while the edition,
// build, cookie and debug flag come from setup.ini. The build name n;1 shows that a semicolon
// inside a value is kept and does not start a comment.
TEST_F(ProductEnvironmentTest, StatisticsValuesComeFromStatsIni) {
  prefix_.Write(kStatsIni,
                "[Common]\r\nMid=m-1\r\nMidex=mx-2\r\nHardwareId=hw-3\r\n[Urls]\r\nLastPgmUrl=http://u/"
                "p\r\nLastVpsUrl=http://u/v\r\n"
                "[State]\r\nPushPin=12\r\n");
  prefix_.Write(kSetupIni, "[Common]\r\nEdition=3\r\nBuildId=b\r\nBuildName=n;1\r\nCookie=k\r\nDebug=1\r\n");
  ProductEnvironment environment;
  ASSERT_TRUE(environment.Load());
  EXPECT_EQ(environment.mid, u"m-1");
  EXPECT_EQ(environment.midex, u"mx-2");
  EXPECT_EQ(environment.lastProgramUpdateUrl, u"http://u/p");
  EXPECT_EQ(environment.lastDefinitionsUpdateUrl, u"http://u/v");
  EXPECT_EQ(environment.pushPin, 12);
  EXPECT_EQ(environment.edition, 3);
  EXPECT_EQ(environment.buildId, u"b");
  EXPECT_EQ(environment.buildName, u"n;1");
  EXPECT_EQ(environment.hardwareId, u"hw-3");
  EXPECT_EQ(environment.cookie, u"k");
  EXPECT_TRUE(environment.debug);
}

// Without the file Load still succeeds: texts stay empty and the number reads as 0.
TEST_F(ProductEnvironmentTest, MissingStatsIniIsNoFailure) {
  prefix_.Remove(kStatsIni);
  ProductEnvironment environment;
  EXPECT_TRUE(environment.Load());
  EXPECT_EQ(environment.mid, u"");
  EXPECT_EQ(environment.pushPin, 0);
}

struct DefinitionsRow {
  const char* description;
  const char* definitionsIni;  // null: no file
  const char* setupIni;
  const char16_t* folderName;
};

// A non-empty Latest wins over the version in the second field of the vps part. That version is
// written as eight upper-case hexadecimal digits: 255 gives 000000FF and 3054 gives 00000BEE. With
// neither source the name is FFFFFFFF.
TEST(ProductEnvironmentDefinitions, FolderIsNamedByTheLatestDefinitions) {
  const DefinitionsRow rows[] = {
      {"the definitions ini names it", "[Definitions]\r\nLatest=2014-07-01\r\n",
       "[product.parts.current]\r\nvps=V,255,0\r\n", u"2014-07-01"},
      {"the vps part's version names it", nullptr, "[product.parts.current]\r\nvps=V,255,0\r\n", u"000000FF"},
      {"an empty Latest falls back too", "[Definitions]\r\nLatest=\r\n", "[product.parts.current]\r\nvps=V,3054,0\r\n",
       u"00000BEE"},
      {"neither", nullptr, "[Common]\r\nEdition=1\r\n", u"FFFFFFFF"},
  };
  for (const DefinitionsRow& row : rows) {
    SCOPED_TRACE(row.description);
    // A new prefix for each row keeps the files written by one row from deciding the next.
    enginetest::SeededPrefix prefix;
    // Removed first, so that a row with a null ini really runs without one, whatever the seed
    // holds.
    prefix.Remove(kDefinitionsIni);
    if (row.definitionsIni != nullptr) {
      prefix.Write(kDefinitionsIni, row.definitionsIni);
    }
    prefix.Write(kSetupIni, row.setupIni);
    ProductEnvironment environment;
    ASSERT_TRUE(environment.Load());
    EXPECT_EQ(environment.definitionsFolder, std::u16string(kProgramFolder) + u"\\defs\\" + row.folderName);
  }
}

// A marker counts by being there, so empty files are enough, and the case of its name does not
// matter, as fwreboot.TXT shows. Writing a file below Reboot.txt turns that name into a folder,
// which must not count as a pending restart.
TEST_F(ProductEnvironmentTest, RebootMarkersAreFilesInTheSetupFolder) {
  prefix_.Write(std::u16string(kSetupFolder) + u"\\SnxReboot.txt", "");
  prefix_.Write(std::u16string(kSetupFolder) + u"\\fwreboot.TXT", "");
  prefix_.Write(std::u16string(kSetupFolder) + u"\\Reboot.txt\\inside", "makes Reboot.txt a folder");
  ProductEnvironment environment;
  ASSERT_TRUE(environment.Load());
  EXPECT_FALSE(environment.rebootPending);
  EXPECT_TRUE(environment.sandboxRebootPending);
  EXPECT_TRUE(environment.firewallRebootPending);
}

// Without the installation key Load reports failure, yet the two data folders and the persistent
// GUID are still filled, so a caller can use them after a failed load. The values that depend on
// the installation keep their defaults: -1 for the edition and empty texts.
TEST_F(ProductEnvironmentTest, UnloadedStateKeepsTheDefaults) {
  enginetest::RemoveSeededInstallKey();
  ProductEnvironment environment;
  EXPECT_FALSE(environment.Load());
  EXPECT_EQ(environment.dataFolder, u"C:\\ProgramData\\ZEMRO Software\\Zemro");
  EXPECT_EQ(environment.persistentDataFolder, u"C:\\ProgramData\\ZEMRO Software\\Persistent Data\\Zemro");
  EXPECT_EQ(environment.persistentGuid, enginetest::kPersistentGuid);
  EXPECT_EQ(environment.edition, -1);
  EXPECT_EQ(environment.programFolder, u"");
  EXPECT_EQ(environment.installationGuid, u"");
}

}  // namespace
