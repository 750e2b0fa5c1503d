// Restoring and extracting chest entries: the confirmation of existing targets, entries that may not go back, the
// shield's exclusions, and the hand-off of files the user interface may not write to the elevated auxiliary program.

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChestListViewFixture.h"
#include "chest/ui/ChestAuxiliaryHandOff.h"
#include "chest/ui/ChestDialogTemplates.h"
#include "chest/ui/ChestShieldExclusions.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "fs/WholeFiles.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "mfc/DialogInitHook.h"
#include "registry/Registry.h"
#include "shell/BrowseForFolder.h"
#include "shell/Shell.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"
#include "win32/ProcessToken.h"

namespace {

using chest_ui_testing::Entry;

constexpr const char16_t* kExcludeFiles = settings_keys::kExcludedFiles;
constexpr char16_t kUiLog[] = u"C:\\ui.log";

Entry File(DWORD id, const char16_t* folder, const char16_t* name) {
  return {id, {{u"OrigFileName", name}, {u"OrigFolder", folder}}};
}

class ChestRestoreTest : public chest_ui_testing::ChestListViewFixture {
 protected:
  // The auxiliary tests expect the program and its working directory in the folder stored here.
  // The shell's records, exit code and folder script live outside the fixture, so they are reset
  // before each test.
  ChestRestoreTest() {
    HKEY key = nullptr;
    const std::u16string folder = apptest::kProgramFolder;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    // The size counts the terminating zero, as REG_SZ data should: one more character than the
    // text, in bytes.
    static_cast<void>(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                     static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))));
    RegCloseKey(key);
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kUiLog, 0, false), 0u);
    shell::ClearRecordedShellExecutes();
    shell::SetRecordedExitCode(0);
    shell::ClearFolderDialogScript();
  }
  ~ChestRestoreTest() override { shell::SetRecordedExitCode(0); }

  static void Write(const std::u16string& path, const std::string& content) {
    // Creates the last folder of the path only, so its parent must exist. A folder that is there
    // already is fine, which is why the result is not looked at.
    CreateDirectoryW(path.substr(0, path.rfind(u'\\')).c_str(), nullptr);
    ASSERT_TRUE(fs::ReplaceWholeFile(path, content));
  }
  // The file's content; "<none>" when there is no file.
  static std::string Content(const std::u16string& path) { return fs::ReadWholeFile(path).value_or("<none>"); }
  static std::string UiLog() { return fs::ReadWholeFile(kUiLog).value_or(""); }

  // Answers the confirmation dialogs with the ids given, in order, and counts them.
  struct Answers {
    // The hook keeps a pointer to this object, so the object must stay where it was made for as
    // long as the hook is set.
    explicit Answers(std::deque<int> ids)
        : queue(std::move(ids)), hook(kRestoreConfirmTemplate, [this](CDialog& dialog) {
            CString path;
            dialog.GetDlgItem(kRestoreConfirmPath)->GetWindowText(path);
            shownPaths.emplace_back(path.GetString());
            // When the answers run out, further dialogs are cancelled. An unexpected question then
            // shows up in the count and does not leave the command waiting.
            const int id = queue.empty() ? IDCANCEL : queue.front();
            if (!queue.empty()) {
              queue.pop_front();
            }
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
          }) {}
    std::deque<int> queue;
    std::vector<std::u16string> shownPaths;
    // Declared last, so it is set up after the queue and the paths it uses and removed before
    // them.
    mfc::testing::DialogInitHook hook;
  };
};

// One run over three entries: the answers to give, how many questions they should lead to, and the
// contents afterwards. "old" means the file was kept and "" that it was overwritten. c.txt does
// not exist beforehand, so it is written in each case without a question.
struct ConfirmationCase {
  const char* name;
  std::deque<int> answers;
  size_t asked;
  std::string a;
  std::string b;
  std::string c;
};

class ChestRestoreConfirmationTest : public ChestRestoreTest, public ::testing::WithParamInterface<ConfirmationCase> {};

