// The pinned applications of the safe-browsing desktop: the packed records, their walk over broken buffers, the
// list kept by the simulated engine, and the names programs are shown under.

#include "sandbox/securedesktop/TaskbarApps.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "sandbox/securedesktop/records/TaskbarAppRecord.h"

namespace {

namespace fs = std::filesystem;
using sandbox::TaskbarAppRecord;

constexpr const char16_t* kCalculator = u"C:\\Windows\\System32\\calc.exe";
constexpr const char16_t* kNotepad = u"C:\\Windows\\System32\\notepad.exe";
constexpr const char16_t* kBrowser = u"C:\\Program Files\\ZEMRO Software\\Zemro\\sdmoor\\SandmoorBrowser.exe";

TaskbarAppRecord App(std::u16string path, std::u16string name = {}) {
  TaskbarAppRecord record;
  record.shown = 1;
  record.name = std::move(name);
  record.path = std::move(path);
  return record;
}

// Copies the bytes because a record may start at an offset that is not a multiple of 4. The caller
// keeps offset + 4 within the buffer.
uint32_t WordAt(const std::vector<BYTE>& bytes, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, bytes.data() + offset, sizeof word);
  return word;
}

void PutWord(std::vector<BYTE>& bytes, size_t offset, uint32_t word) {
  std::memcpy(bytes.data() + offset, &word, sizeof word);
}

std::vector<std::u16string> Paths(const std::vector<TaskbarAppRecord>& records) {
  std::vector<std::u16string> paths;
  for (const TaskbarAppRecord& record : records) {
    paths.push_back(record.path);
  }
  return paths;
}

// The sizes follow from a 32-byte head and two texts of 2-byte characters, each with a terminator,
// hence 36 bytes plus the characters. With an empty name the path starts at 32 + 2 = 34, and
// "C:\a.exe" with its 8 characters makes the record 52 bytes.
TEST(TaskbarAppRecordTest, ARecordMadeHereHasItsNameAt32AndItsPathRightAfter) {
  const std::vector<BYTE> one = sandbox::BuildTaskbarApps({App(u"C:\\a.exe")});
  ASSERT_EQ(one.size(), 36u + 2 * (0 + 8));
  EXPECT_EQ(WordAt(one, 0), 0u) << "the last record's distance";
  EXPECT_EQ(WordAt(one, 8), 1u);
  EXPECT_EQ(WordAt(one, 24), 32u);
  EXPECT_EQ(WordAt(one, 28), 34u);
  EXPECT_EQ(one[32], 0) << "the empty name's terminator";
  EXPECT_EQ(one[34], 'C');

  const std::vector<TaskbarAppRecord> two = {App(u"C:\\a.exe", u"Ay"), App(u"C:\\b.exe")};
  const std::vector<BYTE> packed = sandbox::BuildTaskbarApps(two);
  // The first word is the distance to the next record, here the record's own size of 36 + 2 * (2 +
  // 8) = 56, and 0 marks the last one.
  EXPECT_EQ(WordAt(packed, 0), two[0].Size());
  EXPECT_EQ(two[0].Size(), 36u + 2 * (2 + 8));
  EXPECT_EQ(WordAt(packed, two[0].Size()), 0u);
  EXPECT_EQ(sandbox::ReadTaskbarApps(packed), two);
  EXPECT_TRUE(sandbox::BuildTaskbarApps({}).empty());
}

