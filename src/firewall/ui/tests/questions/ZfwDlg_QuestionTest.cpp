// The firewall's question on its own page: what it shows of the question record, the program's file and the
// process, and how each way of leaving it answers the record.

#include "firewall/ui/questions/ZfwDlg_Question.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include <arpa/inet.h>

#include <gtest/gtest.h>
#include <netdb.h>

#include "ConnectionsEngine.h"
#include "PackedModules.h"
#include "app/base/testing/ContextApp.h"
#include "crt/Utf.h"
#include "engine/interfaces/ZfwQuestion.h"
#include "firewall/ui/questions/QuestionTexts.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "machine/WindowsPath.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kChatProcess = 4321;

// Direction 2 selects one text, while 1 and 0 share the other. Only kinds 1 and 5 have two
// different texts; kinds 2, 3 and 4 ignore the direction, and the unlisted kinds 0 and 9 fall back
// to the texts of kind 1, 497 and 501.
TEST(QuestionTextsTest, TheQuestionTextFollowsTheKindAndTheDirection) {
  const struct {
    int32_t kind;
    UINT oneDirection;
    UINT otherDirection;
  } rows[] = {{1, 497, 501}, {2, 498, 498}, {3, 499, 499}, {4, 492, 492}, {5, 500, 502}, {0, 497, 501}, {9, 497, 501}};
  for (const auto& row : rows) {
    EXPECT_EQ(QuestionTextId(row.kind, 2), row.oneDirection) << row.kind;
    EXPECT_EQ(QuestionTextId(row.kind, 1), row.otherDirection) << row.kind;
    EXPECT_EQ(QuestionTextId(row.kind, 0), row.otherDirection) << row.kind;
  }
  EXPECT_EQ(DirectionTextId(2), 511u);
  EXPECT_EQ(DirectionTextId(1), 512u);
  EXPECT_EQ(DirectionTextId(7), 512u);
}

TEST(QuestionTextsTest, TheProgramIsThePathsLastNameAndTheSystemIsKnownByIdOrName) {
  EXPECT_EQ(ProgramNameOfPath(u"C:\\Apps\\chat.exe"), u"chat.exe");
  EXPECT_EQ(ProgramNameOfPath(u"chat.exe"), u"chat.exe");
  // A backslash at the very start does not count as a separator, so the whole text comes back,
  // whereas a path that ends in one gives an empty name.
  EXPECT_EQ(ProgramNameOfPath(u"\\chat.exe"), u"\\chat.exe");
  EXPECT_EQ(ProgramNameOfPath(u"C:\\Apps\\"), u"");
  const struct {
    DWORD id;
    const char16_t* path;
    // Ids 1, 4 and 11 count as the system whatever the path says, while their neighbours 0 and 12
    // do not. Outside that range the path decides, and it must match as a whole: u"SYSTEM" does,
    // u"System32" does not.
    bool system;
  } rows[] = {{0, u"C:\\a.exe", false},  {1, u"C:\\a.exe", true}, {4, u"", true},           {11, u"x", true},
              {12, u"C:\\a.exe", false}, {900, u"SYSTEM", true},  {900, u"System32", false}};
  for (const auto& row : rows) {
    EXPECT_EQ(IsSystemProcess(row.id, row.path), row.system) << row.id;
  }
}

// Drives the dialog over a simulated engine and one question record. A test seeds the process and
// fills question_, opens the page, and then either reads the elements or leaves by a command and
// reads the answer from question_.
class ZfwDlg_QuestionTest : public ::testing::Test {
 protected:
  ZfwDlg_QuestionTest() {
    suite::util::ResetUtil();
    firewalltest::LoadPackedModules();
    fs::path programs;
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\Programs", programs), 0u);
    fs::create_directories(programs);
    // A real program file with version texts, which the tests of the description, the company and
    // the signature look up. Without overwrite_existing the copy would throw if the file were
    // already there.
    fs::copy_file(ZM_VERSIONED_PROGRAM, programs / "Scanner.exe", fs::copy_options::overwrite_existing);
    app_.firewall = &engine_.Firewall();
    question_.processId = kChatProcess;
    question_.level = 1;
  }
  ~ZfwDlg_QuestionTest() override {
    if (dialog_ && dialog_->GetSafeHwnd() != nullptr) {
      dialog_->DestroyWindow();
    }
    // The dialog is deleted while the resource modules are still loaded and before the utility
    // state is reset for the next test.
    dialog_.reset();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
    suite::util::ResetUtil();
  }

