// The shredder page in a settings frame over the simulated engine of a fresh prefix: the program's own page and
// strings, a drive table the test sets, and a user who answers the questions as each case says. The engine's
// journal tells what was started; the page's panels and texts tell what the user sees.

#include "tools/shredder/ZmBehav_Shredder.h"

#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/conditions/UiConditions.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "fs/Drives.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/PackedModules.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "suite/base/Base.h"
#include "suite/util/UtilControl.h"
#include "tools/shredder/ShredderHost.h"
#include "tools/shredder/ShredderSettings.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace {

using htmlayout::dom::element;

// Tests that need a real file to shred write it at this path first; WriteFile maps the path into
// the prefix's folders.
constexpr char16_t kReport[] = u"C:\\Users\\user\\Documents\\report.txt";
// Absent in a fresh prefix. The test of a failed job writes it, and the page's link must then show
// exactly this path.
constexpr char16_t kUserLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\shredder_user.log";

// One message box as the page asked for it. Only the presence of a parent window is kept, because
// the handle itself differs from run to run.
struct Box {
  std::u16string text;
  UINT type;
  UINT countDownButton;
  bool parented;
};

// The user: answers the message boxes in turn (OK once the answers run out) and the partition code as set.
class ScriptedUser final : public ShredderHost {
 public:
  // The box is recorded before an answer is sought, so a test sees it even when it scripted none.
  // The default IDOK is neither IDYES nor IDNO, so a test that wants a Yes must queue it.
  int ShowMessage(const std::u16string& text, UINT type, UINT countDownButton, HWND parent) override {
    boxes.push_back({text, type, countDownButton, parent != nullptr});
    if (answers.empty()) {
      return IDOK;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // How the dialog ended and whether the code was right are set separately, so a case can pair a
  // cancelled dialog with a right code and show that the cancel alone stops the job.
  INT_PTR ConfirmPartitionCode(HWND, int32_t& answer) override {
    ++partitionDialogs;
    answer = codeTypedRight ? 1 : 0;
    return partitionEnd;
  }
  // An unset folder stands for a cancelled dialog and gives a nonzero result with the buffer
  // untouched. The comparison with >= keeps room for the terminator: a path of 10 characters needs
  // a capacity of at least 11.
  WORD SelectFolder(LPWSTR buffer, DWORD capacity) override {
    if (!chosenFolder || chosenFolder->size() >= capacity) {
      return 42011;
    }
    std::copy(chosenFolder->begin(), chosenFolder->end(), buffer);
    buffer[chosenFolder->size()] = u'\0';
    return 0;
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const Box& box : boxes) {
      texts.push_back(box.text);
    }
    return texts;
  }

  // Taken from the front, one per box. Answers that no box used stay queued, so tests running
  // several cases assign the whole queue anew each time.
  std::deque<int> answers;
  std::vector<Box> boxes;
  int partitionDialogs = 0;
  bool codeTypedRight = true;
  INT_PTR partitionEnd = IDOK;
  std::optional<std::u16string> chosenFolder;
};

// Broadcasts reach the page's window, as the application's reach every open window.
class ShredderApp final : public apptest::ContextApp {
 public:
  int BroadcastNotification(AppEvent event, LPARAM value) override {
    if (window != nullptr) {
      window->SendNotification(event, value);
    }
    return 0;
  }
  // Not owned, and null while no page is open. Open sets it once the page exists and Close clears
  // it before the frame is destroyed, so a broadcast never reaches a dead window.
  ZmHtm_Base* window = nullptr;
};

// A failed mapping is recorded as a test failure but does not end the test, since a function
// returning a value cannot use ASSERT.
std::filesystem::path HostPath(const char16_t* windowsPath) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

// The temporary stream closes at the end of its statement, so the content is on disk before the
// page or the engine looks for it.
void WriteFile(const char16_t* windowsPath, const std::string& content) {
  const std::filesystem::path host = HostPath(windowsPath);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host) << content;
}

fs::DriveInfo Drive(UINT type, const char16_t* label, bool boot) {
  fs::DriveInfo info;
  info.type = type;
  info.label = label;
  info.boot = boot;
  return info;
}

