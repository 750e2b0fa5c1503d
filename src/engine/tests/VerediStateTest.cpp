/*
 * Tests how State::Load finds the installation folders in the registry, reads setup.ini from the
 * setup folder and runs the installer when that file is missing. The fixture tests start from a
 * seeded installation and change its files or registry before they load. The location test instead
 * builds one prefix per table row and seeds the registry itself. Folders and setup values are
 * checked apart, since a failed load still leaves the folders filled in.
 */
#include "engine/VerediState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryFixture.h"
#include "SeededPrefix.h"

namespace {

using enginetest::kDataFolder;
using enginetest::kProgramFolder;
using enginetest::kSetupFolder;
using kdw::veredi::PartInfo;
using kdw::veredi::State;

// The tests replace or remove the file at this path, so it has to be the one State reads;
// SeededInstallationLoads checks that against setupIniPath.
const std::u16string kSetupIni = std::u16string(kSetupFolder) + u"\\setup.ini";

// One text value to seed. A view of 0 means the process's own registry view, KEY_WOW64_64KEY the
// 64-bit one.
struct RegistryValue {
  REGSAM view;
  std::u16string subKey;
  std::u16string name;
  std::u16string value;
};

// The values to seed, then the three folders expected after Load. An empty folder text means that
// State must leave that folder empty.
struct LocationRow {
  const char* description;
  std::vector<RegistryValue> values;
  std::u16string programFolder;
  std::u16string dataFolder;
  std::u16string setupFolder;
};

class VerediStateTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so every test gets its own prefix and
  // one that removes setup.ini does not disturb the next.
  enginetest::SeededPrefix prefix_;
};

TEST_F(VerediStateTest, SeededInstallationLoads) {
  State state;
  ASSERT_TRUE(state.Load());
  EXPECT_EQ(state.programFolder, kProgramFolder);
  EXPECT_EQ(state.dataFolder, kDataFolder);
  EXPECT_EQ(state.setupFolder, kSetupFolder);
  EXPECT_EQ(state.installerProgram, std::u16string(kSetupFolder) + u"\\veredi.exe");
  EXPECT_EQ(state.setup.setupIniPath, kSetupIni);
  EXPECT_EQ(state.setup.installationGuid, enginetest::kInstallationGuid);
  EXPECT_EQ(state.setup.persistentGuid, enginetest::kPersistentGuid);
  EXPECT_EQ(state.setup.edition, 1);
  EXPECT_FALSE(state.setup.debug);
  PartInfo definitions;
  ASSERT_TRUE(state.setup.FindCurrentPart(u"vps", definitions));
  EXPECT_EQ(definitions.text, u"Definitions");
  EXPECT_EQ(definitions.version, 255u);
  // Part names are matched with their case: "vps" was found above, "VPS" is not.
  EXPECT_FALSE(state.setup.FindCurrentPart(u"VPS", definitions));
}

