/*
 * Covers the sandbox storage settings: the captions of drives, the two drive lists, and the
 * adapters for the storage drive and for mounting. The adapters keep their value as text with
 * fields parted by semicolons, a choice or flags, a drive letter and, for the storage drive, a
 * folder. ReadWidget builds that text from the page, Save splits it for the engine, Load rebuilds
 * it and WriteWidget fills the drive list before choosing from it. A text with the wrong number of
 * fields stops both Save and WriteWidget from changing anything. The drives that the lists see are
 * folders made by the fixture, with their details described through ScopedDriveInfo.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SandboxAdapterTest.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Drives.h"
#include "machine/Prefix.h"
#include "settings/adapters/Zm5_ConfigFactory.h"
#include "settings/adapters/sandbox/StorageCaptions.h"
#include "settings/adapters/sandbox/StorageDriveLists.h"

namespace {

using adaptertest::SandboxAdapterTest;
using adaptertest::WithoutHandles;
using Lines = std::vector<std::string>;

// Two separate areas, one for each adapter, each with its own radios and drive list. The first
// list already has a popup to hold its options and the second has none, and both must be fillable.
constexpr char kStoragePage[] =
    "<div id='drive'><div class='snx_radios'><widget type='radio' val='0'/><widget type='radio' val='1'/></div>"
    "<widget type='select-dropdown' class='volume' id='snx_volumes'><popup></popup></widget>"
    "<input type='text' id='path'/></div>"
    "<div id='mounting'><div class='snx_radios'><widget type='radio' val='0'/><widget type='radio' val='1'/>"
    "<widget type='radio' val='2'/><widget type='radio' val='3'/></div>"
    "<widget type='select-dropdown' class='volume' id='snx_volumes2'></widget>"
    "<widget type='checkbox' id='automount'/><div id='snx_buttons'><button id='mount'></button><button "
    "id='unmount'></button></div>"
    "</div>";

// One row of input for DriveCaption with the expected text. An empty freeBytes stands for a drive
// whose free space is not known.
struct CaptionCase {
  char16_t letter;
  const char16_t* label;
  std::optional<ULONGLONG> freeBytes;
  bool ssd;
  const char16_t* caption;
};

TEST(StorageCaptionsTest, ACaptionIsTheLetterLabelFreeSpaceAndSsdMark) {
  // Free space is counted in KB of 1024 bytes, but MB and GB then go up in steps of 1000. So
  // 1,500,000,000 bytes are 1,464,843 KB, shown as 1.46GB, and 3,000,000,000 are 2,929,687 KB, cut
  // to 2.92GB. One byte short of 1,000,000 KB stays in MB and rounds to 1000.00. Below 1 KB, or
  // when unknown, the free space is left out together with its comma, and an empty label drops its
  // brackets.
  const CaptionCase cases[] = {
      {u'C', u"System", 1'500'000'000, true, u"C: [System], 1.46GB Free [SSD]"},
      {u'D', u"", 3'000'000'000, false, u"D:, 2.92GB Free"},
      {u'E', u"Data", 1'023'999'999, false, u"E: [Data], 1000.00MB Free"},
      {u'F', u"", 5'120'000, false, u"F:, 5.00MB Free"},
      {u'G', u"", 2'048, false, u"G:, 2KB Free"},
      {u'H', u"", 1'000, true, u"H: [SSD]"},
      {u'I', u"Backup", std::nullopt, false, u"I: [Backup]"},
  };
  for (const CaptionCase& c : cases) {
    EXPECT_EQ(sandbox::DriveCaption(c.letter, c.label, c.freeBytes, c.ssd), c.caption);
  }
}

std::vector<WORD> SolidStateIdentify() {
  std::vector<WORD> words(256, 0);
  // In ATA identify data, word 217 is the rotation rate, and 1 means a medium that does not
  // rotate. This is what earns a drive its [SSD] mark.
  words[217] = 1;
  return words;
}

class SandboxStorageAdapterTest : public SandboxAdapterTest {
 protected:
  // Makes C and D exist before any test body runs. Tests that count free letters depend on exactly
  // these two.
  SandboxStorageAdapterTest() {
    for (char letter : {'c', 'd'}) {
      std::filesystem::create_directories(machine::DriveFolder(letter));
    }
  }
  static void AddDrive(char letter) { std::filesystem::create_directories(machine::DriveFolder(letter)); }
  std::unique_ptr<ZmCfg_Item> Adapter(const char16_t* definition, const char16_t* bound) {
    std::unique_ptr<ZmCfg_Item> adapter = factory_.Create(Find(bound), nullptr, nullptr, definition);
    EXPECT_NE(adapter, nullptr);
    return adapter;
  }
  // Starts the adapter from a given text instead of from the engine, so that malformed values can
  // be tried which Load would not produce from a well-formed setting.
  std::unique_ptr<ZmCfg_Item> AdapterWith(const char16_t* definition, const char16_t* bound, const char16_t* value) {
    const json::value initial{std::u16string_view(value)};
    std::unique_ptr<ZmCfg_Item> adapter = factory_.Create(Find(bound), &initial.raw(), nullptr, definition);
    EXPECT_NE(adapter, nullptr);
    return adapter;
  }
  // Joins the value and text of each option as "C=C: [System]", so one comparison checks both
  // along with the order of the list.
  std::vector<std::u16string> Options(const char16_t* list) const {
    std::vector<std::u16string> texts;
    for (const auto& option : Find(list).find_all(u"option")) {
      texts.push_back(option.get_attribute("value") + std::u16string(u"=") + option.text());
    }
    return texts;
  }
  std::vector<std::u16string> Values(const char16_t* list) const {
    std::vector<std::u16string> values;
    for (const auto& option : Find(list).find_all(u"option")) {
      values.emplace_back(option.get_attribute("value"));
    }
    return values;
  }
  std::u16string ValueOf(const char16_t* id) const { return Find(id).get_value().get_string(); }
  bool Disabled(const char16_t* id) const { return Find(id).get_state(STATE_DISABLED); }
  // Returns the zero-based position of the first checked radio inside the bound element, or -1 if
  // none is checked. On this page the position equals the radio's val. Searching under the bound
  // element keeps the two radio groups apart.
  int CheckedRadio(const char16_t* bound) const {
    int index = 0;
    for (const auto& radio : Find(bound).find_all(u"[type='radio']")) {
      if (radio.get_state(STATE_CHECKED)) {
        return index;
      }
      ++index;
    }
    return -1;
  }

  // The application's own, which applies the safe-browsing desktop's settings to it.
  ZmConfigFactory& factory_ = *apptest::Services(*app_).GetValueAdapterFactory();
  // Holds the drive descriptions until the test ends, since they must still be in force when the
  // lists are filled.
  std::vector<std::unique_ptr<fs::ScopedDriveInfo>> drives_;
};

TEST_F(SandboxStorageAdapterTest, TheVolumeListHoldsOnlyFixedDrivesOtherThanTheSandboxRamDisk) {
  for (char letter : {'e', 'f', 'g', 'h', 'i'}) {
    AddDrive(letter);
  }
  fs::DriveInfo system;
  system.label = u"System";
  // The third number is the free space: it is the one that appears in the caption as 1.46GB.
  system.space = fs::FreeSpace{0, 0, 1'500'000'000};
  system.identify = SolidStateIdentify();
  drives_.push_back(std::make_unique<fs::ScopedDriveInfo>(u'C', system));
  fs::DriveInfo ramDisk;
  // D is recognised as the sandbox's own RAM disk by its device name alone; its type is left at
  // the default, like that of C.
  ramDisk.device = u"\\Device\\SNXRAMDISK0";
  drives_.push_back(std::make_unique<fs::ScopedDriveInfo>(u'D', ramDisk));
  const UINT others[] = {DRIVE_REMOVABLE, DRIVE_REMOTE, DRIVE_CDROM};
  for (size_t index = 0; index < 3; ++index) {
    fs::DriveInfo other;
    other.type = others[index];
    // The three types that are not fixed go to E, F and G in turn, and none of them may appear in
    // the list.
    drives_.push_back(std::make_unique<fs::ScopedDriveInfo>(static_cast<char16_t>(u'E' + index), other));
  }
  fs::DriveInfo data;
  // H is a valid entry with less than 1 KB free, so its caption shrinks to the bare "H:". It also
  // has its own disk number and shows no SSD mark, unlike C.
  data.space = fs::FreeSpace{0, 0, 1'000};
  data.diskNumber = 1;
  drives_.push_back(std::make_unique<fs::ScopedDriveInfo>(u'H', data));
  fs::DriveInfo unready;
  unready.fileSystem.clear();
  drives_.push_back(std::make_unique<fs::ScopedDriveInfo>(u'I', unready));
  Show(kStoragePage);
  sandbox::FillSandboxVolumeList(Find(u"snx_volumes"));
  EXPECT_EQ(Options(u"snx_volumes"), (std::vector<std::u16string>{u"C=C: [System], 1.46GB Free [SSD]", u"H=H:"}));
  EXPECT_EQ(ValueOf(u"snx_volumes"), u"C");
  // Both options must land in the popup the page already had, not beside it.
  EXPECT_EQ(Find(u"snx_volumes").find_first(u"popup").children_count(), 2u);
}

TEST_F(SandboxStorageAdapterTest, WithDrivesCAndDOnlyTheFreeLettersAreAAndBAndEToZWithASelected) {
  // GetLogicalDrives has one bit per letter from A at bit 0, so C and D are bits 2 and 3, which
  // make 0xC. The expected list below rests on this, hence the ASSERT.
  ASSERT_EQ(GetLogicalDrives(), 0xCu);
  Show(kStoragePage);
  sandbox::FillFreeDriveLetterList(Find(u"snx_volumes2"));
  std::vector<std::u16string> expected{u"A=A:", u"B=B:"};
  for (char16_t letter = u'E'; letter <= u'Z'; ++letter) {
    expected.push_back(std::u16string{letter, u'=', letter, u':'});
  }
  EXPECT_EQ(Options(u"snx_volumes2"), expected);
  EXPECT_EQ(ValueOf(u"snx_volumes2"), u"A");
}

// The lists are filled again each time the page is shown, so filling must replace the old options.
// Appending would give C, D, C, D and 48 free letters instead of 24, which is 26 less C and D.
TEST_F(SandboxStorageAdapterTest, ShowingThePageTwiceListsEveryDriveOnce) {
  Show(kStoragePage);
  for (int round = 0; round < 2; ++round) {
    sandbox::FillSandboxVolumeList(Find(u"snx_volumes"));
    sandbox::FillFreeDriveLetterList(Find(u"snx_volumes2"));
  }
  EXPECT_EQ(Values(u"snx_volumes"), (std::vector<std::u16string>{u"C", u"D"}));
  EXPECT_EQ(Values(u"snx_volumes2").size(), 24u);
}

TEST_F(SandboxStorageAdapterTest, TheDriveSettingsFillChoiceVolumeAndFolderAndReachTheEngine) {
  Show(kStoragePage);
  // The engine's stored form parts the fields with a bar, whereas the adapter's value uses
  // semicolons.
  Store(u"StorageDriveFlags", u"1|D|D:\\Sandbox");
  const auto drive = Adapter(u"snx_storage:SNX_STORDRIVEFLAGS", u"drive");
  Mark();
  ASSERT_EQ(drive->Load(), 0u);
  EXPECT_EQ(WithoutHandles(Calls()),
            (Lines{"OpenSandboxConfig() -> 0", "GetSandboxStorageDriveFlags(h) -> 0", "CloseSandboxConfig(h) -> 0"}));
  EXPECT_EQ(drive->Value().get_string(), u"1;D;D:\\Sandbox");
  // The list is empty when the page is shown. WriteWidget has to fill it first, otherwise there
  // would be no option D to select.
  EXPECT_EQ(drive->WriteWidget(Find(u"drive")), 0u);
  EXPECT_EQ(CheckedRadio(u"drive"), 1);
  EXPECT_EQ(ValueOf(u"snx_volumes"), u"D");
  EXPECT_EQ(ValueOf(u"path"), u"D:\\Sandbox");
  Find(u"path").set_value(json::value(std::u16string_view(u"C:\\Box")));
  Find(u"snx_volumes").set_value(json::value(std::u16string_view(u"C")));
  EXPECT_EQ(drive->ReadWidget(Find(u"drive")), 0u);
  // The radio still has the choice 1 that WriteWidget set; only the letter and the folder were
  // changed on the page.
  EXPECT_EQ(drive->Value().get_string(), u"1;C;C:\\Box");
  Mark();
  EXPECT_EQ(drive->Save(), 0u);
  EXPECT_EQ(WithoutHandles(Calls())[1], "SetSandboxStorageDriveFlags(h, 1, C, C:\\Box) -> 0");
  EXPECT_EQ(Stored(u"StorageDriveFlags"), u"1|C|C:\\Box");
}

TEST_F(SandboxStorageAdapterTest, MountFlagsTenSelectTheThirdChoiceAndEnableOnlyMountAndReadBackAsTen) {
  Show(kStoragePage);
  // The box and the mount button are put in the opposite state first, so that the checks below
  // prove WriteWidget changed them.
  Find(u"automount").set_state(STATE_CHECKED);
  Find(u"mount").set_state(STATE_DISABLED);
  // 69 is the character code of E, which becomes the letter in the adapter's value and goes back
  // to the engine as 69. E is free here because only C and D exist, so the list can offer it.
  Store(u"StorageMountFlags", u"10;69");
  const auto mounting = Adapter(u"snx_storage:SNX_STORMOUNTFLAGS", u"mounting");
  ASSERT_EQ(mounting->Load(), 0u);
  EXPECT_EQ(mounting->Value().get_string(), u"10;E");
  EXPECT_EQ(mounting->WriteWidget(Find(u"mounting")), 0u);
  // Flags 10 are 8 + 2: the low part, 2, picks the radio at position 2. The other part, 8, goes
  // with mount enabled, unmount disabled and automount unticked, and it must survive the trip back
  // through ReadWidget.
  EXPECT_EQ(CheckedRadio(u"mounting"), 2);
  EXPECT_FALSE(Find(u"automount").get_state(STATE_CHECKED));
  EXPECT_FALSE(Disabled(u"mount"));
  EXPECT_TRUE(Disabled(u"unmount"));
  EXPECT_EQ(ValueOf(u"snx_volumes2"), u"E");
  EXPECT_EQ(mounting->ReadWidget(Find(u"mounting")), 0u);
  EXPECT_EQ(mounting->Value().get_string(), u"10;E");
  Mark();
  EXPECT_EQ(mounting->Save(), 0u);
  EXPECT_EQ(WithoutHandles(Calls())[1], "SetSandboxStorageMountFlags(h, 10, 69) -> 0");
}

struct UnchangedCase {
  const char16_t* definition;
  const char16_t* value;
};

TEST_F(SandboxStorageAdapterTest, AValueWithTheWrongFieldsOrNoLetterWritesNothing) {
  Show(kStoragePage);
  // Too few fields, too many because of a semicolon in the folder, a missing letter, and a path
  // the adapter does not know. Save reports success for each of them and still opens and closes
  // the session, but sends no Set call.
  const UnchangedCase cases[] = {{u"snx_storage:SNX_STORDRIVEFLAGS", u"1;D"},
                                 {u"snx_storage:SNX_STORDRIVEFLAGS", u"1;D;D:\\a;b"},
                                 {u"snx_storage:SNX_STORMOUNTFLAGS", u"10"},
                                 {u"snx_storage:SNX_STORMOUNTFLAGS", u"10;"},
                                 {u"snx_storage:other", u"1;D;D:\\a"}};
  for (const UnchangedCase& c : cases) {
    const auto adapter = AdapterWith(c.definition, u"drive", c.value);
    Mark();
    EXPECT_EQ(adapter->Save(), 0u) << crt::Utf16ToUtf8(c.value);
    EXPECT_EQ(WithoutHandles(Calls()), (Lines{"OpenSandboxConfig() -> 0", "CloseSandboxConfig(h) -> 0"}))
        << crt::Utf16ToUtf8(c.value);
  }
}

TEST_F(SandboxStorageAdapterTest, AValueWithTheWrongFieldsLeavesThePageUnchanged) {
  Show(kStoragePage);
  Find(u"path").set_value(json::value(std::u16string_view(u"kept")));
  for (const char16_t* value : {u"1;D", u"1;D;D:\\a;b"}) {
    // Unlike Save, WriteWidget reports a malformed value, with 232.
    EXPECT_EQ(AdapterWith(u"snx_storage:SNX_STORDRIVEFLAGS", u"drive", value)->WriteWidget(Find(u"drive")), 232u)
        << crt::Utf16ToUtf8(value);
  }
  EXPECT_EQ(AdapterWith(u"snx_storage:SNX_STORMOUNTFLAGS", u"mounting", u"10")->WriteWidget(Find(u"mounting")), 232u);
  EXPECT_EQ(ValueOf(u"path"), u"kept");
  // The lists are still empty, so the fields are checked before the drive list is filled, not
  // after.
  EXPECT_TRUE(Find(u"snx_volumes").find_all(u"option").empty());
  EXPECT_TRUE(Find(u"snx_volumes2").find_all(u"option").empty());
}

TEST_F(SandboxStorageAdapterTest, AFailedEngineReadLeavesZeroAndAnUnfilledList) {
  Show(kStoragePage);
  Store(u"StorageDriveFlags", u"1|D|D:\\Sandbox");
  InjectFailure("GetSandboxStorageDriveFlags", ERROR_ACCESS_DENIED);
  const auto drive = Adapter(u"snx_storage:SNX_STORDRIVEFLAGS", u"drive");
  EXPECT_EQ(drive->Load(), ERROR_ACCESS_DENIED);
  // A failed Load leaves the integer 0 and not an empty text; get(-1) would return -1 if the value
  // were not a number. A number has no fields, which is why WriteWidget then returns 232 and
  // leaves the list unfilled.
  EXPECT_EQ(drive->Value().get(-1), 0);
  EXPECT_EQ(drive->WriteWidget(Find(u"drive")), 232u);
  EXPECT_TRUE(Find(u"snx_volumes").find_all(u"option").empty());
  // Now the session itself cannot be opened, so Load fails before any read. The outcome must be
  // the same: the error is returned and the value is 0.
  InjectFailure("OpenSandboxConfig", ERROR_ACCESS_DENIED);
  const auto mounting = Adapter(u"snx_storage:SNX_STORMOUNTFLAGS", u"mounting");
  EXPECT_EQ(mounting->Load(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(mounting->Value().get(-1), 0);
}

TEST_F(SandboxStorageAdapterTest, MissingControlsOrAFolderWithASemicolonKeepTheValue) {
  // This page has neither radios nor a volume list. ReadWidget needs them to build the value, so
  // it gives up with 232 and keeps the old text, as it does for a null element.
  Show("<div id='drive'><div class='snx_radios'/><input type='text' id='path'/></div>");
  const auto drive = AdapterWith(u"snx_storage:SNX_STORDRIVEFLAGS", u"drive", u"0;C;C:\\S");
  EXPECT_EQ(drive->ReadWidget(Find(u"drive")), 232u);
  EXPECT_EQ(drive->ReadWidget(nullptr), 232u);
  EXPECT_EQ(drive->Value().get_string(), u"0;C;C:\\S");
}

TEST_F(SandboxStorageAdapterTest, AFolderWithASemicolonIsMarkedInvalidAndKeepsTheValue) {
  Show(kStoragePage);
  const auto drive = AdapterWith(u"snx_storage:SNX_STORDRIVEFLAGS", u"drive", u"0;C;C:\\S");
  Find(u"path").set_value(json::value(std::u16string_view(u"C:\\a;b")));
  // The semicolon parts the fields, so this folder would turn three fields into four. ReadWidget
  // still returns 0: the refusal shows only in the attributes set on the input and in the
  // unchanged value.
  EXPECT_EQ(drive->ReadWidget(Find(u"drive")), 0u);
  EXPECT_EQ(drive->Value().get_string(), u"0;C;C:\\S");
  EXPECT_NE(Find(u"path").get_attribute("invalid_value"), nullptr);
  EXPECT_NE(Find(u"path").get_attribute("error_message"), nullptr);
  Find(u"path").set_value(json::value(std::u16string_view(u"C:\\ab")));
  EXPECT_EQ(drive->ReadWidget(Find(u"drive")), 0u);
  // The next valid folder must clear the mark, or the input would go on looking wrong after it was
  // corrected.
  EXPECT_EQ(Find(u"path").get_attribute("invalid_value"), nullptr);
}

}  // namespace