// Reads the language module that the fixture's constructor loads, so expected texts can be built
// only inside a test body, not in static tables.
std::u16string Text(UINT id) { return htmlui::LanguageString(id); }

// Creating a key that exists just opens it, so the second call adds its value beside the first. A
// failed ASSERT leaves this function only, before the invalid key is used.
void SetInstallationFolder(const char16_t* name, const std::u16string& folder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            0);
  // The size is in bytes and includes the terminator, as REG_SZ expects: a folder of 3 characters
  // is stored as 8 bytes.
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
            0);
  RegCloseKey(key);
}

// B a boot partition, C the system drive, D a fixed drive "DATA", E a removable one "STICK".
class ZmBehav_ShredderTest : public ::testing::Test {
 protected:
  ZmBehav_ShredderTest() {
    // A drive exists for the page only while its folder does; an entry in the drive table is not
    // enough, as the test that removes D and E shows.
    for (const char letter : {'b', 'd', 'e'}) {
      std::filesystem::create_directories(machine::DriveFolder(letter));
    }
    SetInstallationFolder(u"ProgramFolder", u"C:\\Program Files\\ZEMRO Software\\Zemro");
    SetInstallationFolder(u"DataFolder", u"C:\\ProgramData\\ZEMRO Software\\Zemro");
    EXPECT_TRUE(htmlui::testing::LoadPackedModules(ZM_COMMON_MODULE, ZM_LANGUAGE_MODULE));
    suite::util::SetAdmin(true);
    app_.core = &engine_.Core();
    auto behaviour = std::make_unique<ZmBehav_Shredder>(app_, user_);
    // The pointer is taken before ownership moves to the application. The behaviour therefore
    // outlives each page, and tests may read its job state while no page is open.
    shredder_ = behaviour.get();
    app_.LinkGlobalBehavior(std::move(behaviour));
  }
  // The page goes first, while the modules and the engine it uses are still there. Then messages
  // and recorders are emptied so that nothing of this test leaks into the next; the members follow
  // after the body.
  ~ZmBehav_ShredderTest() override {
    Close();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
  }

  // Opens the page as a user would find it. Settings that opening itself fills in, such as the
  // drive choices, must be set after this call or they are overwritten.
  void Open() {
    frame_ = std::make_unique<ZmDlg_Settings>(&host_, u"page_shredder", nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame_->CreatePageWithArgs(u"IDR_HTM_DIALOG_WITH_ANY_FRAME", ParamMap{}));
    app_.window = frame_.get();
    frame_->ShowWindow(SW_SHOW);
    win32::testing::DispatchPending();
    // Cleared last, so that the journal holds only calls made after the page was up and Started
    // cannot match something done while opening.
    engine_.ClearJournal();
  }
  // May be called without an open page or twice in a row, as happens when a test closes the page
  // itself and the destructor calls this again.
  void Close() {
    app_.window = nullptr;
    frame_.reset();
    win32::testing::DispatchPending();
  }

  // Searches only the page inside the frame, so an element of the frame with the same id is not
  // found. It needs an open page, as frame_ is null after Close.
  element Find(std::u16string_view id) const {
    return frame_->GetElementW(u"contents").find_first((u"#" + std::u16string(id)).c_str());
  }
  // Limits the search to one panel, so that a match in another panel cannot satisfy the check.
  element InPanel(std::u16string_view panel, const char16_t* selector) const {
    return Find(panel).find_first(selector);
  }
  // The attribute counts by its presence: an empty value still means hidden, and only null means
  // shown. Disabled reads its attribute the same way.
  bool Hidden(std::u16string_view id) const { return Find(id).get_attribute("hidden") != nullptr; }
  bool Disabled(std::u16string_view id) const { return Find(id).get_attribute("disabled") != nullptr; }
  // Messages posted by the click are dispatched before the return, so callers can check boxes,
  // journal and panels at once.
  void Click(std::u16string_view id) {
    hlengine::testing::Click(Find(id));
    win32::testing::DispatchPending();
  }
  // Plays the engine's part by calling the behaviour directly, then lets posted messages reach the
  // page. It works without a job having been started.
  void Progress(int32_t kind, int32_t value, const char16_t* text = nullptr) {
    shredder_->OnShredProgress(kind, value, text);
    win32::testing::DispatchPending();
  }