// A location counts when it has both a program and a data folder, except the 4.0 key, which needs
// the program folder alone. Values are not mixed between locations: in the "Half" row the current
// key lacks its data folder, so all three folders come from the old key. Without a SetupFolder
// value the setup folder is the program folder plus "\setup", so C:\P64 gives C:\P64\setup.
TEST(VerediStateLocations, FoldersComeFromTheFirstCompleteRegistryLocation) {
  const std::u16string current = u"Software\\ZEMRO Software\\Zemro";
  const std::u16string old = u"Software\\KELDO Software\\Zemro";
  const std::u16string five = u"Software\\KELDO Software\\Zemro\\5.0";
  const std::u16string four = u"Software\\KELDO Software\\Zemro\\4.0";
  const LocationRow rows[] = {
      {"only the 64-bit view holds the current key",
       {{KEY_WOW64_64KEY, current, u"ProgramFolder", u"C:\\P64"},
        {KEY_WOW64_64KEY, current, u"DataFolder", u"C:\\D64"}},
       u"C:\\P64",
       u"C:\\D64",
       u"C:\\P64\\setup"},
      {"the 4.0 key needs no data folder",
       {{0, four, u"Zemro4ProgramFolder", u"C:\\Z4"}},
       u"C:\\Z4",
       u"",
       u"C:\\Z4\\setup"},
      {"a program folder without data folder does not count",
       {{0, current, u"ProgramFolder", u"C:\\Half"},
        {0, old, u"ProgramFolder", u"C:\\Old"},
        {0, old, u"DataFolder", u"C:\\OldData"},
        {0, old, u"SetupFolder", u"C:\\OldSetup"}},
       u"C:\\Old",
       u"C:\\OldData",
       u"C:\\OldSetup"},
      {"every row of the own view comes before the 64-bit view",
       {{KEY_WOW64_64KEY, current, u"ProgramFolder", u"C:\\P64"},
        {KEY_WOW64_64KEY, current, u"DataFolder", u"C:\\D64"},
        {0, five, u"ProgramFolder", u"C:\\P5"},
        {0, five, u"DataFolder", u"C:\\D5"}},
       u"C:\\P5",
       u"C:\\D5",
       u"C:\\P5\\setup"},
      {"the 64-bit view's 4.0 key is the last resort",
       {{KEY_WOW64_64KEY, four, u"Zemro4ProgramFolder", u"C:\\Z4x64"},
        {KEY_WOW64_64KEY, four, u"SetupFolder", u"D:\\S"}},
       u"C:\\Z4x64",
       u"",
       u"D:\\S"},
      {"no location at all", {}, u"", u"", u""},
  };
  for (const LocationRow& row : rows) {
    SCOPED_TRACE(row.description);
    // A prefix per row keeps one row's values from answering for the next. The seeded install key
    // has to go after the prefix is made and before the row's values are written, or it could
    // supply the folders instead of them.
    enginetest::SeededPrefix prefix;
    enginetest::RemoveSeededInstallKey();
    for (const RegistryValue& value : row.values) {
      enginetest::SetRegistryText(value.view, value.subKey, value.name, value.value);
    }
    State state;
    EXPECT_FALSE(state.Load());  // none of these folders holds a setup.ini
    // Load has failed at this point, yet the folders must already be set; that is why the check
    // above does not end the test.
    EXPECT_EQ(state.programFolder, row.programFolder);
    EXPECT_EQ(state.dataFolder, row.dataFolder);
    EXPECT_EQ(state.setupFolder, row.setupFolder);
  }
}

// Covers how setup.ini text becomes values: defaults for absent entries, malformed part lines, and
// numbers read as flags.
TEST_F(VerediStateTest, SetupIniValuesAndTheirDefaults) {
  prefix_.Write(kSetupIni,
                "[Common]\r\nDebug=7\r\nBuildId=b123\r\nCookie=c=1\r\n"
                "[product.parts.current]\r\n"
                "program=Zemro,1234,5000000000\r\n"
                "two=a,1\r\n"
                "four=a,1,2,3\r\n"
                "gap=Text,,9\r\n"
                "letters=Text,12ab,x\r\n"
                "[product.groups]\r\n"
                "Zis_Cmp_Secdns=1\r\n"
                "zis_dll_ger=0\r\n"
                "zis_dll_fre=2\r\n");
  State state;
  ASSERT_TRUE(state.Load());
  const auto& setup = state.setup;
  // The text written above has no edition entry, so 1 is the default here.
  EXPECT_EQ(setup.edition, 1);
  // Any non-zero number tried here switches a flag on: Debug=7 is true, as is the group value 2
  // further down.
  EXPECT_TRUE(setup.debug);
  EXPECT_EQ(setup.buildId, u"b123");
  // Only the first "=" separates name and value, so "Cookie=c=1" keeps "c=1".
  EXPECT_EQ(setup.cookie, u"c=1");
  EXPECT_EQ(setup.installationGuid.size(), 36u);  // the fresh one
  EXPECT_NE(setup.installationGuid, enginetest::kInstallationGuid);

  std::vector<std::u16string> parts;
  for (const auto& [name, part] : setup.currentParts) {
    parts.push_back(name);
  }
  // A part line needs exactly three fields: "two" has two and "four" has four, and both are
  // dropped. The names come out sorted, not in file order, where "program" stands first.
  EXPECT_EQ(parts, (std::vector<std::u16string>{u"gap", u"letters", u"program"}));
  PartInfo part;
  ASSERT_TRUE(setup.FindCurrentPart(u"program", part));
  EXPECT_EQ(part.version, 1234u);
  // 5000000000 is above 4294967295, the largest 32-bit value, so the number has to be held in a
  // wider type.
  EXPECT_EQ(part.number, 5000000000u);
  ASSERT_TRUE(setup.FindCurrentPart(u"gap", part));
  // An empty field reads as 0 and does not discard the part; the 9 after it is still read.
  EXPECT_EQ(part.version, 0u);
  EXPECT_EQ(part.number, 9u);
  ASSERT_TRUE(setup.FindCurrentPart(u"letters", part));
  // A field with letters in it counts as 0 as a whole: "12ab" does not give 12.
  EXPECT_EQ(part.version, 0u);
  EXPECT_EQ(part.number, 0u);

  // Group names keep the case they have in the file, and groups with value 0 are stored as false,
  // not left out.
  const std::map<std::u16string, bool> groups{
      {u"Zis_Cmp_Secdns", true}, {u"zis_dll_fre", true}, {u"zis_dll_ger", false}};
  EXPECT_EQ(setup.componentGroups, groups);
}

