// The rescue disc page over the simulated engine on the manual clock: the task's session shown as status, stage
// and progress, the polling, the starts and cancels with their answers and messages, the two target dialogs, and
// the ISO path the entered text means.

#include "tools/rescuedisc/ZmBehav_RescueDisc.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "crt/Utf.h"
#include "fs/KnownFolders.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/PackedModules.h"
#include "machine/Prefix.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "pages/testing/PageTest.h"
#include "registry/Registry.h"
#include "settings/drives/ZmDlg_CreateRescueCD.h"
#include "settings/drives/ZmDlg_CreateRescueUSB.h"
#include "suite/common/SuiteFolders.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace {

// The ids and the class are what the tests hold on to: Find() and Attribute() look up "#rescue",
// and Progress() reads ".progress". The three button ids are the command names that Press() hands
// over.
constexpr char kPage[] =
    "<div id='rescue' style='behavior: ZmBehav_RescueDisc'><progress class='progress' max='100'/>"
    "<button id='create_cd'/><button id='create_usb'/><button id='cancel_create'/></div>";
// The engine's id for the rescue disc task. The journal texts expected below spell it out again,
// so the two must stay equal.
constexpr char16_t kTask[] = u"{7F59730D-9215-4C91-B348-50E6E7DB0587}";

// Each test shows kPage, puts the engine into a state, and moves the clock or sends a
// notification. It then reads the result from the attributes of "#rescue", the recorded message
// boxes and the engine's journal.
class ZmBehav_RescueDiscTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  ZmBehav_RescueDiscTest() {
    ConnectEngine(pagetest::kLog);
    OpenEngineControl();
    UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
    auto behavior = std::make_unique<ZmBehav_RescueDisc>(app_);
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // tests use it to call the behavior directly, so it must not outlive what app_ holds.
    rescue_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    // The recorders are shared by the whole process. Without this a message from an earlier test
    // or from the set-up would count in Messages().
    win32::ClearRecorders();
  }
  ~ZmBehav_RescueDiscTest() override {
    // The resource modules are shared too, so the common one that a test may have loaded is let go
    // before the next test.
    htmlui::ResourceModules().common.Free();
    win32::ClearRecorders();
  }

  // "state;stage;progress", as the engine keeps it.
  void SetSession(const char16_t* session) const {
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
    // still run.
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://enginesim/State/RescueDiskSession", session), 0u);
  }
  void Advance(uint64_t milliseconds) {
    // Moving the clock only makes timers due; the page sees them once the pending messages are
    // dispatched, so the order matters. One step of 500 milliseconds brings exactly one poll, as
    // the count in ARefusedStartOrCancelChangesNothing shows.
    clock_.Advance(milliseconds);
    win32::testing::DispatchPending();
  }
  // Goes straight to the command handler with "#rescue" as both elements. The result tells whether
  // the behavior knows the command, not whether the engine accepted it.
  bool Press(const char16_t* command) { return rescue_->OnCommand(command, Find("#rescue"), Find("#rescue")); }
  std::u16string Page(const char* name) const { return Attribute("#rescue", name); }
  // The creation dialogs run on their packed pages, as in the program: a dialog without its page never shows.
  // The packed module brings the program's own message box too.
  static void UsePackedPages() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    EXPECT_TRUE(htmlui::testing::LoadPackedModules(packed / "CommonRes.dll", packed / "1033" / "UILangRes.dll"));
  }
  // -1 stands for a value that is no number, so a progress that was never set cannot pass for 0.
  int Progress() const { return Find(".progress").get_value().get(-1); }
  // The texts of the messages shown so far.
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const win32::MessageBoxCall& call : win32::RecordedMessageBoxes()) {
      texts.push_back(call.text);
    }
    return texts;
  }
  static std::u16string Text(UINT id) { return htmlui::LanguageString(id); }
  static std::string ToolkitFolder() { return crt::Utf16ToUtf8(fsGetZemroProgramPath()) + "\\Setup\\ZemroPEToolkit"; }
  // Starts a creation the engine takes, the page then polling.
  void Start() {
    rescue_->StartCreation(ZmBehav_RescueDisc::kIsoFile, u"D:\\out.iso", Find("#rescue"));
    ASSERT_EQ(Page("status"), u"creating");
  }
  // Writes the three registry values that make the deployment kit check succeed: two product ids
  // under "Installed Products" and KitsRoot under "Installed Roots". The first letter picks the
  // key, as the ids begin with a brace and only KitsRoot with a K.
  static void InstallNewerKit() {
    for (const char16_t* name :
         {u"{85F4ACB1-E7DC-C3C6-F4FD-BB936DF2695E}", u"{F89D69CA-6EE1-E037-DD3B-08CDDE1BED1C}", u"KitsRoot"}) {
      const std::u16string key =
          std::u16string(u"SOFTWARE\\Microsoft\\Windows Kits\\Installed ") + (name[0] == u'K' ? u"Roots" : u"Products");
      HKEY opened = nullptr;
      // The values go into the 32-bit view of the registry. The call opens a key that exists
      // already, so the second product id lands beside the first.
      ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                                nullptr, &opened, nullptr),
                0);
      const std::u16string text = u"C:\\Kits\\";
      // The size is in bytes and includes the terminator: 8 characters and the null make 9 * 2 =
      // 18.
      EXPECT_EQ(RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
                0);
      RegCloseKey(opened);
    }
  }

  ZmBehav_RescueDisc* rescue_ = nullptr;
};