  // Tells the engine of a connection owned by the process, which is where the page gets the
  // program's path. The path is pasted into JSON unescaped, so callers double its backslashes:
  // four in the C++ literal are two in the JSON and one in the path. The ASSERT leaves only this
  // helper, not the calling test.
  void SeedProcess(uint32_t processId, const std::string& path) const {
    const std::string description = R"({"key": 1, "pid": )" + std::to_string(processId) + R"(, "path": ")" + path +
                                    R"(", "local": "192.168.1.10:50000", "remote": "8.8.8.8:53"})";
    ASSERT_EQ(engine_.Change("AddConnection", description), 0u);
  }
  // The dialog receives a pointer to question_, so its answer can be read there afterwards. The
  // application record is optional, and null stands for a program without one.
  ZfwDlg_Question& Open(const ZfwAppInfo* application = nullptr) {
    dialog_ = std::make_unique<ZfwDlg_Question>(app_, &question_, application);
    EXPECT_TRUE(dialog_->CreatePage(kFirewallQuestionPage, kTopmostDialogFlags));
    win32::testing::DispatchPending();
    return *dialog_;
  }
  std::u16string Text(const char16_t* id) const {
    const htmlayout::dom::element element = dialog_->GetElementW(id);
    return element.is_valid() ? std::u16string(element.text()) : u"(none)";
  }
  std::u16string Attribute(const char16_t* id, const char* name) const {
    const char16_t* value = dialog_->GetElementW(id).get_attribute(name);
    return value == nullptr ? u"(none)" : value;
  }
  void Command(const char16_t* verb) const {
    ZmHtm_Command command(verb);
    dialog_->HandleHtmlCommand(command);
  }
  // The lookup's answer is a message to the dialog's window; waiting for it takes no time of the clock.
  void WaitForSignature() const {
    MSG message;
    // The attribute is tested before GetMessageW, which blocks on an empty queue: if the answer
    // has already been dispatched, or no lookup was started, there may be no further message to
    // wake it. A quit message or an error also ends the loop.
    while (Attribute(u"signed", "waiting") != u"(none)" && GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
    }
  }
  void SetRemember(bool on) const {
    htmlayout::dom::element box = dialog_->GetElementW(u"remember");
    const UINT checked = STATE_CHECKED;
    box.set_state(on ? checked : 0u, on ? 0u : checked);
  }
  static void SetEndpoint(ZfwEndpoint& endpoint, uint16_t port) {
    endpoint.family = 2;
    // The record keeps the port in network byte order, so 53 is stored as the bytes 0x00 0x35 on
    // any host.
    endpoint.port = htons(port);
    const uint8_t address[] = {127, 0, 0, 1};
    std::copy(std::begin(address), std::end(address), endpoint.ipv4);
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  // Declared before dialog_, and so destroyed after it, because a dialog that goes away unanswered
  // still writes its denial into this record.
  ZfwQuestion question_{};
  std::unique_ptr<ZfwDlg_Question> dialog_;
};