// The lookup must see the file as it is at the time of the call: after the rewrite the lower-case
// name that was found before is gone. A group that is listed with 0 counts as not installed.
TEST_F(VerediStateTest, ComponentGroupsAreLookedUpExactly) {
  EXPECT_TRUE(kdw::veredi::IsVerediComponentInstalled(u"zis_cmp_secdns"));
  EXPECT_FALSE(kdw::veredi::IsVerediComponentInstalled(u"zis_dll_ger"));
  prefix_.Write(kSetupIni, "[product.groups]\r\nZis_Cmp_Secdns=1\r\nzis_dll_ger=0\r\n");
  EXPECT_FALSE(kdw::veredi::IsVerediComponentInstalled(u"zis_cmp_secdns"));
  EXPECT_FALSE(kdw::veredi::IsVerediComponentInstalled(u"zis_dll_ger"));
  EXPECT_TRUE(kdw::veredi::IsVerediComponentInstalled(u"Zis_Cmp_Secdns"));
}

TEST_F(VerediStateTest, MissingSetupIniRunsTheInstallerOnceAndReadsAgain) {
  prefix_.InstallStandInInstaller();
  const std::string setupIni = prefix_.Read(kSetupIni);
  prefix_.Remove(kSetupIni);
  prefix_.Write(std::u16string(kSetupFolder) + u"\\setup.ini.after-run", setupIni);

  State state;
  EXPECT_TRUE(state.Load());
  // A single "run:" line means one start of the installer.
  EXPECT_EQ(prefix_.InstallerRuns(), "run:\n");
  EXPECT_EQ(state.setup.installationGuid, enginetest::kInstallationGuid);
}

TEST_F(VerediStateTest, InstallerThatDoesNotRepairSetupIniLeavesTheStateUnloaded) {
  prefix_.InstallStandInInstaller();
  prefix_.Write(std::u16string(kSetupFolder) + u"\\veredi-exit-code.txt", "3");
  prefix_.Remove(kSetupIni);
  State state;
  EXPECT_FALSE(state.Load());
  EXPECT_EQ(prefix_.InstallerRuns(), "run:\n");
  EXPECT_EQ(state.programFolder, kProgramFolder);
}

TEST_F(VerediStateTest, MissingSetupIniWithoutInstallerFails) {
  prefix_.Remove(kSetupIni);
  State state;
  EXPECT_FALSE(state.Load());
  EXPECT_EQ(state.setupFolder, kSetupFolder);
}

TEST_F(VerediStateTest, PersistentGuidFallsBackToTheFreshInstallationGuid) {
  HKEY classes = nullptr;
  // The persistent GUID is deleted from the 32-bit view before SetupInfo is constructed, because
  // the constructor already fills in both GUIDs; no Load is involved.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"ZemroPersistentStorage", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &classes),
            0);
  ASSERT_EQ(RegDeleteValueW(classes, u"GUID"), 0);
  RegCloseKey(classes);
  kdw::veredi::SetupInfo setup;
  EXPECT_EQ(setup.persistentGuid, setup.installationGuid);
  // 36 characters are 32 hexadecimal digits and 4 hyphens; the next check demands lower case and
  // no braces.
  EXPECT_EQ(setup.installationGuid.size(), 36u);
  EXPECT_EQ(setup.installationGuid.find_first_of(u"{}ABCDEF"), std::u16string::npos);
}

}  // namespace
