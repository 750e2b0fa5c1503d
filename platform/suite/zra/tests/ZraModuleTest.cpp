/*
 * Tests the module from outside, through its exported functions, after loading it by its Windows
 * path. Results, scripts, sites and a viewer window are set through exports, a call is made, and
 * the outcome is checked in two places: the calls kept by the recording classes and the text of
 * the module's journal. The recording classes implement the callback interfaces and append to
 * plain vectors that the tests compare in order. Tests that compare or search the journal after a
 * script clear it first, and those that set a script empty it again at the end.
 */
#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/zra/ZRASubClassCallbacks.h"
#include "suite/zra/ZRAWksNotifier.h"
#include "suite/zra/ZRCWksNotifier.h"
#include "suite/zra/ZraExports.h"
#include "suite/zra/ZraTransform.h"

namespace {

constexpr const char16_t* kModulePath = u"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwZra.dll";

TEST(ZraTransformTest, TheStoredFormHidesThePasswordAndDiffersPerText) {
  EXPECT_EQ(zra::TransformPassword(u""), u"");
  const std::u16string stored = zra::TransformPassword(u"secret");
  // Six units at four hexadecimal digits each.
  EXPECT_EQ(stored.size(), 24u);
  EXPECT_EQ(stored.find(u"secret"), std::u16string::npos);
  // Only the last letter differs: "t" (0074) is stored as 5A48 and "T" (0054) as 5A68.
  EXPECT_NE(stored, zra::TransformPassword(u"secreT"));
}

// Keeps what the library reported, in order.
class RecordingNotifier final : public ZRAWksNotifier {
 public:
  void OnTicket(const char* ticket) override { calls.push_back(std::string("ticket ") + ticket); }
  void OnSessionEnded(bool success) override { calls.push_back(success ? "ended 1" : "ended 0"); }
  void OnConnectError(int32_t code) override { calls.push_back("connect error " + std::to_string(code)); }
  void OnSessionError(int32_t code) override { calls.push_back("session error " + std::to_string(code)); }
  void OnStatus05(const char* text) override { calls.push_back(std::string("5 ") + text); }
  // An override with an empty body satisfies the interface but leaves no entry, so comparing calls
  // says nothing about whether it was called.
  void OnStatus06(const char*) override {}
  void OnStatus07() override {}
  void OnStatus08() override {}
  void OnStatus09() override {}
  void OnStatus10() override {}
  void OnStatus11() override {}
  void OnSessionTime(uint32_t milliseconds) override { calls.push_back("time " + std::to_string(milliseconds)); }
  void OnStatus13(const char*) override {}
  void OnStatus14(const char*) override {}
  void OnStatus15(const char*) override {}
  void OnStatus16() override {}
  void OnStatus17() override {}
  void OnStatus18() override {}
  void OnConnected() override { calls.emplace_back("connected"); }
  void OnConnectionDenied() override {}
  void OnStatus21() override {}
  void OnNotice22() override {}
  void OnNotice23() override {}
  void OnStatusNumber(int32_t) override {}
  void OnNotice25() override {}
  void OnNotice26() override {}
  bool OnQuery27() override { return true; }
  void OnStatus28() override {}
  // The 0 returned here is the one the journal shows after the arrow in "#29(42) -> 0".
  int32_t OnStartViewer(uint32_t startValue) override {
    calls.push_back("viewer " + std::to_string(startValue));
    return 0;
  }
  void OnNotice30(int32_t first, int32_t second) override {
    calls.push_back("30 " + std::to_string(first) + " " + std::to_string(second));
  }

