// The support commands on the running application over the simulated engine: the content settings a silent
// package request stores, the package its worker has the engine make, and the file a lab report is opened with.

#include "app/object/SupportCommands.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "comctl/CommDlg.h"
#include "fs/KnownFolders.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/DialogInitHook.h"
#include "settings/submit/Zm5_SubmitFileDialog.h"
#include "suite/log/LogModule.h"

namespace {

constexpr const char16_t* kLogFile = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";
constexpr const char16_t* kSystemInfo = u"zemrocfg://zemro5/Support/SystemInfo";
constexpr const char16_t* kSystemLog = u"zemrocfg://zemro5/Support/SystemLog";
constexpr const char16_t* kMinidumps = u"zemrocfg://zemro5/Support/Minidumps";
// The unusual spelling is part of the setting's address; a corrected one would name a different
// setting.
constexpr const char16_t* kFullDumps = u"zemrocfg://zemro5/Support/Fulldupms";

std::filesystem::path Host(const std::u16string& windowsPath) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SupportCommandsTest : public shieldstest::ShieldsTest {
 protected:
  // The log file is set up here so that the refusal messages can be read back through UiLog. The
  // file dialog's script is cleared at both ends because it is not part of the fixture and would
  // reach the next test.
  SupportCommandsTest() {
    std::array<WCHAR, MAX_PATH> folder{};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder.data()), S_OK);
    localAppData_ = folder.data();
    std::filesystem::create_directories(Host(localAppData_));
    std::filesystem::create_directories(Host(kLogFile).parent_path());
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kLogFile, 0, true), 0u);
    comctl::ClearFileDialogScript();
  }
  ~SupportCommandsTest() override { comctl::ClearFileDialogScript(); }

  // The result says that the command was recognised, not that it succeeded: refused package
  // requests return true as well.
  bool Run(std::u16string_view text) {
    ZmHtm_Command command(text);
    return apptest::Services(*app_).runCommand(command);
  }
  void Set(const char16_t* url, int32_t value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(url, value), 0u);
  }
  int32_t Value(const char16_t* url) const {
    int32_t value = -1;
    apptest::Context(*app_).Core()->GetPropertyInt(url, &value);
    return value;
  }
  // The package's worker is done once its upload is journaled.
  std::string AwaitUpload() const {
    std::string journal = Journal();
    while (journal.find("UploadSupportPackage(") == std::string::npos) {
      std::this_thread::yield();
      journal = Journal();
    }
    return journal;
  }
  static std::string UiLog() { return ReadFile(Host(kLogFile)); }

  std::u16string localAppData_;
};