TEST_F(ZmBehav_RescueDiscTest, AStoppedEngineServiceShowsServiceOffAndStopsThePolling) {
  Show(kPage);
  EXPECT_EQ(Page("status"), u"ready") << "no session reads as state 0";
  EXPECT_EQ(Page("stage"), u"init");
  Start();
  // The session itself stays in the engine while the service counts as stopped, which is why the
  // page can return to "creating" at the end without a new start.
  SetEngineState(u"ServiceStopped", 1);
  Advance(500);
  EXPECT_EQ(Page("status"), u"service_off");
  // Emptied after the poll that found the service off, so that the count below covers only the
  // 2,000 milliseconds that follow.
  engine_.ClearJournal();
  Advance(2000);
  EXPECT_EQ(CallCount("GetStatus"), 0u) << "no timer";
  SetEngineState(u"ServiceStopped", 0);
  window_.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_EQ(Page("status"), u"creating") << "the next notification looks again";
}

// States 1, 2 and 3 all show as "creating"; the word comes from the second number alone. Stage 7
// lies past the last known stage and keeps the last word. 4294967297 is 2^32 + 1: cut to 32 bits
// it would be 1 and show "toolkit_download", so the row proves that the stage is compared in full.
TEST_F(ZmBehav_RescueDiscTest, TheSessionsStageShowsAsItsWordWithTheProgress) {
  struct Row {
    const char16_t* session;
    const char16_t* stage;
    int progress;
  };
  Show(kPage);
  for (const Row& row : {Row{u"1;1;5", u"toolkit_download", 5}, Row{u"2;2;10", u"toolkit_install", 10},
                         Row{u"3;3;40", u"updating_vps", 40}, Row{u"1;4;60", u"preparing_image", 60},
                         Row{u"1;5;80", u"creating_rescue_disk", 80}, Row{u"1;7;81", u"creating_rescue_disk", 81},
                         Row{u"1;4294967297;82", u"creating_rescue_disk", 82}}) {
    SetSession(row.session);
    window_.SendNotification(AppEvent::kScanProgress, 0);
    EXPECT_EQ(Page("status"), u"creating") << crt::Utf16ToUtf8(row.session);
    EXPECT_EQ(Page("stage"), row.stage) << crt::Utf16ToUtf8(row.session);
    EXPECT_EQ(Progress(), row.progress) << crt::Utf16ToUtf8(row.session);
  }
  // The progress of 90 must not get through either: the page still holds the 82 of the last row.
  SetSession(u"7;5;90");
  window_.SendNotification(AppEvent::kScanProgress, 0);
  EXPECT_EQ(Page("stage"), u"creating_rescue_disk") << "a state above 5 leaves the page as it was";
  EXPECT_EQ(Progress(), 82);
  engine_.ClearJournal();
  window_.SendNotification(AppEvent::kFirewallChanged, 0);
  EXPECT_EQ(CallCount("GetStatus"), 0u) << "only the task's and the status groups refresh";
}