  std::vector<std::string> calls;
};

class RecordingSkin final : public ZRASubClassCallbacks {
 public:
  // The handle itself is copied, not the pointer to it, so the later comparison does not depend on
  // how long the pointer stays valid.
  void OnViewerCreated(HWND* viewer) override { viewers.push_back(*viewer); }
  int32_t OnViewerNotice(HWND*, int32_t) override { return 0; }
  std::vector<HWND> viewers;
};

// Answers the questions as set and keeps what it was asked and told, with whether it came on the thread that
// started the session.
class RecordingRemoteControl final : public ZRCWksNotifier {
 public:
  bool AskLogin(LPWSTR email, uint32_t, LPWSTR password, uint32_t) override {
    Note("login");
    // copy writes exactly the 15 units of the address and no terminator. The text still ends there
    // because ZrcScriptRun hands in a buffer filled with zeros; the same holds for the 7 units of
    // the password and the 5 of the account identifier.
    std::u16string(u"ann@example.com").copy(email, 15);
    std::u16string(u"hunter2").copy(password, 7);
    return true;
  }
  bool AskSite(uint32_t* siteIndex, const ZrcSitesList* sites) override {
    Note("site");
    // The names are copied into strings of the test's own, so they can be compared after the
    // session has ended and the list has been asked for again.
    for (uint32_t index = 0; index < sites->count; ++index) {
      siteNames.push_back(ZrcSiteText(sites->records[index].name));
    }
    *siteIndex = 1;
    return true;
  }
  void ReportError(int32_t facility, int32_t code, int32_t extra) override {
    Note("error " + std::to_string(facility) + " " + std::to_string(code) + " " + std::to_string(extra));
  }
  void ReportProgress(LPCWSTR computer) override { Note("progress " + crt::Utf16ToUtf8(computer)); }
  int32_t StartViewer(uint32_t startValue) override {
    Note("viewer " + std::to_string(startValue));
    return 0;
  }
  // Declines and leaves the buffer alone, which the journal shows as "#7 -> 0".
  bool AskPassword(LPWSTR, uint32_t) override {
    Note("password");
    return false;
  }
  void OnControlConnected() override { Note("connected"); }
  void OnControlDenied() override { Note("denied"); }
  DWORD GetAccountUid(LPWSTR buffer, uint32_t) override {
    Note("uid");
    std::u16string(u"ACC-1").copy(buffer, 5);
    return 0;
  }

  // Filled from two threads without a lock: ZrcScriptRun joins the library's thread before it goes
  // on to the next line, so two notes cannot overlap.
  std::vector<std::string> calls;
  std::vector<std::u16string> siteNames;
  // Taken when the object is made, so the object has to be made on the thread that will start the
  // session; otherwise the marks that Note adds would be wrong.
  const std::thread::id starter = std::this_thread::get_id();

 private:
  void Note(const std::string& call) {
    calls.push_back(call + (std::this_thread::get_id() == starter ? " (starter)" : " (library)"));
  }
};

class ZraModuleTest : public ::testing::Test {
 protected:
  // Copies the built module to the host file that the Windows path maps to, so that LoadLibraryW
  // finds it under that path. A failed load leaves module_ null, which each test asserts against
  // before it uses an export.
  ZraModuleTest() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kModulePath, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_ZRA_MODULE, host);
    module_ = LoadLibraryW(kModulePath);
  }
  ~ZraModuleTest() override {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  // The cast is unchecked: the caller has to pair the name with the function type that belongs to
  // it. An unknown name gives null, so calling the result directly relies on the export being
  // there.
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(module_, name));
  }
  // Asks twice: without a buffer the export returns the length including the terminator, then it
  // fills a string of that length. The terminator is dropped so that whole-text comparisons match.
  // The length must be at least 1 even for an empty journal, since pop_back needs a character to
  // remove.
  std::string Journal() const {
    const auto journal = Export<ZraJournal>(zra::kJournalExport);
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    return text;
  }

  // Members are built before the constructor's body and destroyed after the destructor's, so the
  // prefix is in place when the path is mapped and outlasts the loaded module.
  machine::TemporaryPrefix prefix_;
  HMODULE module_ = nullptr;
};