  void Set(const char16_t* key, const std::u16string& value) {
    EXPECT_EQ(engine_.Core().SetPropertyString(shredder::SettingUrl(key).c_str(), value.c_str()), 0u);
  }
  std::u16string Setting(const char16_t* key) const { return shredder::ReadTextSetting(engine_.Core(), key, 1024); }
  bool Journaled(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }
  // The parenthesis keeps a call from matching a longer name that begins alike. A match says that
  // the engine was called, not that it accepted: a refused start is journaled too.
  bool Started(const char* call) const { return Journaled(std::string(call) + "("); }
  // Joins each option's text and value, as in "[-D-]  DATA=68", so that one comparison covers
  // labels, values and order.
  std::vector<std::u16string> Options(std::u16string_view id) const {
    std::vector<std::u16string> options;
    for (const element& option : Find(id).find_all(u"option")) {
      options.push_back(option.text() + u"=" + option.get_attribute("value"));
    }
    return options;
  }

  // The order of these members matters: the engine needs the prefix's program folder, and the host
  // needs the application. Destruction runs in reverse, so the frame goes first and the prefix
  // last.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  // These entries hold for the fixture's lifetime. C gets none, which is why its label is empty in
  // the expected lists.
  fs::ScopedDriveInfo boot_{u'B', Drive(DRIVE_FIXED, u"Reserved", true)};
  fs::ScopedDriveInfo data_{u'D', Drive(DRIVE_FIXED, u"DATA", false)};
  fs::ScopedDriveInfo stick_{u'E', Drive(DRIVE_REMOVABLE, u"STICK", false)};
  ShredderApp app_;
  apptest::ContextFrameHost host_{app_};
  ScriptedUser user_;
  ZmBehav_Shredder* shredder_ = nullptr;
  std::unique_ptr<ZmDlg_Settings> frame_;
};

TEST_F(ZmBehav_ShredderTest, TheDriveListsLabelEveryDriveAndOfferOnlyPartitionsThatAreNeitherSystemNorBoot) {
  // Drive values are the letters' character codes: 66 is B, 67 is C, 68 is D and 69 is E. E is
  // eligible, yet opening the page replaces the stored 69 with 68.
  Set(u"PartitionPath", u"69");
  Open();
  const std::u16string boot = u" (" + Text(61289) + u")";
  EXPECT_EQ(Options(u"shred_combo"),
            (std::vector<std::u16string>{u"[-B-]  Reserved" + boot + u"=66", u"[-C-]   (" + Text(61288) + u")=67",
                                         u"[-D-]  DATA=68", u"[-E-]  STICK (" + Text(61290) + u")=69"}));
  EXPECT_EQ(Options(u"shred_combo_partition"),
            (std::vector<std::u16string>{u"[-D-]  DATA=68", u"[-E-]  STICK (" + Text(61290) + u")=69"}));
  EXPECT_EQ(Setting(u"PartitionPath"), u"68") << "each filling preselects the first eligible partition";
  // The list for free space leaves no drive out, so its first entry, the boot partition B, is
  // preselected.
  EXPECT_EQ(Setting(u"FreespacePath"), u"66");
}

TEST_F(ZmBehav_ShredderTest, WithoutAnEligiblePartitionTheListSaysSoWithAnEmptyValue) {
  // This leaves B and C, the boot and the system drive, and neither may be offered as a partition
  // to shred.
  for (const char letter : {'d', 'e'}) {
    std::filesystem::remove_all(machine::DriveFolder(letter));
  }
  Open();
  EXPECT_EQ(Options(u"shred_combo_partition"), (std::vector<std::u16string>{Text(61342) + u"="}));
  EXPECT_EQ(Setting(u"PartitionPath"), u"");
}

// One click on Start: the stored list, the user's answers, and the ids of the boxes expected, in
// order. Every case must name at least one box, as the loop reads the first.
struct FilesCase {
  const char* what;
  std::u16string paths;
  std::vector<int> answers;
  std::vector<UINT> boxes;
  std::u16string protectedFolders;  // what 61312 names
  bool started;
};