// Restored files are empty: the test chest's entries hold no content.
TEST_P(ChestRestoreConfirmationTest, ExistingTargetsAreOverwrittenOnlyAsTheUserAnswers) {
  AddEntries({File(1, u"C:\\out", u"a.txt"), File(2, u"C:\\out", u"b.txt"), File(3, u"C:\\out", u"c.txt")});
  Write(u"C:\\out\\a.txt", "old");
  Write(u"C:\\out\\b.txt", "old");
  Open();
  Select({0, 1, 2});
  Answers answers(GetParam().answers);
  Command(u"chest_restore");
  // Stops the test on a wrong count, since the next line needs at least one path.
  ASSERT_EQ(answers.hook.Runs(), static_cast<int>(GetParam().asked));
  EXPECT_EQ(answers.shownPaths.front(), u"C:\\out\\a.txt");
  EXPECT_EQ(Content(u"C:\\out\\a.txt"), GetParam().a);
  EXPECT_EQ(Content(u"C:\\out\\b.txt"), GetParam().b);
  EXPECT_EQ(Content(u"C:\\out\\c.txt"), GetParam().c);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
}

// Cancel counts as skipping one file and does not end the restore: after it a.txt is still "old",
// but b.txt is asked about and overwritten. The two "all" answers settle b.txt as well, so one
// question is enough.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChestRestoreConfirmationTest,
    ::testing::Values(
        ConfirmationCase{"OverwriteAllOnTheFirst", {kRestoreConfirmRestoreAll}, 1, "", "", ""},
        ConfirmationCase{"SkipAllOnTheFirst", {kRestoreConfirmSkipAll}, 1, "old", "old", ""},
        ConfirmationCase{"CancelSkipsThatFileAndAsksAtTheNext", {IDCANCEL, kRestoreConfirmRestore}, 2, "old", "", ""},
        ConfirmationCase{"SkipThenOverwrite", {kRestoreConfirmSkip, kRestoreConfirmRestore}, 2, "old", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "Restore" set to "no" bars the way back to the original folder only. The same entry may be
// extracted to a folder the user picks.
TEST_F(ChestRestoreTest, AnEntryThatMayNotGoBackIsPassedOverByRestoreButWrittenByExtract) {
  AddEntries({{4, {{u"OrigFileName", u"d.txt"}, {u"OrigFolder", u"C:\\out"}, {u"Restore", u"no"}}}});
  Open();
  Select({0});
  Command(u"chest_restore");
  EXPECT_EQ(Content(u"C:\\out\\d.txt"), "<none>");
  CreateDirectoryW(u"C:\\picked", nullptr);
  shell::ScriptFolderDialogChoice(u"C:\\picked");
  Command(u"chest_extract");
  EXPECT_EQ(Content(u"C:\\picked\\d.txt"), "");
  ASSERT_EQ(shell::RecordedFolderDialogs().size(), 1u);
  EXPECT_EQ(shell::RecordedFolderDialogs()[0].title, htmlui::LanguageString(228));
}

// No folder choice is scripted, so the dialog comes back without one.
TEST_F(ChestRestoreTest, ACancelledFolderChoiceExtractsNothing) {
  AddEntries({File(1, u"C:\\out", u"a.txt")});
  Open();
  Select({0});
  Command(u"chest_extract");
  EXPECT_EQ(Content(u"C:\\out\\a.txt"), "<none>");
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
}

TEST_F(ChestRestoreTest, AnEntryWithoutAValidTargetIsNotWrittenAndTheLogSaysWhy) {
  AddEntries({File(1, u"C:\\out", u"..\\up.txt"), File(2, u"relative", u"b.txt"), File(3, u"C:\\out\\..", u"c.txt")});
  Open();
  Select({0, 1, 2});
  Command(u"chest_restore");
  CreateDirectoryW(u"C:\\picked", nullptr);
  shell::ScriptFolderDialogChoice(u"C:\\picked");
  Command(u"chest_extract");
  EXPECT_EQ(Content(u"C:\\up.txt"), "<none>");
  EXPECT_EQ(Content(u"C:\\picked\\b.txt"), "") << "the chosen folder makes the target";
  EXPECT_EQ(Content(u"C:\\c.txt"), "<none>");
  const std::string log = UiLog();
  EXPECT_NE(log.find("Chest entry 2 is not restored"), std::string::npos) << log;
  EXPECT_NE(log.find("Chest entry 3 is not restored"), std::string::npos) << log;
  EXPECT_NE(log.find("Chest entry 1 is not restored"), std::string::npos) << log;
}

// The exclusions before and after one answer; "<unset>" in `after` means the setting could not be
// read because nothing was stored. `reloaded` says whether the shield must have been told to read
// its settings again.
struct ExclusionCase {
  const char* name;
  const char16_t* answer;
  const char16_t* before;  // null: unset
  const char16_t* after;
  bool reloaded;
};

class ChestExclusionsTest : public ChestRestoreTest, public ::testing::WithParamInterface<ExclusionCase> {};

TEST_P(ChestExclusionsTest, TheRestoredPathsJoinTheExclusionsOnYes) {
  // The second folder ends in a backslash, and the path expected in the exclusions still has just
  // one before the file name.
  AddEntries({File(1, u"C:\\out", u"a.txt"), File(2, u"C:\\out\\", u"b.txt")});
  if (GetParam().before != nullptr) {
    ASSERT_EQ(kdw::settings::SetProperty(kExcludeFiles, GetParam().before), 0u);
  }
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Providers/FileSystemShield", 3), 0u);
  Open();
  Select({0, 1});
  app_.boxVerb = GetParam().answer;
  // Emptied after the list is open, so that a reload found in the journal comes from the command.
  ClearJournal();
  Command(u"chest_restore_ex");
  ASSERT_EQ(app_.boxes.size(), 1u);
  EXPECT_EQ(app_.boxes[0], htmlui::LanguageString(61316));
  std::u16string text(1024, u'\0');
  if (kdw::settings::GetProperty(kExcludeFiles, text.data(), 1024) != 0) {
    text = u"<unset>";
  }
  // Compared up to the first zero, because the string itself keeps the buffer's full 1024
  // characters.
  EXPECT_EQ(std::u16string(text.c_str()), GetParam().after);
  EXPECT_EQ(Journal().find("Provider(FileSystemShield)::ReloadSettings() -> 0") != std::string::npos,
            GetParam().reloaded)
      << Journal();
  EXPECT_EQ(Content(u"C:\\out\\a.txt"), "") << "restored either way";
  EXPECT_EQ(Content(u"C:\\out\\b.txt"), "");
}

// A path already listed is not added again, whether it stands there with quotes or without. After
// a yes the shield reloads even when the list did not change.
INSTANTIATE_TEST_SUITE_P(Answers, ChestExclusionsTest,
                         ::testing::Values(ExclusionCase{"No", u"no", nullptr, u"<unset>", false},
                                           ExclusionCase{"YesIntoNothing", u"yes", nullptr,
                                                         u"\"C:\\out\\a.txt\";\"C:\\out\\b.txt\"", true},
                                           ExclusionCase{"YesAfterWhatIsThere", u"yes", u"\"C:\\out\\a.txt\"",
                                                         u"\"C:\\out\\a.txt\";\"C:\\out\\b.txt\"", true},
                                           ExclusionCase{"YesWithNothingNew", u"yes", u"C:\\out\\a.txt;C:\\out\\b.txt",
                                                         u"C:\\out\\a.txt;C:\\out\\b.txt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChestExclusionTextTest, PathsThatCouldBreakTheListAreLeftOutAndRepeatsOfNewPathsStay) {
  // The empty path, the one with a quote and a semicolon, and the one with a line break drop out.
  // Both copies of C:\a stay, because new paths are compared with the existing list and not with
  // each other.
  EXPECT_EQ(AppendChestExclusions(u"", {u"C:\\a", u"", u"C:\\x\";y", u"C:\\a", u"C:\\b\r\n"}), u"\"C:\\a\";\"C:\\a\"");
}

TEST(ChestAuxiliaryListTest, ItemsAreHexIdsAndTargetsSeparatedByCrLf) {
  ChestAuxiliaryHandOff handOff;
  EXPECT_TRUE(handOff.Add(26, u"D:\\a\\b.txt"));
  EXPECT_TRUE(handOff.Add(255, u"C:\\c.txt"));
  for (const char16_t* bad : {u"C:\\q\"uote", u"C:\\semi;colon", u"C:\\cr\r", u"C:\\lf\n"}) {
    EXPECT_FALSE(handOff.Add(7, bad));
  }
  // The ids are in lower-case hex without padding: 26 is 1a and 255 is ff. Each item ends in a
  // semicolon, a line break stands only between items, and the four refused paths have left
  // nothing behind.
  EXPECT_EQ(handOff.ListText(), u"1a:D:\\a\\b.txt;\r\nff:C:\\c.txt;");
}

// A folder standing where the file would go refuses the write with 5, as a target without rights does.
class ChestAuxiliaryTest : public ChestRestoreTest {
 protected:
  // The file name takes the last digit of the id, so 26 gives f6.txt, and a folder of that name is
  // put in its way. Ids given together need different last digits, or they would share a target.
  void RefusingEntries(std::initializer_list<DWORD> ids, const char16_t* folder = u"C:\\a") {
    std::vector<Entry> entries;
    for (const DWORD id : ids) {
      const std::u16string name = u"f" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)) + u".txt";
      CreateDirectoryW(folder, nullptr);
      CreateDirectoryW((std::u16string(folder) + u"\\" + name).c_str(), nullptr);
      entries.push_back({id, {{u"OrigFileName", name}, {u"OrigFolder", folder}}});
    }
    AddEntries(entries);
    Open();
    for (int row = 0; row < static_cast<int>(ids.size()); ++row) {
      list_->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
  }
  std::u16string Program() const { return std::u16string(apptest::kProgramFolder) + u"\\QuembAux.exe"; }
};

TEST_F(ChestAuxiliaryTest, OneFileTravelsInTheArgument) {
  RefusingEntries({26});
  Answers answers({kRestoreConfirmRestoreAll});
  Command(u"chest_restore");
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].verb, u"runas");
  EXPECT_EQ(calls[0].file, Program());
  // A single item stands in the argument itself, in the form the list text has: hex id, colon,
  // target, semicolon.
  EXPECT_EQ(calls[0].parameters, u"/extract=\"1a:C:\\a\\f6.txt;\"");
  EXPECT_EQ(calls[0].directory, apptest::kProgramFolder);
  EXPECT_EQ(calls[0].owner, nullptr);
  EXPECT_TRUE(app_.boxes.empty());
}

TEST_F(ChestAuxiliaryTest, SeveralFilesTravelInAFileThatGoesWhenTheProgramEnded) {
  RefusingEntries({1, 2, 3});
  Answers answers({kRestoreConfirmRestoreAll});
  Command(u"chest_restore");
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 1u);
  const std::u16string prefix = u"/extract=\"File:";
  ASSERT_EQ(calls[0].parameters.substr(0, prefix.size()), prefix);
  ASSERT_EQ(calls[0].parameters.back(), u'"');
  // What is left between the prefix and the closing quote is the path of the list file.
  const std::u16string listFile =
      calls[0].parameters.substr(prefix.size(), calls[0].parameters.size() - prefix.size() - 1);
  // The shell only records the call here and starts nothing, so it is the user interface that
  // removed the file, after the wait for the program was over.
  EXPECT_EQ(GetFileAttributesW(listFile.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Exit code 0 means written and 5 means access denied, which puts the text about missing rights
// before the message. Another code, such as 3, gives the message alone.
struct ExitCase {
  const char* name;
  DWORD exitCode;
  bool restored;
  bool lackedRights;  // the message begins with the text for missing rights
};

class ChestAuxiliaryExitTest : public ChestAuxiliaryTest, public ::testing::WithParamInterface<ExitCase> {};

// The entry counts as restored only once the program wrote it; otherwise the user and the UI log are told, and the
// entry stays in the chest.
TEST_P(ChestAuxiliaryExitTest, OnlyAFileTheProgramWroteCountsAsRestored) {
  shell::SetRecordedExitCode(GetParam().exitCode);
  RefusingEntries({26});
  Answers answers({kRestoreConfirmRestoreAll});
  Command(u"chest_restore");
  ASSERT_EQ(shell::RecordedShellExecutes().size(), 1u);
  EXPECT_EQ(list_->AffectedIds(), GetParam().restored ? std::vector<DWORD>{26} : std::vector<DWORD>{});
  const std::u16string told =
      (GetParam().lackedRights ? htmlui::LanguageString(650) + u" " : u"") + u"C:\\a\\f6.txt could not be restored.";
  EXPECT_EQ(app_.boxes, GetParam().restored ? std::vector<std::u16string>{} : std::vector<std::u16string>{told});
  EXPECT_EQ(UiLog().find("Chest entry 26 could not be restored to \"C:\\a\\f6.txt\"") == std::string::npos,
            GetParam().restored)
      << UiLog();
  // Checked for the successful case too: restoring an entry does not take it out of the list.
  ASSERT_EQ(list_->Entries().size(), 1u);
  EXPECT_EQ(list_->Entries()[0].ChestId, 26u);
}

INSTANTIATE_TEST_SUITE_P(Codes, ChestAuxiliaryExitTest,
                         ::testing::Values(ExitCase{"Done", 0, true, false}, ExitCase{"NoRights", 5, false, true},
                                           ExitCase{"OtherFailure", 3, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell starts the program for real: the project's auxiliary program in the program folder, elevated. The
// target's folder is one the machine reserves for administrators, which the user interface may not write.
class ChestAuxiliaryProgramTest : public ChestAuxiliaryTest {
 protected:
  // The file in the prefix root names the folders kept for administrators, and the switch makes
  // the shell start programs. Both outlast the fixture, so the destructor takes them back.
  ChestAuxiliaryProgramTest() {
    std::ofstream(machine::PrefixRoot() / "admin-folders") << "C:\\admin\r\n";
    shell::SetShellExecuteLaunches(true);
  }
  ~ChestAuxiliaryProgramTest() override {
    shell::SetShellExecuteLaunches(false);
    std::filesystem::remove(machine::PrefixRoot() / "admin-folders");
  }
  // Left to each test to call, so that one of them can run with the program missing.
  void InstallProgram() const {
    std::filesystem::path installed;
    ASSERT_EQ(machine::MapWindowsPath(Program(), installed), 0u);
    std::filesystem::copy_file(ZM_CHEST_AUXILIARY, installed, std::filesystem::copy_options::overwrite_existing);
  }
  // Nothing exists at the target, so no confirmation comes up and no answers are needed.
  void AdminEntry() {
    CreateDirectoryW(u"C:\\admin", nullptr);
    AddEntries({File(26, u"C:\\admin", u"f6.txt")});
    Open();
    Select({0});
  }
};

TEST_F(ChestAuxiliaryProgramTest, AFileTheUserInterfaceMayNotWriteIsRestoredThroughTheProgram) {
  InstallProgram();
  AdminEntry();
  Command(u"chest_restore");
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].launched);
  EXPECT_EQ(Content(u"C:\\admin\\f6.txt"), "") << "written, with the test entry's empty content";
  EXPECT_EQ(list_->AffectedIds(), std::vector<DWORD>{26});
  EXPECT_TRUE(app_.boxes.empty());
}

// The shell call is recorded although no program could start. That counts as a failed restore: the
// user gets the plain message, without the text about rights, and the log gives the reason.
TEST_F(ChestAuxiliaryProgramTest, WithTheProgramMissingTheUserIsToldAndTheEntryStaysInTheChest) {
  AdminEntry();
  Command(u"chest_restore");
  ASSERT_EQ(shell::RecordedShellExecutes().size(), 1u);
  EXPECT_EQ(Content(u"C:\\admin\\f6.txt"), "<none>");
  EXPECT_EQ(app_.boxes, std::vector<std::u16string>{u"C:\\admin\\f6.txt could not be restored."});
  EXPECT_NE(UiLog().find("Chest entry 26 could not be restored to \"C:\\admin\\f6.txt\": the auxiliary program did "
                         "not run"),
            std::string::npos)
      << UiLog();
  EXPECT_TRUE(list_->AffectedIds().empty());
  ASSERT_EQ(list_->Entries().size(), 1u);
  EXPECT_EQ(list_->Entries()[0].ChestId, 26u);
}

// The semicolon is in the folder's name. Since it would end the item early, the entry is left out,
// and with no item left the program is not called.
TEST_F(ChestAuxiliaryTest, ATargetThatCouldBreakTheListIsNotHandedOver) {
  RefusingEntries({26}, u"C:\\x;y");
  Answers answers({kRestoreConfirmRestoreAll});
  Command(u"chest_restore");
  EXPECT_TRUE(shell::RecordedShellExecutes().empty());
  EXPECT_NE(UiLog().find("Chest entry 26 is not handed to the auxiliary program"), std::string::npos);
}

TEST_F(ChestAuxiliaryTest, AnElevatedAdministratorNeedsNoHelp) {
  // Set before the command runs. The write is still refused, because a folder stands in the way,
  // but the process already has the rights the program would bring, so nothing is handed over.
  const win32::ScopedProcessTokenFacts token({.elevated = true, .administrator = true});
  RefusingEntries({26});
  Answers answers({kRestoreConfirmRestoreAll});
  Command(u"chest_restore");
  EXPECT_TRUE(shell::RecordedShellExecutes().empty());
}

}  // namespace