TEST_F(ZraModuleTest, TransformsIntoTheBufferAndRecordsTheCallWithoutThePassword) {
  ASSERT_NE(module_, nullptr);
  const auto transform = Export<ZraTransformString>(zra::kTransformStringExport);
  ASSERT_NE(transform, nullptr);
  std::array<char16_t, 4000> output{};
  EXPECT_EQ(transform(output.data(), output.size(), u"hunter2", 7), 0u);
  EXPECT_EQ(std::u16string(output.data()), zra::TransformPassword(u"hunter2"));

  // Seven units become 28 digits, so 29 units are needed with the terminator; 28 is the largest
  // size that must still fail.
  EXPECT_EQ(transform(output.data(), 28, u"hunter2", 7), 122u) << "no room for the terminator";
  EXPECT_EQ(transform(nullptr, 10, u"x", 1), 87u);
  Export<ZraAbortCurrentSession>(zra::kAbortCurrentSessionExport)();

  const std::string journal = Journal();
  EXPECT_NE(journal.find("ZRADllTransformString(***, 7) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRADllTransformString(***, 7) -> 122\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRADllAbortCurrentSession()\n"), std::string::npos) << journal;
  // This covers the failed call too, whose line was found above with "***" in place of the text.
  EXPECT_EQ(journal.find("hunter2"), std::string::npos);
}

TEST_F(ZraModuleTest, EveryEntryIsThereAndItsCallsAreRecordedWithTheTicketsAndTexts) {
  ASSERT_NE(module_, nullptr);
  for (const char* name :
       {zra::kInitExport, zra::kRequestRemoteAssistanceExport, zra::kProvideRemoteAssistanceExport,
        zra::kAbortCurrentSessionExport, zra::kShutdownExport, zra::kGetCmdCodesExport, zra::kRegisterExternalSrvExport,
        zra::kStartZrcSessionExport, zra::kStartZrcSession2Export, zra::kTransformStringExport,
        zra::kUpdateWksItemsTableExport, zra::kSetZrcServerExport, zra::kStartVncClientProcExport}) {
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  }
  Export<ZraClearJournal>(zra::kClearJournalExport)();
  // Only its address is used, to fill the callback and notifier parameters. The journal writes the
  // words "callbacks" and "notifier" instead of the address, so the expected text is the same on
  // every run.
  int notifier = 0;
  EXPECT_EQ(Export<ZraInit>(zra::kInitExport)(1, &notifier, "C:\\log\\zra.log"), 0);
  // A set result stays with the named export until it is set again, hence the return to 0 after
  // the one call that should give 5.
  Export<ZraSetResult>(zra::kSetResultExport)(zra::kProvideRemoteAssistanceExport, 5);
  EXPECT_EQ(Export<ZraProvideRemoteAssistance>(zra::kProvideRemoteAssistanceExport)("ABCD-1234", &notifier, 0), 5);
  Export<ZraSetResult>(zra::kSetResultExport)(zra::kProvideRemoteAssistanceExport, 0);
  EXPECT_EQ(Export<ZraRequestRemoteAssistance>(zra::kRequestRemoteAssistanceExport)(&notifier, 1, 3, 0), 0);
  Export<ZraStartZrcSession2>(zra::kStartZrcSession2Export)(&notifier, "WS-01", "", "id", 0);
  Export<ZraSetZrcServer>(zra::kSetZrcServerExport)(u"https://pairing.example");
  Export<ZraStartVncClientProc>(zra::kStartVncClientProcExport)(42);
  // Compares the whole journal, not parts of it, so the order counts and the calls that set a
  // result must leave no line. Entries that return nothing are written without an arrow.
  EXPECT_EQ(Journal(),
            "ZRADllInit(1, callbacks, \"C:\\log\\zra.log\") -> 0\n"
            "ZRADllProvideRemoteAssistance(\"ABCD-1234\", notifier, 0) -> 5\n"
            "ZRADllRequestRemoteAssistance(notifier, 1, 3, 0) -> 0\n"
            "ZRADllStartZRCSession2(notifier, \"WS-01\", \"\", \"id\", 0) -> 0\n"
            "ZRADllSetZRCServerW(\"https://pairing.example\")\n"
            "ZRADllStartVNCClientProc(42)\n");
}