// The slider's level is stored whenever the box is ticked, even on the ways out that report
// remember as 0: closing at level 4 gives answer 1, remember 0 and level 4. With the box clear,
// the level 1 set before opening survives a slider at 3. A slider without the attribute gives
// level 0.
TEST_F(ZfwDlg_QuestionTest, EachWayOfLeavingAnswersTheRecord) {
  SeedProcess(kChatProcess, "C:\\\\Apps\\\\chat.exe");
  const struct {
    const char* what;
    const char16_t* verb;
    bool remember;
    const char16_t* sliderLevel;
    int32_t answer;
    int32_t rememberOut;
    int32_t levelOut;
  } rows[] = {
      {"allow and remember at level 3", u"allow", true, u"3", 2, 1, 3},
      {"deny unticked keeps the level", u"deny", false, u"3", 1, 0, 1},
      {"allow unticked keeps the level", u"allow", false, u"4", 2, 0, 1},
      {"closing denies this time", u"close", true, u"4", 1, 0, 4},
      {"cancel without a level", u"cancel", true, nullptr, 1, 0, 0},
  };
  for (const auto& row : rows) {
    question_.answer = 0;
    // 7 is a value no way of leaving produces, so a 0 read back later proves that the dialog wrote
    // the field. The answer's 0 serves the same purpose, since the rows expect 1 or 2.
    question_.remember = 7;
    question_.level = 1;
    ZfwDlg_Question& dialog = Open();
    SetRemember(row.remember);
    htmlayout::dom::element slider = dialog.GetElementW(u"slider");
    if (row.sliderLevel != nullptr) {
      slider.set_attribute("level", row.sliderLevel);
    } else {
      slider.remove_attribute("level");
    }
    Command(row.verb);
    EXPECT_EQ(question_.answer, row.answer) << row.what;
    EXPECT_EQ(question_.remember, row.rememberOut) << row.what;
    EXPECT_EQ(question_.level, row.levelOut) << row.what;
    dialog.DestroyWindow();
  }
}

TEST_F(ZfwDlg_QuestionTest, AQuestionStillOpenWhenItGoesIsDeniedThisTimeOnly) {
  question_.answer = 0;
  question_.remember = 7;
  question_.level = 2;
  Open();
  EXPECT_EQ(question_.answer, 0) << "unanswered while it is open";
  dialog_->DestroyWindow();
  // The record is read only after both the window and the object are gone, so the test does not
  // fix which of the two steps writes the denial.
  dialog_.reset();
  EXPECT_EQ(question_.answer, 1);
  EXPECT_EQ(question_.remember, 0);
  EXPECT_EQ(question_.level, 2);
}

TEST_F(ZfwDlg_QuestionTest, ItNeverOpensAtARememberedSizeAndStaysOnTop) {
  Open();
  // Both flags are masked together, so the test fails if either the saved width or the saved
  // height would be applied.
  EXPECT_EQ(dialog_->placementFlags & (kPlaceSavedWidth | kPlaceSavedHeight), 0u);
  EXPECT_NE(dialog_->GetExStyle() & WS_EX_TOPMOST, 0u);
}

TEST_F(ZfwDlg_QuestionTest, ThePageShowsTheProgramTheConnectionAndTheSlidersLevel) {
  SeedProcess(kChatProcess, "C:\\\\Apps\\\\chat.exe");
  question_.kind = 5;
  question_.direction = 2;
  question_.protocol = 17;
  question_.level = 3;
  // These ports are the reverse of the seeded connection, whose local port is 50000 and remote
  // port 53. The page passes only if it takes them from the question record.
  SetEndpoint(question_.local, 53);
  SetEndpoint(question_.remote, 50000);
  Open();
  EXPECT_EQ(Text(u"program"), u"chat.exe");
  EXPECT_EQ(Text(u"path"), u"C:\\Apps\\chat.exe");
  // Position 0 means that the question begins with the program's name; the rest of the text
  // depends on the language module.
  EXPECT_EQ(Text(u"question").find(u"chat.exe"), 0u);
  EXPECT_EQ(Text(u"direction"), htmlui::LanguageString(511));
  EXPECT_EQ(Text(u"protocol"), u"UDP");
  EXPECT_EQ(Text(u"remote_port"), u"50000");
  // The page shows a service name where the machine knows one for the port and protocol, so the
  // expected text is looked up at run time, with the bare number as the fallback.
  const servent* service = getservbyport(htons(53), "udp");
  EXPECT_EQ(Text(u"local_port"), service != nullptr ? crt::Utf8ToUtf16(service->s_name) : u"53");
  EXPECT_FALSE(Text(u"local_address").empty());
  EXPECT_EQ(Attribute(u"slider", "level"), u"3");
  // The result arrives as a message after the page has opened, so the signed attribute is not
  // final before this wait. No file was created at the seeded path, which makes the answer no.
  WaitForSignature();
  EXPECT_EQ(Attribute(u"file_details", "signed"), u"no") << "a file the system cannot read carries no signature";
}

