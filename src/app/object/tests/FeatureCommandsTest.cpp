// The feature pages' commands on the running application over the simulated engine: what they ask of the
// engine (its journal), what they change on the page that issued them, what they show and broadcast.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/alert/SslExceptionRecord.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "app/object/FolderCommands.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "browsercleanup/BrowserCleanupFrame.h"
#include "crt/Utf.h"
#include "crypt32/CertificateViewer.h"
#include "crypt32/testing/TestCertificates.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "machine/WindowsPath.h"
#include "mfc/DialogInitHook.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "shell/BrowseForFolder.h"
#include "shell/Shell.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastCD.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastUsb.h"

namespace {

using htmlayout::dom::element;

// The task ids stored in the simulated engine. The scan test spells the quick task's id out in its
// expected journal lines, so a change here has to be made there too.
constexpr const char16_t* kQuickTask = u"{93876F24-B4F5-4dbc-97B9-762CD8066719}";
constexpr const char16_t* kFolderTask = u"{C6156735-F7A2-4387-94A7-0479004A7310}";
constexpr const char16_t* kNetworkTask = u"{00000000-0000-4000-8000-000000000001}";

class FeatureCommandsTest : public shieldstest::ShieldsTest {
 protected:
  // Seeds the engine first and clears the records last, so that a test sees only what its own
  // commands caused. The result of TrayEvents is dropped on purpose: the call takes the broadcasts
  // collected so far, and the next call returns only newer ones.
  FeatureCommandsTest() {
    SetEngineValue(u"zemrocfg://enginesim/State/SandboxLoaded", 1);
    EXPECT_EQ(
        kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks",
                                   (std::u16string(kQuickTask) + u";" + kFolderTask + u";" + kNetworkTask).c_str()),
        0u);
    SetTaskImage(kQuickTask, u"quick");
    SetTaskImage(kFolderTask, u"folder");
    SetTaskImage(kNetworkTask, u"hns");
    shell::ClearRecordedShellExecutes();
    shell::ClearFolderDialogScript();
    crypt32::ClearRecordedCertificateViews();
    crypt32::ClearCertificatesLeftAtClose();
    ClearJournal();
    TrayEvents();
  }
  // The page goes while the application of the base fixture still exists. The smart scan state is
  // reached through a free function and not owned by the fixture, so it is reset here to keep one
  // test's run out of the next.
  ~FeatureCommandsTest() override {
    page_.reset();
    CurrentSmartScan().store(nullptr);
  }

  static void SetTaskImage(const char16_t* task, const char16_t* image) {
    const std::u16string url = std::u16string(u"zemrocfg://zemro5/") + task + u"/TaskImage";
    ASSERT_EQ(kdw::settings::SetProperty(url.c_str(), image), 0u);
  }

  // The command built here carries no page, only the source element, which is null unless given. A
  // test whose command has to act on its page, such as the one for resetting the settings, builds
  // the command itself.
  bool Run(std::u16string_view text, HELEMENT source = nullptr) {
    ZmHtm_Command command(text, source);
    return apptest::Services(*app_).runCommand(command);
  }
  // A page of the test's own in a dialog of `Dialog`'s kind.
  template <typename Dialog = ZmHtm_Dialog, typename... Arguments>
  Dialog& Show(std::string_view body, Arguments&&... arguments) {
    auto dialog = std::make_unique<Dialog>(std::forward<Arguments>(arguments)...);
    dialog->SetHtmlText("<html><body>" + std::string(body) + "</body></html>");
    EXPECT_TRUE(dialog->CreatePage(u"IDR_HTM_DIALOG_COMMANDS_TEST", kTopmostDialogFlags));
    Dialog& shown = *dialog;
    // The previous page is destroyed only here, after the new one has been created. References
    // returned by an earlier Show and elements found on the earlier page must not be used after
    // this.
    page_ = std::move(dialog);
    return shown;
  }
  element Find(std::u16string_view id) const { return page_->GetElementW(id); }
  std::u16string Attribute(std::u16string_view id, const char* name) const {
    const char16_t* value = Find(id).get_attribute(name);
    return value != nullptr ? value : u"<none>";
  }
  // Reads the element's runtime state, whereas Attribute reads what the markup holds. The two can
  // differ, so tests that care about both check both.
  bool Disabled(std::u16string_view id) const { return Find(id).get_state(STATE_DISABLED); }