TEST_F(ZraModuleTest, AnswersTheSetCommandCodesAndKeepsTheRegisteredService) {
  ASSERT_NE(module_, nullptr);
  Export<ZraSetCmdCodes>(zra::kSetCmdCodesExport)(0x10001, 2, 3);
  uint32_t codes[3] = {};
  Export<ZraGetCmdCodes>(zra::kGetCmdCodesExport)(&codes[0], &codes[1], &codes[2]);
  EXPECT_EQ(codes[0], 0x10001u);
  EXPECT_EQ(codes[2], 3u);
  // A lambda without captures converts to the plain function pointer the export takes. Its answer
  // to 7 differs from its answer to other numbers, so calling the kept pointer shows that it is
  // this function.
  const ZraExternalService service = [](int32_t component) { return component == 7 ? 0 : -1; };
  Export<ZraRegisterExternalSrv>(zra::kRegisterExternalSrvExport)(service);
  const ZraExternalService kept = Export<ZraRegisteredExternalSrv>(zra::kRegisteredExternalSrvExport)();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept(7), 0);
}

TEST_F(ZraModuleTest, AStartedSessionReportsItsScriptOnAThreadOfItsOwnUntilAborted) {
  ASSERT_NE(module_, nullptr);
  Export<ZraClearJournal>(zra::kClearJournalExport)();
  // Mixes newlines and semicolons to show that both separate lines. A number picks the callback
  // and the rest is its argument: "5 a b" keeps its inner space, "12 0x10" arrives as time 16, and
  // "2 1" ends the session with success. The await_abort line leaves no entry in the calls.
  Export<ZraSetScript>(zra::kSetScriptExport)("1 ABCD-1234\n5 a b;19;await_abort;12 0x10;30 3 4;29 42;2 1");
  RecordingNotifier notifier;
  Export<ZraSetResult>(zra::kSetResultExport)(zra::kRequestRemoteAssistanceExport, 5);
  EXPECT_EQ(Export<ZraRequestRemoteAssistance>(zra::kRequestRemoteAssistanceExport)(&notifier, 1, 0, 0), 5);
  // Waiting before the check gives a script started by mistake the time to show up in calls.
  Export<ZraWaitForScript>(zra::kWaitForScriptExport)();
  EXPECT_TRUE(notifier.calls.empty()) << "a refused session runs nothing";

  Export<ZraSetResult>(zra::kSetResultExport)(zra::kRequestRemoteAssistanceExport, 0);
  EXPECT_EQ(Export<ZraRequestRemoteAssistance>(zra::kRequestRemoteAssistanceExport)(&notifier, 1, 0, 0), 0);
  // The script contains await_abort, so the abort has to be sent before this thread waits for the
  // script to end.
  Export<ZraAbortCurrentSession>(zra::kAbortCurrentSessionExport)();
  Export<ZraWaitForScript>(zra::kWaitForScriptExport)();
  EXPECT_EQ(notifier.calls, (std::vector<std::string>{"ticket ABCD-1234", "5 a b", "connected", "time 16", "30 3 4",
                                                      "viewer 42", "ended 1"}));
  const std::string journal = Journal();
  EXPECT_NE(journal.find("ZRAWksNotifier #1(ABCD-1234)\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRAWksNotifier #29(42) -> 0\n"), std::string::npos) << journal;
  Export<ZraSetScript>(zra::kSetScriptExport)("");
}