TEST_F(ZmBehav_ShredderTest, ShreddingFilesAsksInTurnAndStartsOnlyAfterTheLastYes) {
  WriteFile(kReport, "report");
  const std::u16string program = u"C:\\Program Files\\ZEMRO Software\\Zemro";
  // A No ends the series of questions: for the root of C, a Yes to 61312 leads on to 61238, and
  // the No there stops it. The case that starts a job must stay last, since a running job hides
  // the start button from any later case.
  const FilesCase cases[] = {
      {"empty list", u"", {}, {61343}, u"", false},
      {"the program folder, No", program, {IDNO}, {61312}, program, false},
      {"a file of the data folder, No",
       u"\"C:\\ProgramData\\ZEMRO Software\\Zemro\\a.txt\"",
       {IDNO},
       {61312},
       u"C:\\ProgramData\\ZEMRO Software\\Zemro",
       false},
      {"the system drive's root, Yes, then No", u"C:\\", {IDYES, IDNO}, {61312, 61238}, u"C:\\", false},
      {"a file, Yes", kReport, {IDYES}, {61238}, u"", true},
  };
  Open();
  for (const FilesCase& c : cases) {
    user_.boxes.clear();
    user_.answers.assign(c.answers.begin(), c.answers.end());
    engine_.ClearJournal();
    Set(u"PathsList", c.paths);
    Click(u"shred_start_files");
    std::vector<std::u16string> expected;
    for (const UINT id : c.boxes) {
      // Only text 61312 has a placeholder, filled with the protected folder. For the file a.txt,
      // that is the data folder holding it, not the file's own path.
      expected.push_back(id == 61312 ? crt::FormatW(Text(id).c_str(), c.protectedFolders.c_str()) : Text(id));
    }
    EXPECT_EQ(user_.Texts(), expected) << c.what;
    if (c.boxes.front() == 61312) {
      EXPECT_FALSE(user_.boxes.at(0).parented) << "the protected folders' warning has no parent";
    }
    EXPECT_EQ(Started("ShredFiles"), c.started) << c.what;
    EXPECT_EQ(shredder_->JobState(), c.started ? ZmBehav_Shredder::kRunning : ZmBehav_Shredder::kIdle) << c.what;
  }
  // The journal was cleared at the start of each case, so it now holds only the calls of the last
  // one, which started the job.
  const std::string journal = engine_.Journal();
  // The usage report has to stand before the start in the journal. The algorithm 2 and the single
  // pass are what the page uses when no setting was written.
  const size_t usage = journal.find("ReportFeatureUsage(5, (null), 0)");
  ASSERT_NE(usage, std::string::npos) << journal;
  EXPECT_GT(journal.find("ShredFiles(1 paths, alg=2, passes=1, trim=)"), usage) << journal;
  EXPECT_FALSE(Hidden(u"files2"));
  EXPECT_FALSE(Hidden(u"shred_stop_t"));
}

// Here the setting was never written, whereas the case above stores an empty string. Both must end
// in the same message.
TEST_F(ZmBehav_ShredderTest, AListNeverWrittenIsEmptyAndSaysThereIsNothingToShred) {
  Open();
  Click(u"shred_start_files");
  EXPECT_EQ(user_.Texts(), std::vector<std::u16string>{Text(61343)});
  EXPECT_FALSE(Started("ShredFiles"));
}