  // Where a Windows path lies on the host.
  static std::filesystem::path Host(const std::u16string& path) {
    std::filesystem::path host;
    // ASSERT_EQ cannot be used in a function that returns a value, so a path that fails to map is
    // reported and the test goes on with an empty or partial path.
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
  // The journal's lines in order from the first that holds `from`.
  std::vector<std::string> JournalLines(const std::string& part) const {
    // Keeps each line that contains `part`, wherever it stands in the journal, and leaves out the
    // lines between them. Callers use the size as a call count and the content as the order of the
    // calls.
    std::vector<std::string> lines;
    const std::string journal = Journal();
    size_t start = 0;
    while (start < journal.size()) {
      const size_t end = journal.find('\n', start);
      // Without a closing newline `end` is npos, and substr then stops at the end of the text. For
      // "a\nb" the first pass takes "a" and sets start to 2, and the second takes "b" and sets
      // start to 3, which ends the loop.
      const std::string line = journal.substr(start, end - start);
      if (line.find(part) != std::string::npos) {
        lines.push_back(line);
      }
      // npos has to be handled apart, because npos + 1 wraps to 0 and the loop would begin again
      // from the first line.
      start = end == std::string::npos ? journal.size() : end + 1;
    }
    return lines;
  }

  std::unique_ptr<ZmHtm_Dialog> page_;
};

// The dialog each modal run showed: its class, page and "url" argument; each is cancelled at once.
struct ShownDialog {
  std::string kind;
  std::u16string page;
  std::optional<std::u16string> url;
};

// Stands in for the user while it lives: the hook runs for dialogs made from the HTML template,
// notes what was shown and ends the dialog. The hook captures `this`, so the recorder has to stay
// in place and outlive the command under test.
class DialogRecorder {
 public:
  DialogRecorder()
      : hook_(htmlui::kHtmlDialogTemplate, [this](CDialog& dialog) {
          // The cast is to a reference, so a dialog of another class on this template throws
          // std::bad_cast instead of being recorded wrongly.
          auto& html = dynamic_cast<ZmHtm_Dialog&>(dialog);
          // The two special classes are asked for by dynamic type; whatever is neither of them
          // counts as "plain".
          const char* kind = dynamic_cast<ZmHtm_DlgSkipfastCD*>(&html)    ? "cd"
                             : dynamic_cast<ZmHtm_DlgSkipfastUsb*>(&html) ? "usb"
                                                                          : "plain";
          shown.push_back({kind, html.LoadedPageName(), html.GetArg(u"url")});
          // Without this the modal run would wait for a user and the command would never return.
          dialog.EndDialog(IDCANCEL);
        }) {}

  std::vector<ShownDialog> shown;

 private:
  // Declared after `shown`, so it is destroyed first and cannot call back into a vector that is
  // already gone.
  mfc::testing::DialogInitHook hook_;
};

// The configuration is closed whenever it was opened, also after a failed delete, but not when
// opening it failed. The page changes only on full success: the source gets the attribute
// disabled="1", and the neighbour `bb` is enabled or disabled by its own show_when condition.
TEST_F(FeatureCommandsTest, EmptyingTheSandboxClosesItsConfigurationAndUpdatesThePageOnlyWhenDone) {
  struct Row {
    const char* what;
    const char* failing;
    const char* showWhen;
    bool sourceDisabled;
    bool bbDisabled;
    bool closed;
  };
  const Row rows[] = {
      {"done, condition false", nullptr, "isWinXP()", true, true, true},
      {"done, condition true", nullptr, "any_other()", true, false, true},
      {"delete failed", "DeleteSandboxContents", "isWinXP()", false, false, true},
      {"no configuration", "OpenSandboxConfig", "isWinXP()", false, false, false},
  };
  for (const Row& row : rows) {
    // A fresh page for each row, since the command leaves its marks on the source and on `bb`, and
    // these would hide what the next row does.
    Show("<div><button id=source>Empty</button><div id=bb show_when='" + std::string(row.showWhen) + "'>b</div></div>");
    ClearJournal();
    if (row.failing != nullptr) {
      InjectFailure(row.failing, 5);
    }
    EXPECT_TRUE(Run(u"app:snx_delete_contents", Find(u"source")));
    EXPECT_EQ(Attribute(u"source", "disabled"), row.sourceDisabled ? u"1" : u"<none>") << row.what;
    EXPECT_EQ(Disabled(u"bb"), row.bbDisabled) << row.what;
    EXPECT_EQ(JournalLines("CloseSandboxConfig(").size(), row.closed ? 1u : 0u) << row.what;
  }
}

TEST_F(FeatureCommandsTest, MountingTheSandboxStorageClosesItsConfigurationAlsoWhenTheMountFails) {
  // An injected code of 0 is the success case and 5 the failing one. Both have to give exactly one
  // mount and one close.
  for (const DWORD failure : {0u, 5u}) {
    ClearJournal();
    InjectFailure("MountSandboxStorage", failure);
    EXPECT_TRUE(Run(u"app:snx_storage_mount"));
    EXPECT_EQ(JournalLines("MountSandboxStorage(").size(), 1u);
    EXPECT_EQ(JournalLines("CloseSandboxConfig(").size(), 1u);
  }
}

// The three runs build on each other. The first stores server 7 and connects to it; the second has
// no argument, writes nothing and connects to the stored 7; in the third the stored value cannot
// be read, and the connection is made with 0 although 7 is still stored.
TEST_F(FeatureCommandsTest, TheVpnConnectsToTheGivenServerOrTheStoredOne) {
  EXPECT_TRUE(Run(u"app:start_tunnelix:7"));
  EXPECT_TRUE(Journaled("SetPropertyInt(zemrocfg://zemro5/Tunnelix/PreferredServer, 7) -> 0")) << Journal();
  EXPECT_TRUE(Journaled("ConnectTunnelix(7) -> 0")) << Journal();
  ClearJournal();
  EXPECT_TRUE(Run(u"app:start_tunnelix"));
  EXPECT_EQ(JournalLines("SetPropertyInt(").size(), 0u);
  EXPECT_TRUE(Journaled("ConnectTunnelix(7) -> 0")) << Journal();
  ClearJournal();
  InjectFailure("GetPropertyInt", 5);
  EXPECT_TRUE(Run(u"app:start_tunnelix"));
  EXPECT_TRUE(Journaled("ConnectTunnelix(0) -> 0")) << "an unreadable server is none: " << Journal();
}

TEST_F(FeatureCommandsTest, DisconnectingTheAccountEmptiesItsPropertiesInOrderAndFollowsTheSourcesCondition) {
  for (const char16_t* url : {u"zemrocfg://zemro5/Common/AccountUID", u"zemrocfg://zemro5/Common/AccountEmail",
                              u"zemrocfg://zemro5/Common/AccountUserID"}) {
    // The properties are filled first, so that the condition for a connected account holds until
    // the command empties them.
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString(url, u"someone"), 0u);
  }
  Show(
      "<button id=connected show_when='is_account_connection_on()'>a</button>"
      "<button id=other show_when='any_other()' disabled>b</button><button id=plain>c</button>");
  ClearJournal();
  EXPECT_TRUE(Run(u"app:account_disconnect", Find(u"connected")));
  // The whole list is compared, so a missing, additional or reordered write fails the test.
  EXPECT_EQ(JournalLines("SetPropertyString("),
            (std::vector<std::string>{"SetPropertyString(zemrocfg://zemro5/Common/AccountUID, ) -> 0",
                                      "SetPropertyString(zemrocfg://zemro5/Common/AccountEmail, ) -> 0",
                                      "SetPropertyString(zemrocfg://zemro5/Common/AccountUserID, ) -> 0"}));
  EXPECT_TRUE(Disabled(u"connected")) << "no account is connected any more";