TEST_F(ZfwDlg_QuestionTest, AProgramNamedLikeMarkupShowsAsText) {
  // Only the backslash separates names, so the slash inside the closing tag stays part of the
  // program's name.
  SeedProcess(kChatProcess, "C:\\\\Apps\\\\<b>x</b>");
  Open();
  EXPECT_EQ(Text(u"program"), u"<b>x</b>");
  EXPECT_EQ(Text(u"question").find(u"<b>x</b>"), 0u);
  // Had the name been parsed as markup, the text would read just x and a b element would exist
  // below the question.
  EXPECT_FALSE(dialog_->GetElementW(u"question").find_first(u"b").is_valid());
}

TEST_F(ZfwDlg_QuestionTest, TheSystemProcessShowsTheSystemsTextsAndIsNotLookedUp) {
  // No connection is seeded for this id, so there is no path and the page falls back to
  // u"Unknown:4". The id alone marks it as the system.
  question_.processId = 4;
  Open();
  EXPECT_EQ(Text(u"path"), u"Unknown:4");
  EXPECT_EQ(Text(u"signed"), htmlui::LanguageString(437));
  EXPECT_EQ(Text(u"company"), htmlui::LanguageString(438));
  EXPECT_EQ(Text(u"desc"), htmlui::LanguageString(439));
  EXPECT_EQ(Attribute(u"file_details", "signed"), u"yes");
  EXPECT_EQ(Attribute(u"signed", "waiting"), u"(none)");
  EXPECT_EQ(Attribute(u"signed", "IDS"), u"(none)");
  // Together with the missing waiting attribute this shows that no lookup was started, so there is
  // nothing to wait for in this test.
  EXPECT_EQ(dialog_->signatureRequest, nullptr);
}

TEST_F(ZfwDlg_QuestionTest, TheApplicationRecordWinsOverTheFilesVersionTexts) {
  SeedProcess(kChatProcess, "C:\\\\Programs\\\\Scanner.exe");
  Open();
  EXPECT_EQ(Text(u"desc"), u"Scanner of the tests") << "the file's own";
  dialog_->DestroyWindow();
  // make_unique zeroes the record, which supplies the terminators that copy does not write.
  auto application = std::make_unique<ZfwAppInfo>();
  std::u16string(u"Chat Makers").copy(application->companyName, 11);
  std::u16string(u"Chat for friends").copy(application->description, 16);
  Open(application.get());
  EXPECT_EQ(Text(u"company"), u"Chat Makers");
  EXPECT_EQ(Text(u"desc"), u"Chat for friends");
}

TEST_F(ZfwDlg_QuestionTest, ASignedFileShowsItsSignatureAndItsSignerAsTheCompany) {
  SeedProcess(kChatProcess, "C:\\\\Programs\\\\Scanner.exe");
  // The file is signed before the page opens, because opening is what starts the lookup. The
  // signer's name must then replace any company name the file's own version texts supply.
  ASSERT_TRUE(suite::util::SignFile(u"C:\\Programs\\Scanner.exe", u"Test Maker Ltd.", u"Valid signature"));
  ZfwDlg_Question& dialog = Open();
  WaitForSignature();
  EXPECT_EQ(dialog.signatureRequest, nullptr);
  EXPECT_EQ(Text(u"signed"), u"Valid signature");
  EXPECT_EQ(Text(u"company"), u"Test Maker Ltd.");
  EXPECT_EQ(Attribute(u"file_details", "signed"), u"yes");
  EXPECT_EQ(Attribute(u"signed", "waiting"), u"(none)");
}

}  // namespace