TEST_F(ZmBehav_ShredderTest, SolidStateDrivesWindowsDoesNotTrimAreNamedFirst) {
  // The words follow the ATA identify data: 1 in word 217 means a medium that does not rotate, and
  // bit 0 of word 169 means support for TRIM.
  std::vector<WORD> solidState(256, 0);
  solidState[217] = 1;
  solidState[169] = 1;
  fs::DriveInfo withTrim = Drive(DRIVE_FIXED, u"FAST", false);
  // Taken while word 169 is still set; the next line clears it for the other drive, so these steps
  // cannot be swapped.
  withTrim.identify = solidState;
  solidState[169] = 0;
  fs::DriveInfo withoutTrim = Drive(DRIVE_FIXED, u"FAST", false);
  withoutTrim.identify = solidState;
  // The fixture makes folders for B, D and E only, so F needs its own before the page can see it.
  std::filesystem::create_directories(machine::DriveFolder('f'));
  // Takes the place of the fixture's removable stick for this test, turning E into a fixed solid
  // state drive.
  const fs::ScopedDriveInfo e(u'E', withoutTrim);
  const fs::ScopedDriveInfo f(u'F', withTrim);
  Open();
  Set(u"PathsList", u"E:\\a.txt;F:\\b.txt");
  user_.answers = {IDNO};
  Click(u"shred_start_files");
  // An ASSERT, because the next check reads the first box and must not run when none was shown.
  ASSERT_EQ(user_.Texts(), (std::vector<std::u16string>{crt::FormatW(Text(61345).c_str(), u"E:\\, F:\\")}))
      << "without the TRIM switch Windows counts as not trimming";
  EXPECT_EQ(user_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
  EXPECT_FALSE(Started("ShredFiles"));
}

// freeSpace is the stored CleanFreeSpace switch: with "0" only the file table is left to wipe,
// which brings the extra warning 61322 before the question 61265.
struct FreeSpaceCase {
  const char* what;
  std::u16string freeSpace;
  std::vector<int> answers;
  std::vector<UINT> boxes;
  bool started;
};

TEST_F(ZmBehav_ShredderTest, WipingFreeSpaceWarnsWhenOnlyTheMasterFileTableIsChosen) {
  // The journal is not cleared between these cases, so the one that starts the job has to come
  // last; an earlier start would show in every case after it.
  const FreeSpaceCase cases[] = {
      {"everything, No", u"1", {IDNO}, {61265}, false},
      {"only the table, Cancel", u"0", {IDCANCEL}, {61322}, false},
      {"only the table, OK and Yes", u"0", {IDOK, IDYES}, {61322, 61265}, true},
  };
  Open();
  // Set after opening, because filling the list stores its first drive, 66 for B. The 68 makes the
  // job run on D.
  Set(u"FreespacePath", u"68");
  for (const FreeSpaceCase& c : cases) {
    user_.boxes.clear();
    user_.answers.assign(c.answers.begin(), c.answers.end());
    Set(u"CleanFreeSpace", c.freeSpace);
    Click(u"shred_start_freespace");
    std::vector<std::u16string> expected;
    for (const UINT id : c.boxes) {
      expected.push_back(Text(id));
    }
    EXPECT_EQ(user_.Texts(), expected) << c.what;
    EXPECT_EQ(Started("ShredFreeSpace"), c.started) << c.what;
  }
  // The boxes are those of the last case, so the first is the warning about the file table. Its
  // countdown is on Cancel, the choice that starts nothing.
  EXPECT_EQ(user_.boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION));
  EXPECT_EQ(user_.boxes[0].countDownButton, static_cast<UINT>(IDCANCEL));
  // free=0 comes from the case's setting. The other values are what applies while their settings
  // are unwritten.
  EXPECT_TRUE(Journaled("ShredFreeSpace(D:\\, alg=2, passes=1, free=0, tips=1, mft=1, fat=1)")) << engine_.Journal();
}

// dialogs is the number of times the code dialog must open: 0 shows that a check before it already
// ended the attempt.
struct PartitionCase {
  const char* what;
  bool admin;
  std::u16string stored;
  bool typedRight;
  INT_PTR dialogEnd;
  std::vector<std::u16string> boxes;
  int dialogs;
  bool started;
};