TEST_F(ZraModuleTest, ARemoteControlSessionAsksOnTheStartersThreadAndReportsOnItsOwn) {
  ASSERT_NE(module_, nullptr);
  Export<ZraClearJournal>(zra::kClearJournalExport)();
  // Set before the session starts, so the two computers the script adds come after it and the
  // question offers three.
  Export<ZraSetSites>(zra::kSetSitesExport)("Old|TYPE_WIN_PC|o|1|1|12");
  // Puts the calling thread's numbers before those of the library's thread, so the expected calls
  // show the change of thread. "site broken" has one part where six are needed and 99 is no known
  // number; both must end up in the journal as unknown lines without stopping the script.
  Export<ZraSetZrcScript>(zra::kSetZrcScriptExport)(
      "site Office PC|TYPE_WIN_PC|id-1|1|1|12;site Laptop|TYPE_WIN_PC|id-2|0|1|12;site broken;"
      "1;2;7;5 OFFICE;3 1 500 3;6 9;8;9;14;99");
  RecordingRemoteControl notifier;
  EXPECT_EQ(Export<ZraStartZrcSession>(zra::kStartZrcSessionExport)(static_cast<ZRCWksNotifier*>(&notifier), 1, 1), 0);
  // No wait is needed before this check, unlike in the test above: the whole script runs within
  // the start call.
  EXPECT_EQ(notifier.calls,
            (std::vector<std::string>{"login (starter)", "site (starter)", "password (starter)",
                                      "progress OFFICE (starter)", "error 1 500 3 (starter)", "viewer 9 (library)",
                                      "connected (library)", "denied (library)", "uid (library)"}));
  EXPECT_EQ(notifier.siteNames, (std::vector<std::u16string>{u"Old", u"Office PC", u"Laptop"}));
  const ZrcSitesList* sites = Export<ZraUpdateWksItemsTableForCurrentSession>(zra::kUpdateWksItemsTableExport)();
  ASSERT_EQ(sites->count, 3u);
  // Index 2 is Laptop, the only one of the three whose fourth part, the online value, is 0.
  EXPECT_EQ(sites->records[2].online, 0u);

  const std::string journal = Journal();
  EXPECT_NE(journal.find("ZRCWksNotifier #1 -> 1 (\"ann@example.com\", ***)\n"), std::string::npos) << journal;
  // The index counts from 0, so the recorded site 1 is Office PC, not Old.
  EXPECT_NE(journal.find("ZRCWksNotifier #2 -> 1 (site 1)\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRCWksNotifier #7 -> 0 (***)\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRCWksNotifier #6(9) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRCWksNotifier #14 -> 0 (\"ACC-1\")\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRCWksNotifier: unknown line \"site broken\"\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRCWksNotifier: unknown line \"99\"\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRADllUpdateWksItemsTableForCurrentSession() -> 3 sites\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("hunter2"), std::string::npos) << "passwords are never recorded";

  Export<ZraSetResult>(zra::kSetResultExport)(zra::kStartZrcSessionExport, 4);
  // The calls of the first session are dropped, so the emptiness check below speaks only of the
  // refused one.
  notifier.calls.clear();
  EXPECT_EQ(Export<ZraStartZrcSession>(zra::kStartZrcSessionExport)(static_cast<ZRCWksNotifier*>(&notifier), 1, 1), 4);
  EXPECT_TRUE(notifier.calls.empty()) << "a refused session asks nothing";
  Export<ZraSetResult>(zra::kSetResultExport)(zra::kStartZrcSessionExport, 0);
  Export<ZraSetZrcScript>(zra::kSetZrcScriptExport)("");
  Export<ZraSetSites>(zra::kSetSitesExport)("");
}

TEST_F(ZraModuleTest, TheViewerStartHandsTheViewerWindowToTheSkin) {
  ASSERT_NE(module_, nullptr);
  RecordingSkin skin;
  // The parameter takes any pointer, as the int passed in another test shows, so the cast makes
  // sure that the address handed over is that of the interface.
  Export<ZraInit>(zra::kInitExport)(1, static_cast<ZRASubClassCallbacks*>(&skin), "");
  Export<ZraStartVncClientProc>(zra::kStartVncClientProcExport)(1);
  EXPECT_TRUE(skin.viewers.empty()) << "no viewer window yet";
  // The test only compares this handle, so it need not belong to a real window.
  const auto viewer = reinterpret_cast<HWND>(0x1234);
  Export<ZraSetViewerWindow>(zra::kSetViewerWindowExport)(viewer);
  Export<ZraStartVncClientProc>(zra::kStartVncClientProcExport)(2);
  // Exactly one entry: the second start reported the window, and the first, made before there was
  // one, added nothing.
  EXPECT_EQ(skin.viewers, std::vector<HWND>{viewer});
  Export<ZraSetViewerWindow>(zra::kSetViewerWindowExport)(nullptr);
}

}  // namespace