// What counts is the state the page saw last before the end. In the first run a poll sees state 2
// in between, so the end at 5 passes silently. In the second the end is already there at the first
// poll after the start, and the message comes.
TEST_F(ZmBehav_RescueDiscTest, OnlyAnEndSeenRightAfterTheStartIsToldAndOnlyOnce) {
  Show(kPage);
  Start();
  SetSession(u"2;2;30");
  Advance(500);
  EXPECT_EQ(Page("stage"), u"toolkit_install");
  SetSession(u"5;5;100");
  Advance(500);
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_TRUE(Messages().empty()) << "the state seen before the end was 2";
  Start();
  SetSession(u"5;5;100");
  Advance(500);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{Text(61317)});
  EXPECT_EQ(win32::RecordedMessageBoxes()[0].type, MB_ICONINFORMATION);
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_EQ(Page("stage"), u"init");
  // The session still reads 5 here. Two more polling periods and a notification must not repeat
  // the message.
  Advance(1000);
  window_.SendNotification(AppEvent::kScanProgress, 0);
  EXPECT_EQ(Messages().size(), 1u);
  Start();
  // State 4 is the other end and has its own message, 61340, where state 5 has 61317.
  SetSession(u"4;3;50");
  Advance(500);
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{Text(61317), Text(61340)}));
  // Guards the comparisons above: if both ids gave the same text, for example an empty one, they
  // could not tell the two messages apart.
  EXPECT_NE(Text(61317), Text(61340));
}

// The end is in the engine before the page exists. As this page started nothing, neither its first
// look nor later ones may show a message.
TEST_F(ZmBehav_RescueDiscTest, APageOpenedAfterTheEndTellsNothing) {
  SetSession(u"5;5;100");
  Show(kPage);
  Advance(1000);
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_TRUE(Messages().empty());
}

// Compares the whole recorded call. Without the kit the fourth argument is 5 and the last 2; after
// InstallNewerKit() both are 0. The second argument, 0 or 1, is the kind of target, ISO file or
// USB drive.
TEST_F(ZmBehav_RescueDiscTest, TheToolkitKindFollowsTheDeploymentKitCheck) {
  Show(kPage);
  engine_.ClearJournal();
  Start();
  const std::string withoutKit =
      "CreateRescueDisk({7F59730D-9215-4C91-B348-50E6E7DB0587}, 0, D:\\out.iso, 5, " + ToolkitFolder() + ", 2) -> 0";
  EXPECT_NE(engine_.Journal().find(withoutKit), std::string::npos) << engine_.Journal();
  // Cancels at the engine rather than through the page, so the first creation is out of the way
  // before the second start and no message is shown.
  ASSERT_EQ(engine_.Core().CancelRescueDisk(kTask, 0), 0u);
  InstallNewerKit();
  rescue_->StartCreation(ZmBehav_RescueDisc::kUsbDrive, u"E:\\", Find("#rescue"));
  const std::string withKit =
      "CreateRescueDisk({7F59730D-9215-4C91-B348-50E6E7DB0587}, 1, E:\\, 0, " + ToolkitFolder() + ", 0) -> 0";
  EXPECT_NE(engine_.Journal().find(withKit), std::string::npos) << engine_.Journal();
}

TEST_F(ZmBehav_RescueDiscTest, ARefusedStartOrCancelChangesNothing) {
  Show(kPage);
  InjectFailure("CreateRescueDisk", 5);
  rescue_->StartCreation(ZmBehav_RescueDisc::kIsoFile, u"D:\\out.iso", Find("#rescue"));
  EXPECT_EQ(Page("status"), u"ready");
  engine_.ClearJournal();
  Advance(2000);
  EXPECT_EQ(CallCount("FindFirstTaskSession"), 0u) << "no polling";
  // The injected failure was used up by the refused start: this one has to succeed, or Start()
  // fails its own check.
  Start();
  InjectFailure("CancelRescueDisk", 5);
  EXPECT_TRUE(Press(u"cancel_create"));
  EXPECT_EQ(Page("status"), u"creating");
  EXPECT_TRUE(Messages().empty());
  engine_.ClearJournal();
  Advance(500);
  EXPECT_EQ(CallCount("FindFirstTaskSession"), 1u) << "still polling";
}

// An accepted cancel has three effects: the status returns to "ready", message 61319 appears as a
// plain MB_OK box, and the timer ends. The last line checks that an unknown command is left to
// others.
TEST_F(ZmBehav_RescueDiscTest, ACancelTheEngineTakesShowsReadyAndItsMessage) {
  Show(kPage);
  Start();
  EXPECT_TRUE(Press(u"cancel_create"));
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_EQ(Messages(), std::vector<std::u16string>{Text(61319)});
  EXPECT_EQ(win32::RecordedMessageBoxes()[0].type, MB_OK);
  engine_.ClearJournal();
  Advance(2000);
  EXPECT_EQ(CallCount("FindFirstTaskSession"), 0u) << "the polling stopped";
  EXPECT_FALSE(Press(u"create_something"));
}