  // Sets the disabled state at run time on top of the attribute from the markup. The command has
  // to clear both, as the two checks after it show, because this button's condition still holds
  // once the account is gone.
  Find(u"other").set_state(STATE_DISABLED, 0);
  EXPECT_TRUE(Run(u"app:account_disconnect", Find(u"other")));
  EXPECT_FALSE(Disabled(u"other"));
  EXPECT_EQ(Attribute(u"other", "disabled"), u"<none>");

  EXPECT_TRUE(Run(u"app:account_disconnect", Find(u"plain")));
  EXPECT_FALSE(Disabled(u"plain")) << "without a condition the source is left as it is";
}

// Two elements share the id `path`. The one checked is the first, which stands beside the button.
// An empty scripted choice plays the cancel, and the field has to keep "old".
TEST_F(FeatureCommandsTest, APickedFolderGoesIntoThePathFieldAndACancelChangesNothing) {
  std::filesystem::create_directories(Host(u"C:\\Data"));
  Show("<div><button id=browse>b</button><div id=path>old</div></div><div id=path>other</div>");
  shell::ScriptFolderDialogChoice(u"");
  EXPECT_TRUE(Run(u"app:browse_dir", Find(u"browse")));
  EXPECT_EQ(Find(u"path").text(), u"old");
  shell::ScriptFolderDialogChoice(u"C:\\Data");
  EXPECT_TRUE(Run(u"app:browse_dir", Find(u"browse")));
  EXPECT_EQ(Find(u"path").text(), u"C:\\Data");
  const auto requests = shell::RecordedFolderDialogs();
  // The cancelled dialog is recorded too, so two runs give two requests.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].owner, nullptr);
  EXPECT_EQ(requests[0].flags, BIF_RETURNONLYFSDIRS);
  EXPECT_FALSE(requests[0].rooted);
}