TEST_F(ZmBehav_ShredderTest, ShreddingAPartitionNeedsAnAdministratorAChoiceAndTheRightCode) {
  Open();
  const std::u16string question = crt::FormatW(Text(61266).c_str(), static_cast<int>(u'D'));
  // The cases follow the order of the checks: administrator, chosen partition, code dialog, code,
  // final question. Each fails one step later than the one before, and only the last passes them
  // all.
  const PartitionCase cases[] = {
      {"not an administrator", false, u"68", true, IDOK, {Text(484)}, 0, false},
      {"no partition chosen", true, u"0", true, IDOK, {Text(61341)}, 0, false},
      {"dialog cancelled", true, u"68", true, IDCANCEL, {}, 1, false},
      {"wrong code", true, u"68", false, IDOK, {Text(61268)}, 1, false},
      {"right code, No", true, u"68", true, IDOK, {question}, 1, false},
      {"right code, Yes", true, u"68", true, IDOK, {question}, 1, true},
  };
  for (const PartitionCase& c : cases) {
    user_.boxes.clear();
    user_.partitionDialogs = 0;
    user_.codeTypedRight = c.typedRight;
    user_.partitionEnd = c.dialogEnd;
    // Assigning replaces an answer left over from a case that showed no box, such as the cancelled
    // dialog, so it cannot answer the next question.
    user_.answers = {c.started ? IDYES : IDNO};
    suite::util::SetAdmin(c.admin);
    // "0" counts as no partition chosen. As with the other drive lists, the value must be set
    // after opening, which stores a choice of its own.
    Set(u"PartitionPath", c.stored);
    Click(u"shred_start_partition");
    EXPECT_EQ(user_.Texts(), c.boxes) << c.what;
    EXPECT_EQ(user_.partitionDialogs, c.dialogs) << c.what;
    EXPECT_EQ(Started("ShredPartition"), c.started) << c.what;
  }
  // The test for an empty list comes first, so the first box is read only if there is one. The
  // countdown must be on No.
  EXPECT_FALSE(user_.boxes.empty() || user_.boxes[0].countDownButton != static_cast<UINT>(IDNO));
  EXPECT_TRUE(Journaled("ShredPartition(D:\\, alg=2, passes=1)")) << engine_.Journal();
}

struct PassCase {
  int32_t algorithm;
  std::u16string stored;
  DWORD passes;
  std::u16string storedAfter;
};

TEST_F(ZmBehav_ShredderTest, TheAlgorithmDecidesThePassesAndACountOfItsOwnIsLimitedAndStored) {
  // Algorithms 0 and 1 bring their own 26 and 3 passes and leave the stored 5 alone. Algorithms 2
  // and 7 take the stored count, kept within 1 to 100 and written back: "250" becomes 100, while
  // "0" and an empty text become 1.
  const PassCase cases[] = {{0, u"5", 26, u"5"},      {1, u"5", 3, u"5"},    {2, u"0", 1, u"1"},
                            {2, u"250", 100, u"100"}, {7, u"12", 12, u"12"}, {2, u"", 1, u"1"}};
  for (const PassCase& c : cases) {
    Set(u"ShredFreespaceAlg", crt::FormatW(u"%d", c.algorithm));
    Set(u"ShredFreespaceNumpass", c.stored);
    // Called directly on the engine's settings without opening a page, as the choice depends on
    // nothing the page holds.
    const shredder::PassChoice choice = shredder::ChoosePasses(engine_.Core(), shredder::Operation::kFreeSpace);
    EXPECT_EQ(choice.algorithm, static_cast<DWORD>(c.algorithm));
    EXPECT_EQ(choice.passes, c.passes) << c.algorithm << " " << crt::Utf16ToUtf8(c.stored);
    EXPECT_EQ(Setting(u"ShredFreespaceNumpass"), c.storedAfter);
  }
}

TEST_F(ZmBehav_ShredderTest, ProgressShowsTheItemTheActionAndAClampedPercentage) {
  WriteFile(kReport, "report");
  Open();
  Set(u"PathsList", kReport);
  user_.answers = {IDYES};
  Click(u"shred_start_files");
  ASSERT_EQ(shredder_->JobState(), ZmBehav_Shredder::kRunning);
  // For an item, the number is the id of the text naming the action and the string is the path;
  // for a percentage, only the number counts.
  Progress(ZmBehav_Shredder::kItem, 61900, kReport);
  EXPECT_EQ(InPanel(u"files2", u"#shredding_txt1").text(), kReport);
  EXPECT_EQ(InPanel(u"files2", u"#shredding_action_message").text(), Text(61900));
  // 100 and 250 both show 99%, so progress alone never claims that the job is done; that is left
  // to the end report. The -5 must stay last, because the bar is checked for its 0 below.
  for (const auto& [value, shown] :
       {std::pair{42, u"42%"}, std::pair{100, u"99%"}, std::pair{250, u"99%"}, std::pair{-5, u"0%"}}) {
    Progress(ZmBehav_Shredder::kPercent, value);
    EXPECT_EQ(Find(u"percent").text(), shown) << value;
  }
  EXPECT_FALSE(Hidden(u"progressbar2"));
  EXPECT_EQ(std::u16string(Find(u"progressbar2").get_attribute("percent")), u"0");
}