// Every distance, offset and terminator is checked against the buffer's size: the walk keeps the records before the
// first broken one.
TEST(TaskbarAppRecordTest, TheWalkStopsAtTheFirstBrokenRecord) {
  const std::vector<TaskbarAppRecord> three = {App(u"C:\\a.exe"), App(u"C:\\bb.exe"), App(u"C:\\c.exe")};
  const std::vector<BYTE> good = sandbox::BuildTaskbarApps(three);
  // The records take 52, 54 and 52 bytes, so the second starts at 52, the third at 106, and the
  // buffer ends at 158.
  const size_t second = three[0].Size();
  // A case writes `word` at `offset`, then takes `cut` bytes off the end; `kept` is how many
  // leading records must survive. Cases that only cut write the first word back unchanged.
  struct Case {
    const char* what;
    size_t offset;
    uint32_t word;
    size_t cut;
    size_t kept;
  };
  // A record with a bad distance is dropped itself, so breaking the second keeps 1, and a bad name
  // offset in the first keeps 0. The path offset case uses 54, the second record's size, which is
  // just past its end. Cutting 2 bytes removes the last terminator. The last case cuts 158 - 52 -
  // 54 - 10 = 42 bytes, leaving 10 bytes of the third head.
  const Case cases[] = {
      {"whole", 0, WordAt(good, 0), 0, 3},
      {"a distance below 36", second, 20, 0, 1},
      {"a distance past the buffer", second, 4000, 0, 1},
      {"a path offset past its record", second + 28, static_cast<uint32_t>(three[1].Size()), 0, 1},
      {"a name offset inside the head", 24, 8, 0, 0},
      {"a name offset beyond 2^31", 24, 0x80000000u, 0, 0},
      {"the last text without its terminator", 0, WordAt(good, 0), 2, 2},
      {"a head cut short", 0, WordAt(good, 0), good.size() - second - three[1].Size() - 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bytes = good;
    PutWord(bytes, c.offset, c.word);
    bytes.resize(bytes.size() - c.cut);
    const std::vector<TaskbarAppRecord> read = sandbox::ReadTaskbarApps(bytes);
    EXPECT_EQ(read, std::vector<TaskbarAppRecord>(three.begin(), three.begin() + static_cast<ptrdiff_t>(c.kept)));
  }
  EXPECT_TRUE(sandbox::ReadTaskbarApps({}).empty());
}

class TaskbarAppsTest : public ::testing::Test {
 protected:
  // Drops whatever the journal already holds, so the counts start with the test's own calls.
  TaskbarAppsTest() { engine_.ClearJournal(); }

  IZemroCore& Core() const { return engine_.Core(); }
  // Counts the journal lines that begin with `call`. The line break put before both texts ties a
  // match to a line's start, the first line included. A short prefix such as
  // "SetSandmoorTaskbarApps(" counts calls with any arguments and answer, a longer one narrows
  // them.
  size_t Calls(const std::string& call) const {
    const std::string journal = "\n" + engine_.Journal();
    size_t count = 0;
    for (size_t at = journal.find("\n" + call); at != std::string::npos; at = journal.find("\n" + call, at + 1)) {
      ++count;
    }
    return count;
  }

  // Declared before the engine, which is built from its program folder and is destroyed before it.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
};

TEST_F(TaskbarAppsTest, TheEngineOffersItsPredefinedApplicationsUntilAListIsSaved) {
  const std::vector<TaskbarAppRecord> offered = sandbox::LoadTaskbarApps(Core());
  EXPECT_EQ(Paths(offered), (std::vector<std::u16string>{kBrowser, kCalculator, kNotepad}));
  for (const TaskbarAppRecord& record : offered) {
    EXPECT_NE(record.predefined, 0u);
    EXPECT_TRUE(record.name.empty());
  }
  // One load makes one query and one release of the buffer; the records read above are used after
  // that release.
  EXPECT_EQ(Calls("GetSandmoorTaskbarApps(0) -> 0"), 1u);
  EXPECT_EQ(Calls("FreeBuffer() -> 0"), 1u);

  engine_.InjectFailure("GetSandmoorTaskbarApps", 5);
  EXPECT_TRUE(sandbox::LoadTaskbarApps(Core()).empty()) << "no answer, no list";
}

TEST_F(TaskbarAppsTest, StoringAndRemovingGoByTheExactPath) {
  sandbox::StoreTaskbarApp(Core(), App(u"C:\\Tools\\Edit.exe"));
  // The first store saves the predefined applications along with the new one, which is why the
  // list read back has four paths.
  EXPECT_EQ(Calls("SetSandmoorTaskbarApps(0, "), 1u);
  EXPECT_EQ(Paths(sandbox::LoadTaskbarApps(Core())),
            (std::vector<std::u16string>{kBrowser, kCalculator, kNotepad, u"C:\\Tools\\Edit.exe"}));

  // Cleared so that the zero expected below covers just the next two calls. The store differs from
  // the saved record in its name alone, which shows that the name plays no part in the comparison.
  engine_.ClearJournal();
  sandbox::StoreTaskbarApp(Core(), App(u"C:\\Tools\\Edit.exe", u"Another name"));
  sandbox::RemoveTaskbarApp(Core(), u"c:\\tools\\edit.exe");
  EXPECT_EQ(Calls("SetSandmoorTaskbarApps("), 0u) << "a stored path is not stored again; a path in other letters is "
                                                     "not removed";
  sandbox::StoreTaskbarApp(Core(), App(u"C:\\TOOLS\\EDIT.EXE"));
  EXPECT_EQ(Calls("SetSandmoorTaskbarApps("), 1u) << "letter case makes another path";

  // Five removals empty the list of five, and the exact call counted below is the one that saves
  // it empty. A saved empty list is not the same as no saved list, which would bring the
  // predefined applications back.
  for (const char16_t* path : {kBrowser, kCalculator, kNotepad, u"C:\\Tools\\Edit.exe", u"C:\\TOOLS\\EDIT.EXE"}) {
    sandbox::RemoveTaskbarApp(Core(), path);
  }
  EXPECT_EQ(Calls("SetSandmoorTaskbarApps(0, 0) -> 0"), 1u) << "the empty list";
  EXPECT_TRUE(sandbox::LoadTaskbarApps(Core()).empty()) << "and no predefined records come back";
}

class AppDisplayNameTest : public ::testing::Test {
 protected:
  AppDisplayNameTest() {
    const fs::path packed(ZM_PACKED_PROGRAM_FOLDER);
    const fs::path program = prefix_.ProgramFolder();
    fs::create_directories(program / "1033");
    fs::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
    fs::create_directories(prefix_.Root() / "drive_c" / "Programs");
    // The prefix's drive_c folder stands for drive C:, so this copy is the C:\Programs\Scanner.exe
    // of the cases below.
    fs::copy_file(ZM_VERSIONED_PROGRAM, prefix_.Root() / "drive_c" / "Programs" / "Scanner.exe");
  }
  ~AppDisplayNameTest() override { htmlui::ResourceModules().language.Free(); }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
};

TEST_F(AppDisplayNameTest, ProgramsAreNamedByLanguageVersionResourceOrFileName) {
  struct Case {
    const char16_t* path;
    std::u16string name;
  };
  // The browser is recognised in any folder and letter case, while calc.exe outside the Windows
  // folders gets its plain file name. Otherwise a version resource supplies the name, and failing
  // that the file name loses its last extension: "my.tool.exe" becomes "my.tool", but ".cfg" stays
  // whole because its only dot comes first.
  const Case cases[] = {
      {u"D:\\Somewhere\\SANDMOORBROWSER.EXE", htmlui::LanguageString(7357)},
      {kCalculator, htmlui::LanguageString(7840)},
      {u"C:\\WINDOWS\\notepad.exe", htmlui::LanguageString(7841)},
      {u"C:\\Programs\\Scanner.exe", u"Scanner of the tests"},
      {u"C:\\x\\my.tool.exe", u"my.tool"},
      {u"C:\\x\\.cfg", u".cfg"},
      {u"C:\\x\\noext", u"noext"},
      {u"C:\\Tools\\calc.exe", u"calc"},
  };
  // Pins one text literally, since the cases above take their expected names from the same
  // language module as the code under test.
  EXPECT_EQ(htmlui::LanguageString(7840), u"Calculator");
  for (const Case& c : cases) {
    // Narrowing each character keeps these paths readable because they are plain ASCII.
    SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
    EXPECT_FALSE(c.name.empty());
    EXPECT_EQ(sandbox::GetAppDisplayName(c.path), c.name);
  }
}

}  // namespace