TEST_F(FeatureCommandsTest, ExplorerIsGivenOnlyFolders) {
  std::filesystem::create_directories(Host(u"C:\\Data"));
  std::ofstream(Host(u"C:\\Data\\report.txt")) << "report";
  struct Row {
    const char* element;
    const char16_t* folder;
  };
  // A path that names an existing folder is passed whole; otherwise the last part is cut off. So
  // "C:/Data/new/list.txt" gives "C:/Data/new", with its slashes kept and although that folder was
  // never made, and "report.txt" gives nothing. A `dir` attribute wins over the text even when it
  // is empty.
  const Row rows[] = {
      {"<div id=source>D:\\Data\\report.txt</div>", u"D:\\Data"},
      {"<div id=source>C:\\Data</div>", u"C:\\Data"},
      {"<div id=source>C:/Data/new/list.txt</div>", u"C:/Data/new"},
      {"<div id=source>report.txt</div>", u""},
      {"<div id=source dir=''>C:\\Data</div>", u""},
      {"<div id=source dir='C:\\Data'>x</div>", u"C:\\Data"},
      {"<div id=source dir='C:\\Data\\report.txt'>x</div>", u"C:\\Data"},
  };
  for (const Row& row : rows) {
    Show(row.element);
    shell::ClearRecordedShellExecutes();
    EXPECT_TRUE(Run(u"app:open_dir", Find(u"source")));
    const auto calls = shell::RecordedShellExecutes();
    // Explorer is started also when the folder comes out empty. Only a command without a source
    // element, checked at the end, starts nothing.
    ASSERT_EQ(calls.size(), 1u) << row.element;
    EXPECT_EQ(calls[0].verb, u"open");
    EXPECT_EQ(calls[0].file, u"Explorer");
    EXPECT_EQ(calls[0].parameters, row.folder) << row.element;
    EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
  }
  shell::ClearRecordedShellExecutes();
  EXPECT_TRUE(Run(u"app:open_dir"));
  EXPECT_TRUE(shell::RecordedShellExecutes().empty()) << "no source element, no folder";
}

class OpenCertificatesTest : public FeatureCommandsTest {
 protected:
  // Builds one chain entry: a four-byte length, lowest byte first, then the certificate. A
  // declared length of 300 (0x12C) becomes 2C 01 00 00. The length is a separate argument so that
  // a test can declare more bytes than follow.
  static std::vector<BYTE> Entry(const std::vector<BYTE>& certificate, size_t declared) {
    std::vector<BYTE> entry = {static_cast<BYTE>(declared), static_cast<BYTE>(declared >> 8),
                               static_cast<BYTE>(declared >> 16), static_cast<BYTE>(declared >> 24)};
    entry.insert(entry.end(), certificate.begin(), certificate.end());
    return entry;
  }
  // The record holds a raw pointer into chain_, so it is set only after all entries are in: each
  // insert may move the vector's storage. Changing chain_ by other means would leave the record
  // with an old pointer or size.
  void SetChain(std::vector<std::vector<BYTE>> entries) {
    chain_.clear();
    for (const auto& entry : entries) {
      chain_.insert(chain_.end(), entry.begin(), entry.end());
    }
    record_.chain = chain_.data();
    record_.chainSize = static_cast<DWORD>(chain_.size());
  }
  // Copies the bytes into the fixture first, because the record stores only a pointer and a size.
  // A temporary passed by a caller is gone after the call.
  void SetCertificate(const std::vector<BYTE>& bytes) {
    certificate_ = bytes;
    record_.certificate = certificate_.data();
    record_.certificateSize = static_cast<DWORD>(certificate_.size());
  }
  // The alert is given the address of record_, so the certificate and chain have to be set before
  // this call.
  ZmDlg_Alert& ShowAlert() {
    return Show<ZmDlg_Alert>("<button id=view>View</button><button id=ok>OK</button>", *app_,
                             kAlertCertificateException, &record_, nullptr);
  }

  const std::vector<BYTE> leaf_ = crypt32::testing::MakeCertificate("leaf.example.com");
  const std::vector<BYTE> a_ = crypt32::testing::MakeCertificate("A");
  const std::vector<BYTE> b_ = crypt32::testing::MakeCertificate("B");
  const std::vector<BYTE> c_ = crypt32::testing::MakeCertificate("C");
  std::vector<BYTE> certificate_;
  std::vector<BYTE> chain_;
  SslExceptionRecord record_;
};

TEST_F(OpenCertificatesTest, TheViewerGetsTheCertificateAndEveryWholeEntryOfTheChain) {
  struct Row {
    const char* what;
    std::vector<std::vector<BYTE>> entries;
    std::vector<std::u16string> extra;
  };
  // The second row declares one byte more than the entry has, and the third ends in two bytes
  // where a length needs four. In both the reading stops there and the whole entry before it,
  // CN=A, is still shown.
  const Row rows[] = {
      {"three", {Entry(a_, a_.size()), Entry(b_, b_.size()), Entry(c_, c_.size())}, {u"CN=A", u"CN=B", u"CN=C"}},
      {"a truncated second", {Entry(a_, a_.size()), Entry(b_, b_.size() + 1)}, {u"CN=A"}},
      {"a length without its bytes", {Entry(a_, a_.size()), {0x05, 0x00}}, {u"CN=A"}},
  };
  SetCertificate(leaf_);
  for (const Row& row : rows) {
    SetChain(row.entries);
    ZmDlg_Alert& alert = ShowAlert();
    // The records grow with each view and each closed store, so they are emptied for each row to
    // let the counts below stand for one command.
    crypt32::ClearRecordedCertificateViews();
    crypt32::ClearCertificatesLeftAtClose();
    EXPECT_TRUE(Run(u"app:open_certificates", Find(u"view")));
    const auto views = crypt32::RecordedCertificateViews();
    ASSERT_EQ(views.size(), 1u) << row.what;
    EXPECT_EQ(views[0].owner, alert.GetSafeHwnd());
    EXPECT_EQ(views[0].flags, 0x800u);
    EXPECT_EQ(views[0].subject, u"CN=leaf.example.com");
    EXPECT_EQ(views[0].extraCertificates, row.extra) << row.what;
    // One element means that one store was closed, and its value 0 that no certificate was left in
    // it by then.
    EXPECT_EQ(crypt32::CertificatesLeftAtClose(), std::vector<size_t>{0}) << "emptied and closed: " << row.what;
    EXPECT_EQ(crypt32::OpenCertificateStores(), 0u);
  }
}