TEST_F(ZmBehav_ShredderTest, ASuccessfulFilesJobEmptiesTheListAndAFailedOneLinksTheUsersLog) {
  WriteFile(kReport, "report");
  Open();
  Set(u"PathsList", kReport);
  // The path is put into the setting and into the visible list, since a successful job has to
  // empty both.
  Find(u"shredder_paths_list").set_value(json::value(std::u16string_view(kReport)));
  user_.answers = {IDYES};
  Click(u"shred_start_files");
  // With kEnded the value is the outcome: 1 for success, 0 for failure.
  Progress(ZmBehav_Shredder::kEnded, 1);
  EXPECT_EQ(shredder_->JobState(), ZmBehav_Shredder::kSucceeded);
  EXPECT_FALSE(Hidden(u"files3"));
  EXPECT_EQ(InPanel(u"files3", u".shred_result").text(), Text(61236));
  EXPECT_EQ(Setting(u"PathsList"), u"");
  EXPECT_EQ(Find(u"shredder_paths_list").get_value().get_string(), u"");
  EXPECT_TRUE(InPanel(u"files3", u".shred_result2").get_attribute("hidden") != nullptr);

  // Start stays disabled after a job until the page is refreshed, so without this click the second
  // run would not begin.
  Click(u"refresh");
  WriteFile(kUserLog, "left: C:\\a#b.txt");
  // The successful job emptied the setting, so the list has to be stored again for the second run.
  Set(u"PathsList", kReport);
  user_.answers = {IDYES};
  Click(u"shred_start_files");
  Progress(ZmBehav_Shredder::kEnded, 0);
  EXPECT_EQ(shredder_->JobState(), ZmBehav_Shredder::kFailed);
  EXPECT_EQ(InPanel(u"files3", u".shred_result").text(), Text(61237));
  EXPECT_EQ(InPanel(u"files3", u".shred_result2").text(), Text(61291));
  const element link = InPanel(u"files3", u".shred_result_ref");
  EXPECT_EQ(link.text(), kUserLog);
  EXPECT_EQ(std::u16string(link.get_attribute("zm_command")), u"app:open_dir");
  EXPECT_EQ(link.get_attribute("hidden"), nullptr);
  EXPECT_EQ(Setting(u"PathsList"), kReport) << "a failed job keeps the list";
}

// What the user can see and press in one state. The panel named here must be the only visible one
// of those checked.
struct View {
  bool startShown;
  bool startDisabled;
  bool stopShown;
  bool selectorDisabled;
  const char16_t* panel;
};

TEST_F(ZmBehav_ShredderTest, EachStateShowsItsPanelAndTheButtonsItAllows) {
  WriteFile(kReport, "report");
  Open();
  const auto expect = [&](const char* what, const View& view) {
    EXPECT_EQ(!Hidden(u"shred_start_files_t"), view.startShown) << what;
    EXPECT_EQ(Disabled(u"shred_start_files_t"), view.startDisabled) << what;
    EXPECT_EQ(!Hidden(u"shred_stop_t"), view.stopShown) << what;
    EXPECT_EQ(Disabled(u"header_shred_combo"), view.selectorDisabled) << what;
    // The last two panels belong to the other operations and must stay hidden throughout a files
    // job.
    for (const char16_t* panel : {u"files1", u"files2", u"files3", u"freespace1", u"partition3"}) {
      EXPECT_EQ(!Hidden(panel), std::u16string_view(panel) == view.panel) << what << " " << crt::Utf16ToUtf8(panel);
    }
  };
  expect("idle", {true, false, false, false, u"files1"});
  Click(u"shred_stop");
  EXPECT_FALSE(Started("CancelShredding")) << "Stop does nothing unless a job runs";

  Set(u"PathsList", kReport);
  user_.answers = {IDYES};
  Click(u"shred_start_files");
  expect("running", {false, false, true, true, u"files2"});

  Click(u"shred_stop");
  EXPECT_TRUE(Started("CancelShredding"));
  // A cancel ends in the result panel, with Start visible again but disabled, and the choice of
  // operation free once more.
  expect("cancelled", {true, true, false, false, u"files3"});
  std::array<char16_t, 256> cancelled{};
  // This text comes from the suite's base strings, not from the language module that Text reads.
  basGetString(30010, cancelled.data(), 256);
  EXPECT_EQ(InPanel(u"files3", u".shred_result").text(), cancelled.data());

  // The journal still holds the first start, which would make the next check fail.
  engine_.ClearJournal();
  Click(u"shred_start_files");
  EXPECT_FALSE(Started("ShredFiles")) << "the start buttons stay disabled after a job";
  Click(u"refresh");
  expect("idle again", {true, false, false, false, u"files1"});

  // No job runs here: the end reports are sent to the idle page directly, and the second turns the
  // success into a failure without a refresh between them.
  Progress(ZmBehav_Shredder::kEnded, 1);
  expect("succeeded", {true, true, false, false, u"files3"});
  Progress(ZmBehav_Shredder::kEnded, 0);
  expect("failed", {true, true, false, false, u"files3"});
}