TEST_F(SupportCommandsTest, TheGivenContentValuesAreStoredAndThePackageHoldsWhatTheSettingsThenSay) {
  // The four settings start as 0, 1, 0, 1. The command names only the first and the last, so 1, 1,
  // 0, 0 must follow.
  Set(kSystemInfo, 0);
  Set(kSystemLog, 1);
  Set(kMinidumps, 0);
  Set(kFullDumps, 1);
  ClearJournal();

  EXPECT_TRUE(Run(u"app:generate_report_silent(systemInfo=1,fullDumps=0,email=user@example.com)"));

  EXPECT_EQ(Value(kSystemInfo), 1);
  EXPECT_EQ(Value(kSystemLog), 1);
  EXPECT_EQ(Value(kMinidumps), 0);
  EXPECT_EQ(Value(kFullDumps), 0);
  const std::string journal = AwaitUpload();
  // Equal values alone would not show this: a setting the command does not name must not be
  // written at all, not even with the value it already has.
  EXPECT_EQ(journal.find("SetPropertyInt(zemrocfg://zemro5/Support/SystemLog"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("SetPropertyInt(zemrocfg://zemro5/Support/Minidumps"), std::string::npos) << journal;
  const size_t write = journal.find("WriteSupportPackage(");
  ASSERT_NE(write, std::string::npos) << journal;
  // The search begins at the package call, so the result of an earlier call cannot match. The
  // contents reflect the settings as they stand after the command's values were stored.
  EXPECT_NE(journal.find(".zip, 3, 0) -> 0", write), std::string::npos) << journal;
  EXPECT_NE(journal.find(", user@example.com, ) -> 0"), std::string::npos) << journal;
  // The command names no server, so this is the destination used by default.
  EXPECT_NE(journal.find("supportftp.zemro.com, incoming, anonymous, ***) -> 0"), std::string::npos) << journal;
}

struct RefusedCase {
  const char16_t* command;
  const char* logged;
};

TEST_F(SupportCommandsTest, ARequestWithABadValueOrDestinationStoresNothingAndMakesNoPackage) {
  // Each command puts a good systemInfo=1 before the bad part. That it stays 0 shows that the
  // whole request is checked before anything is stored. 4294967296 is 2 to the power of 32, one
  // more than 32 bits can hold.
  const RefusedCase cases[] = {
      {u"app:generate_report_silent(systemInfo=1,miniDumps=lots)", "\"miniDumps\" is not a 32-bit number"},
      {u"app:generate_report_silent(systemInfo=1,fullDumps=4294967296)", "\"fullDumps\" is not a 32-bit number"},
      {u"app:generate_report_silent(systemInfo=1,ftp_url=ftp.example.com)", "the server or its folder is not allowed"},
      {u"app:generate_report_silent(systemInfo=1,path_on_ftp_server=../up)", "the server or its folder is not allowed"},
  };
  for (const RefusedCase& testCase : cases) {
    Set(kSystemInfo, 0);
    ClearJournal();
    EXPECT_TRUE(Run(testCase.command));
    EXPECT_EQ(Value(kSystemInfo), 0) << testCase.logged;
    EXPECT_EQ(Journal().find("SetPropertyInt(zemrocfg://zemro5/Support/"), std::string::npos) << testCase.logged;
    EXPECT_NE(UiLog().find(std::string("Support package not made: ") + testCase.logged), std::string::npos) << UiLog();
  }
  // Not even the folder for packages may have been created by the refused requests.
  EXPECT_FALSE(std::filesystem::exists(Host(localAppData_ + u"\\ZemroSupport")));
}

// What the file-submission dialog was opened with: its page and the name it shows.
struct SubmitDialogSeen {
  int runs = 0;
  std::u16string page;
  std::u16string shownName;
};

TEST_F(SupportCommandsTest, ALabReportOpensTheSubmissionDialogWithTheChosenFileOnly) {
  SubmitDialogSeen seen;
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&seen](CDialog& dialog) {
    // The cast is to a reference, so a dialog of another type throws instead of being read as the
    // submission dialog.
    auto& submit = dynamic_cast<Zm5_SubmitFileDialog&>(dialog);
    ++seen.runs;
    seen.page = submit.LoadedPageName();
    seen.shownName = submit.GetElementW(u"submit_filename").get_value().get_string();
    dialog.EndDialog(IDCANCEL);
  });

  // An empty choice stands for a cancelled file dialog, after which the submission dialog must not
  // open.
  comctl::ScriptFileDialogChoice({});
  EXPECT_TRUE(Run(u"app:generate_vlab_report"));
  EXPECT_EQ(seen.runs, 0);

  comctl::ScriptFileDialogChoice({{u"C:\\Users\\user\\Downloads\\odd.exe"}});
  EXPECT_TRUE(Run(u"app:generate_vlab_report"));
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.page, u"DIALOG_SUBMIT_FILE");
  EXPECT_EQ(seen.shownName, u"C:\\Users\\user\\Downloads\\odd.exe");

  const auto requests = comctl::RecordedFileDialogs();
  // The cancelled dialog is recorded too, which makes two requests. The checks below look at the
  // first.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].save);
  // Masked, so that these bits must be set while others may be set as well.
  EXPECT_EQ(requests[0].flags & 0x0200100Cu, 0x0200100Cu);
  EXPECT_EQ(requests[0].defaultExtension, u"");
  EXPECT_EQ(requests[0].initialFile, u"");
  ASSERT_EQ(requests[0].filter.size(), 1u);
  EXPECT_EQ(requests[0].filter[0].first, u"All Files (*.*)");
  EXPECT_EQ(requests[0].filter[0].second, u"*.*");
}

}  // namespace