TEST_F(OpenCertificatesTest, WithoutAChainTheViewerHasNoExtraStore) {
  SetCertificate(leaf_);
  ShowAlert();
  EXPECT_TRUE(Run(u"app:open_certificates", Find(u"view")));
  const auto views = crypt32::RecordedCertificateViews();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0].extraCertificates.empty());
  // The list has one element for each closed store, so an empty list differs from {0}, which
  // stands for a store that was opened, emptied and closed.
  EXPECT_TRUE(crypt32::CertificatesLeftAtClose().empty()) << "no store was opened";
}

// Three pages on which the command has nothing to show: one that is no alert, an alert of another
// kind, and a certificate alert whose size is 0 although its pointer is set. Each run still
// returns true, and neither the viewer nor a message box appears.
TEST_F(OpenCertificatesTest, OnlyACertificateAlertShowsAnything) {
  SetCertificate(leaf_);
  Show("<button id=view>View</button>");
  EXPECT_TRUE(Run(u"app:open_certificates", Find(u"view")));
  Show<ZmDlg_Alert>("<button id=view>View</button><button id=ok>OK</button>", *app_, kAlertFileReputation, nullptr,
                    nullptr);
  EXPECT_TRUE(Run(u"app:open_certificates", Find(u"view")));
  record_.certificateSize = 0;
  ShowAlert();
  EXPECT_TRUE(Run(u"app:open_certificates", Find(u"view")));
  EXPECT_TRUE(crypt32::RecordedCertificateViews().empty());
  EXPECT_TRUE(app_->boxes.empty());
}

// The chain is valid here and only the certificate is not, so a store exists when the failure
// comes. The error has to be shown once, and the store still has to be emptied and closed.
TEST_F(OpenCertificatesTest, BytesThatAreNoCertificateShowTheErrorAndStillCloseTheStore) {
  SetCertificate({0x01, 0x02, 0x03});
  SetChain({Entry(a_, a_.size())});
  ShowAlert();
  EXPECT_TRUE(Run(u"app:open_certificates", Find(u"view")));
  EXPECT_TRUE(crypt32::RecordedCertificateViews().empty());
  ASSERT_EQ(app_->boxes.size(), 1u);
  EXPECT_NE(app_->boxes[0].find(u" (error 0x8009310B)."), std::u16string::npos) << crt::Utf16ToUtf8(app_->boxes[0]);
  EXPECT_NE(app_->boxes[0].find(u"0x8009310B"), std::u16string::npos) << crt::Utf16ToUtf8(app_->boxes[0]);
  EXPECT_EQ(crypt32::CertificatesLeftAtClose(), std::vector<size_t>{0});
}

TEST_F(FeatureCommandsTest, TheBrowserCleanupLoadsItsPageOrHandsTheCommandToItsBehaviour) {
  app_->InitBehaviors();
  auto* frame = dynamic_cast<bcu::BrowserCleanupFrame*>(app_->FindBehavior("BrowserCleanupFrame"));
  ASSERT_NE(frame, nullptr);
  // The clean-up command's dialog closes before its content came, as a user without a connection would see it.
  frame->SetResetDialogRunner(
      [](const browsercleanup::ResetDialogRequest&) { return browsercleanup::ResetDialogOutcome{}; });
  struct Row {
    const char16_t* command;
    const char16_t* argument;
    size_t handled;
  };
  // The text after the command decides. "cleanup:chrome" hands the whole command to the behaviour
  // and leaves "chrome" as the pending argument, "firefox" alone only becomes the pending
  // argument, and no text leaves it empty.
  const Row rows[] = {
      {u"app:start_browser_cleanup", u"", 0},
      {u"app:start_browser_cleanup:cleanup:chrome", u"chrome", 1},
      {u"app:start_browser_cleanup:firefox", u"firefox", 0},
  };
  for (const Row& row : rows) {
    // Emptied for each row, or "chrome" from one row could pass for the result of another.
    frame->SetPendingArgument(u"");
    // The behaviour's list is not cleared between rows, so only its growth is compared.
    const size_t before = frame->HandledCommands().size();
    ClearJournal();
    // The stored value is set back to 0 first, so the 1 read below was written by this row's
    // command. The same variable then takes the loaded value, and being 0 it cannot make a failed
    // load look right.
    int32_t used = 0;
    apptest::Services(*app_).SaveUiValue(u"browserCleanupUsed", &used, sizeof(used));
    EXPECT_TRUE(Run(row.command));
    EXPECT_EQ(frame->PendingArgument(), row.argument) << crt::Utf16ToUtf8(row.command);
    EXPECT_EQ(frame->HandledCommands().size() - before, row.handled) << crt::Utf16ToUtf8(row.command);
    if (row.handled != 0) {
      EXPECT_EQ(frame->HandledCommands().back(), row.command);
    }
    EXPECT_EQ(apptest::Services(*app_).LoadUiValue(u"browserCleanupUsed", &used, sizeof(used)), 0);
    EXPECT_EQ(used, 1) << crt::Utf16ToUtf8(row.command);
    EXPECT_TRUE(Journaled("ReportFeatureUsage(10, ")) << Journal();
  }
}