TEST_F(ZmBehav_ShredderTest, AnEngineThatRefusesTheStartEndsInTheFailedState) {
  Open();
  Set(u"PathsList", u"C:\\Users\\user\\Documents\\missing.txt");
  user_.answers = {IDYES};
  // The injected error makes the engine refuse the call itself, so no end report follows and the
  // page has to reach the failed state from the returned error.
  engine_.InjectFailure("ShredFiles", 5);
  Click(u"shred_start_files");
  EXPECT_TRUE(Started("ShredFiles"));
  EXPECT_EQ(shredder_->JobState(), ZmBehav_Shredder::kFailed);
  EXPECT_FALSE(Hidden(u"files3"));
  EXPECT_EQ(InPanel(u"files3", u".shred_result").text(), Text(61237));
}

TEST_F(ZmBehav_ShredderTest, AnotherOperationReturnsToItsOptionsAndARunningJobOutlivesThePage) {
  WriteFile(kReport, "report");
  Open();
  const element selector = Find(u"header_shred_combo");
  // The first click opens the selector, and its messages are dispatched before the option inside
  // it is clicked.
  hlengine::testing::Click(selector);
  win32::testing::DispatchPending();
  hlengine::testing::Click(selector.find_first(u"option[value=clean_free_space]"));
  win32::testing::DispatchPending();
  EXPECT_EQ(std::u16string(frame_->GetElementW(u"contents").find_first(u"#shredder").get_attribute("status")),
            u"clean_free_space");
  EXPECT_FALSE(Hidden(u"freespace1"));
  EXPECT_FALSE(Hidden(u"shred_start_freespace_t"));
  EXPECT_TRUE(Hidden(u"shred_start_files_t"));

  // Selects the files operation again for the page opened next, since the first part of this test
  // switched to free space.
  Set(u"SelectedOperation", u"shred_files");
  Close();
  Open();
  Set(u"PathsList", kReport);
  user_.answers = {IDYES};
  Click(u"shred_start_files");
  // Closes only the page. The application still owns the behaviour, so the job's state survives
  // and the next page must open on the progress panel.
  Close();
  EXPECT_EQ(shredder_->JobState(), ZmBehav_Shredder::kRunning);
  Open();
  EXPECT_FALSE(Hidden(u"files2"));
  EXPECT_FALSE(Hidden(u"shred_stop_t"));
}

TEST_F(ZmBehav_ShredderTest, BrowsingPutsTheChosenPathsIntoTheListAndACancelLeavesIt) {
  Open();
  Find(u"shredder_paths_list").set_value(json::value(std::u16string_view(u"C:\\old")));
  // No folder is set yet, so the chooser reports a cancel and the old entry has to stay.
  Click(u"browse");
  EXPECT_EQ(Find(u"shredder_paths_list").get_value().get_string(), u"C:\\old");
  // The quotes are part of the chooser's result and must arrive in the list unchanged.
  user_.chosenFolder = u"\"C:\\Users\\user\\Documents\"";
  Click(u"browse");
  EXPECT_EQ(Find(u"shredder_paths_list").get_value().get_string(), u"\"C:\\Users\\user\\Documents\"");
}

}  // namespace