TEST_F(ZmBehav_RescueDiscTest, TheIsoDialogsPathIsNormalisedAndStartedWithoutAQuestion) {
  UsePackedPages();
  Show(kPage);
  engine_.ClearJournal();
  // The hook plays the user: it runs as the dialog opens, fills in the path and closes it with
  // IDOK. It must be in place before Press(), which returns only when the dialog has ended.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) {
    dynamic_cast<ZmDlg_CreateRescueCD&>(dialog).isoPath = CString(u"D:\\image");
    dialog.EndDialog(IDOK);
  });
  EXPECT_TRUE(Press(u"create_cd"));
  // One run is the proof that no question followed. With the packed pages the program's message
  // box uses the same dialog template, so it would run the hook again.
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(engine_.Journal().find("CreateRescueDisk({7F59730D-9215-4C91-B348-50E6E7DB0587}, 0, D:\\image.iso, "),
            std::string::npos)
      << engine_.Journal();
  EXPECT_EQ(Page("status"), u"creating");
}

TEST_F(ZmBehav_RescueDiscTest, TheUsbDialogsDriveIsAskedAboutAndWithoutADriveNothingStarts) {
  UsePackedPages();
  Show(kPage);
  engine_.ClearJournal();
  int chosen = -1;
  INT_PTR answer = IDYES;
  std::vector<std::u16string> questions;
  // Both the drive dialog and the message box arrive here, told apart by the cast. `chosen` and
  // `answer` are captured by reference, so changing them between presses changes what the user
  // does next.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    if (auto* usb = dynamic_cast<ZmDlg_CreateRescueUSB*>(&dialog)) {
      usb->driveIndex = chosen;
      dialog.EndDialog(IDOK);
    } else {
      questions.push_back(dynamic_cast<ZmHtm_MessageBox&>(dialog).Text());
      dialog.EndDialog(answer);
    }
  });
  EXPECT_TRUE(Press(u"create_usb"));
  // With index -1 only message 61332 appears. It is answered with IDYES and still nothing starts,
  // so the missing drive is what stops it.
  EXPECT_EQ(questions, std::vector<std::u16string>{Text(61332)});
  EXPECT_EQ(CallCount("CreateRescueDisk"), 0u);
  // Index 4 counts from A, which gives the "E:\" expected in the journal below.
  chosen = 4;
  answer = IDNO;
  EXPECT_TRUE(Press(u"create_usb"));
  EXPECT_EQ(CallCount("CreateRescueDisk"), 0u) << "declined";
  answer = IDYES;
  EXPECT_TRUE(Press(u"create_usb"));
  EXPECT_NE(engine_.Journal().find("CreateRescueDisk({7F59730D-9215-4C91-B348-50E6E7DB0587}, 1, E:\\, "),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(ZmBehav_RescueDiscTest, TheEnteredIsoPathMeansAFileOfTheImage) {
  // Only D:\Images exists. That is why "D:\Images" is taken as a folder and gets the default file
  // name, while "D:\out" is taken as a file and gets the extension. "D:\New\" counts as a folder
  // by its trailing separator alone.
  std::filesystem::create_directories(machine::DriveFolder('d') / "Images");
  std::array<WCHAR, MAX_PATH> documents{};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents.data()), S_OK);
  // A path without a drive lands in the documents folder by its file name only: "sub\out.img"
  // loses "sub".
  const std::u16string inDocuments = std::u16string(documents.data()) + u"\\out.img";
  struct Row {
    std::u16string entered;
    std::u16string meant;
  };
  for (const Row& row :
       {Row{u"D:\\Images", u"D:\\Images\\rescue_disc.iso"}, Row{u"D:\\Images\\", u"D:\\Images\\rescue_disc.iso"},
        Row{u"D:\\out", u"D:\\out.iso"}, Row{u"D:\\out.img", u"D:\\out.img"}, Row{u"D:out", u"D:\\out.iso"},
        Row{u"out.img", inDocuments}, Row{u"sub\\out.img", inDocuments},
        Row{u"D:\\New\\", u"D:\\New\\rescue_disc.iso"}}) {
    EXPECT_EQ(ZmBehav_RescueDisc::NormalizeIsoPath(row.entered), row.meant) << crt::Utf16ToUtf8(row.entered);
  }
}

}  // namespace