TEST_F(FeatureCommandsTest, TheCleanupServiceStartsAtItsDepthAfterReportingItsUse) {
  struct Row {
    const char16_t* command;
    const char* failing;
    const char* start;
    bool withState;
    std::vector<WPARAM> events;
  };
  // Without an argument the depth is 7, while minions=0 is passed on as a real 0 and not taken for
  // a missing value. The broadcast 44 follows only a successful start, and the second row shows
  // that the command also works with no smart scan state at all.
  const Row rows[] = {
      {u"app:skipfast_clean", nullptr, "StartSkipfastClean(7) -> 0", true, {44}},
      {u"app:skipfast_clean(minions=0)", nullptr, "StartSkipfastClean(0) -> 0", false, {44}},
      {u"app:skipfast_clean(minions=3)", "StartSkipfastClean", "StartSkipfastClean(3) -> 5", true, {}},
  };
  for (const Row& row : rows) {
    CurrentSmartScan().store(row.withState ? std::make_shared<SmartScanSharedState>() : nullptr);
    ClearJournal();
    if (row.failing != nullptr) {
      InjectFailure(row.failing, 5);
    }
    EXPECT_TRUE(Run(row.command));
    const std::string journal = Journal();
    const size_t usage = journal.find("ReportFeatureUsage(13, ");
    const size_t start = journal.find(row.start);
    ASSERT_NE(start, std::string::npos) << journal;
    // If the use was not reported, `usage` is npos, the largest value, and the comparison fails as
    // it should.
    EXPECT_LT(usage, start) << "the use is reported first";
    EXPECT_EQ(TrayEvents(), row.events) << journal;
    if (row.withState) {
      // The shared state tells the outcome to the smart scan: 1 after a successful start, 6 after
      // a refused one.
      EXPECT_EQ(CurrentSmartScan().load()->cleanupState, row.failing == nullptr ? 1 : 6);
    }
  }
}

TEST_F(FeatureCommandsTest, TheBootTimeRunBroadcastsOnlyWhenTheEngineTookIt) {
  EXPECT_TRUE(Run(u"app:skipfast_boot"));
  EXPECT_LT(Journal().find("ReportFeatureEvent(12, "), Journal().find("BootSkipfast() -> 0"));
  // This call also takes the events away, so the empty list after the refused run below speaks for
  // that run alone.
  EXPECT_EQ(TrayEvents(), (std::vector<WPARAM>{1, 45}));
  InjectFailure("BootSkipfast", 5);
  EXPECT_TRUE(Run(u"app:skipfast_boot"));
  EXPECT_TRUE(TrayEvents().empty());
}

TEST_F(FeatureCommandsTest, TheServicesDialogsRunOnTheirPagesAndBroadcastWhateverTheyDid) {
  struct Row {
    const char16_t* command;
    std::string kind;
    const char16_t* page;
    std::vector<WPARAM> events;
  };
  // Each dialog is cancelled by the recorder, and three of the commands still broadcast 1. The
  // login dialog is the one that broadcasts nothing.
  const Row rows[] = {
      {u"app:skipfast_create_cd", "cd", u"DIALOG_SKIPFAST_CD", {1}},
      {u"app:skipfast_create_usb", "usb", u"DIALOG_SKIPFAST_USB", {1}},
      {u"app:skipfast_login", "plain", u"DIALOG_SKIPFAST_LOGIN", {}},
      {u"app:pair_account_simple", "plain", u"DIALOG_CONNECT_ACCOUNT", {1}},
  };
  for (const Row& row : rows) {
    // Made anew for each row, so `shown` starts empty and the hook is gone before the next row
    // installs its own.
    DialogRecorder dialogs;
    EXPECT_TRUE(Run(row.command));
    ASSERT_EQ(dialogs.shown.size(), 1u) << crt::Utf16ToUtf8(row.page);
    EXPECT_EQ(dialogs.shown[0].kind, row.kind);
    EXPECT_EQ(dialogs.shown[0].page, row.page);
    EXPECT_EQ(TrayEvents(), row.events) << crt::Utf16ToUtf8(row.page);
    // Compared as a string view, because == on two char16_t pointers would compare addresses and
    // not text.
    if (row.command == std::u16string_view(u"app:pair_account_simple")) {
      ASSERT_TRUE(dialogs.shown[0].url.has_value());
      EXPECT_NE(dialogs.shown[0].url->find(u"login=simple"), std::u16string::npos)
          << crt::Utf16ToUtf8(*dialogs.shown[0].url);
    }
  }
}

TEST_F(FeatureCommandsTest, AScanStartsByItsKindAndThePageLoadsEitherWay) {
  struct Row {
    const char* what;
    const char16_t* command;
    std::vector<std::string> journaled;
    std::vector<std::string> notJournaled;
  };
  // The order of the rows matters. "boot" matches none of the images set by the fixture and starts
  // nothing, the plain command then starts the quick task and stores it as the default, and the
  // last row relies on that scan still running, so it neither starts nor stores anything.
  const Row rows[] = {
      {"a kind no task carries", u"app:start_scan:boot", {}, {"StartTask(", "SetUIString(default_scan"}},
      {"quick by default",
       u"app:start_scan",
       {"StartTask({93876F24-B4F5-4dbc-97B9-762CD8066719}, 0) -> 0",
        "SetUIString(default_scan, {93876F24-B4F5-4dbc-97B9-762CD8066719})"},
       {}},
      {"while a scan runs", u"app:start_scan:quick", {}, {"StartTask(", "SetUIString(default_scan"}},
  };
  for (const Row& row : rows) {
    ClearJournal();
    EXPECT_TRUE(Run(row.command));
    for (const std::string& line : row.journaled) {
      EXPECT_TRUE(Journaled(line)) << row.what << ": " << line << "\n" << Journal();
    }
    for (const std::string& line : row.notJournaled) {
      EXPECT_FALSE(Journaled(line)) << row.what << ": " << line;
    }
  }
}

// The folder dialog's template is not there in this application, so the dialog ends as cancelled.
TEST_F(FeatureCommandsTest, ACancelledFolderScanStartsNothing) {
  EXPECT_TRUE(Run(u"app:start_scan:folder"));
  // The search for the folder task did run and its handle was closed, so the missing start below
  // is due to the cancel and not to a command that ended earlier.
  EXPECT_TRUE(Journaled("FindTaskClose(")) << Journal();
  EXPECT_FALSE(Journaled("StartTaskOnAreas("));
  EXPECT_FALSE(Journaled("StartTask("));
  EXPECT_FALSE(Journaled("SetUIString(default_scan"));
}

TEST_F(FeatureCommandsTest, SmartScanDropsOnlyAStaleRun) {
  auto fresh = std::make_shared<SmartScanSharedState>();
  fresh->runState = kSmartScanScanReport;
  fresh->scanClean = 0;
  // A file time counts 100 ns steps from 1601. Dividing by 10,000,000 gives seconds, and
  // subtracting 11,644,473,600 moves the start to 1970: the file time 116,444,736,000,000,000
  // becomes 0. The run therefore counts as finished just now by the fixture's clock.
  fresh->lastRun = static_cast<int64_t>(clock_.SystemFileTime() / 10'000'000) - 11'644'473'600;
  CurrentSmartScan().store(fresh);
  EXPECT_TRUE(Run(u"app:smart_scan"));
  EXPECT_EQ(CurrentSmartScan().load(), fresh) << "a report with issues is kept within its time to live";
  // The stored pointer and `fresh` share one object, so this change reaches the command without
  // another store. The stopped run is dropped although its time is still recent.
  fresh->runState = kSmartScanStopped;
  EXPECT_TRUE(Run(u"app:smart_scan"));
  EXPECT_EQ(CurrentSmartScan().load(), nullptr);
}

TEST_F(FeatureCommandsTest, TheHomeNetworkAndSecureDnsCommandsTellTheEngine) {
  struct Row {
    const char16_t* command;
    std::vector<std::string> journaled;
    std::vector<std::string> notJournaled;
  };
  // A scan without flags asks for 65535. Setting the network without a type writes nothing, so the
  // stored type cannot be overwritten by an empty one. The two secure DNS commands write the same
  // property, 1 to start and 0 to stop.
  const Row rows[] = {
      {u"app:hns_start_scan", {"StartHomeNetworkScan(65535) -> 0"}, {}},
      {u"app:hns_start_scan(flags=3)", {"StartHomeNetworkScan(3)"}, {}},
      {u"app:hns_set_network", {}, {"SetPropertyString("}},
      {u"app:hns_set_network(type=home)", {"SetPropertyString(zemrocfg://zemro5/Hns/NetworkType, home) -> 0"}, {}},
      {u"app:start_secure_dns",
       {"SetProviderPropertyInt(ZuzuvuRudOzavuv, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0"},
       {}},
      {u"app:stop_secure_dns",
       {"SetProviderPropertyInt(ZuzuvuRudOzavuv, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 0) -> 0"},
       {}},
  };
  for (const Row& row : rows) {
    ClearJournal();
    EXPECT_TRUE(Run(row.command));
    for (const std::string& line : row.journaled) {
      EXPECT_TRUE(Journaled(line)) << line << "\n" << Journal();
    }
    for (const std::string& line : row.notJournaled) {
      EXPECT_FALSE(Journaled(line)) << line << "\n" << Journal();
    }
  }
}

TEST_F(FeatureCommandsTest, ResettingTheSettingsAsksFirstAndPassesTheChosenParts) {
  struct Row {
    const char* what;
    const char16_t* verb;
    bool shieldChecked;
    const char* failing;
    const char* reset;
    std::vector<std::u16string> boxes;
  };
  const std::u16string question = htmlui::LanguageString(4065);
  // The two numbers in ResetSettings follow the two check boxes, the program's first. The question
  // comes first in each row; "no" ends it there, and otherwise a second box tells of success or
  // failure.
  const Row rows[] = {
      {"no", u"no", true, nullptr, nullptr, {question}},
      {"both", u"yes", true, nullptr, "ResetSettings(1, 1) -> 0", {question, htmlui::LanguageString(4063)}},
      {"program only", u"yes", false, nullptr, "ResetSettings(1, 0) -> 0", {question, htmlui::LanguageString(4063)}},
      {"failing", u"yes", true, "ResetSettings", "ResetSettings(1, 1) -> 5", {question, htmlui::LanguageString(4064)}},
  };
  for (const Row& row : rows) {
    ZmHtm_Dialog& page = Show(std::string("<input type=checkbox id=reset_program_settings checked>") +
                              "<input type=checkbox id=reset_shield_settings" + (row.shieldChecked ? " checked" : "") +
                              "><button id=reset>r</button>");
    // The boxes are set through their runtime state and not left to the `checked` attribute alone,
    // so each row starts from a known state.
    Find(u"reset_program_settings").set_state(STATE_CHECKED, 0);
    if (row.shieldChecked) {
      Find(u"reset_shield_settings").set_state(STATE_CHECKED, 0);
    } else {
      Find(u"reset_shield_settings").set_state(0, STATE_CHECKED);
    }
    // Taken before the command runs, because the page may have closed by the time its window is
    // checked.
    const HWND window = page.GetSafeHwnd();
    ClearJournal();
    if (row.failing != nullptr) {
      InjectFailure(row.failing, 5);
    }
    app_->boxes.clear();
    // The answer given to the message boxes, so the command runs through without a user.
    app_->boxVerb = row.verb;
    // Built by hand instead of through Run, since this command also needs the page, which it
    // closes after a successful reset.
    ZmHtm_Command command(u"app:reset_settings", Find(u"reset"), &page);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command));
    if (row.reset != nullptr) {
      EXPECT_TRUE(Journaled(row.reset)) << row.what << "\n" << Journal();
    } else {
      EXPECT_FALSE(Journaled("ResetSettings(")) << row.what;
    }
    ASSERT_EQ(app_->boxes.size(), row.boxes.size()) << row.what;
    for (size_t index = 0; index < row.boxes.size(); ++index) {
      // Only the start of each box is compared, so a box may carry more text after its message.
      EXPECT_EQ(app_->boxes[index].substr(0, row.boxes[index].size()), row.boxes[index]) << row.what;
    }
    const bool closed = row.reset != nullptr && row.failing == nullptr;
    // Closing may still be waiting in the message queue, so the queue is emptied before the window
    // is looked at. A window that is destroyed and one that is merely hidden both count as closed.
    win32::testing::DispatchPending();
    EXPECT_EQ(!IsWindow(window) || !IsWindowVisible(window), closed) << row.what;
  }
}

TEST_F(FeatureCommandsTest, ResettingTheSafeBrowserAsksFirstAndReportsOnlySuccess) {
  struct Row {
    const char* what;
    const char16_t* verb;
    const char* failing;
    bool reset;
    size_t boxes;
  };
  // One flag serves both the reset and the closing of the configuration, because they go together:
  // a refused reset still closes it, while "no" and a failed open do neither. Failures give no
  // second box, so only success has two.
  const Row rows[] = {
      {"no", u"no", nullptr, false, 1},
      {"yes", u"yes", nullptr, true, 2},
      {"failing", u"yes", "ResetSandmoor", true, 1},
      {"no configuration", u"yes", "OpenSandboxConfig", false, 1},
  };
  for (const Row& row : rows) {
    ClearJournal();
    app_->boxes.clear();
    app_->boxVerb = row.verb;
    if (row.failing != nullptr) {
      InjectFailure(row.failing, 5);
    }
    EXPECT_TRUE(Run(u"app:reset_sandmoor"));
    EXPECT_EQ(Journaled("ResetSandmoor("), row.reset) << row.what;
    EXPECT_EQ(Journaled("CloseSandboxConfig("), row.reset) << row.what;
    ASSERT_EQ(app_->boxes.size(), row.boxes) << row.what;
    // The question is the first box even when the configuration cannot be opened, which shows that
    // the user is asked before the engine is.
    EXPECT_EQ(app_->boxes[0], htmlui::LanguageString(731));
    if (row.boxes == 2) {
      EXPECT_EQ(app_->boxes[1], htmlui::LanguageString(732));
    }
  }
}

}  // namespace
