// Remote control's questions and reports as the library makes them: the login, password and sites answers, the
// error message, the connection-status window, the start dialog's ends and the account's identifier.

#include <array>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteControlTestSupport.h"
#include "tools/remoteassistance/RemoteAssistanceTexts.h"
#include "tools/remoteassistance/ZmDlg_ZrcConnectionStatus.h"

namespace remoteassistancetest {
namespace {

using htmlayout::dom::element;

// Finds the open dialog by a field it contains and gives null when there is none. Type and Press
// use the result unchecked, so they belong in steps that run while the dialog is up.
ZmHtm_Dialog* Question(const char16_t* field) { return OpenDialogWith<ZmHtm_Dialog>(field); }

void Type(const char16_t* field, const std::u16string& text) {
  Question(field)->GetElementW(field).set_value(json::value(text));
}

void Press(const char16_t* field, const char16_t* button) {
  Question(field)->GetElementW(button).send_event(BUTTON_CLICK);
}

// Reads up to the first terminator. The buffers of the tests are one unit longer than the size
// they announce, and that last zero ends the text even if the announced part were filled
// completely.
std::u16string Text(const std::vector<char16_t>& buffer) { return buffer.data(); }

class ZmBehav_RemoteControlTest : public RemoteControlTest {};

TEST_F(ZmBehav_RemoteControlTest, TheLoginIsCopiedOnlyWhenBothTextsFitTheirBuffers) {
  struct Case {
    const char* what;
    uint32_t emailSize;
    uint32_t passwordSize;
    const char16_t* button;
    bool answer;
    std::u16string email;
    std::u16string password;
  };
  const std::vector<Case> cases = {
      {"both fit", 20, 10, u"ok", true, u"ann@example.com", u"secret"},
      {"the password is one too long", 20, 6, u"ok", false, u"ann@example.com", u"before"},
      {"the e-mail is one too long", 15, 10, u"ok", false, u"before", u"before"},
      {"cancelled", 20, 10, u"cancel", false, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char16_t> email(c.emailSize + 1, u'\0');
    std::vector<char16_t> password(c.passwordSize + 1, u'\0');
    // The earlier content tells an untouched buffer, which still reads "before", from one that was
    // emptied.
    std::u16string(u"before").copy(email.data(), 6);
    std::u16string(u"before").copy(password.data(), 6);
    WaitForDialogWith<ZmHtm_Dialog>(u"pwd_1");
    // The steps are queued before the question because AskLogin returns only after the dialog has
    // ended; they act while it is running.
    steps_.Post([&] {
      Type(u"email", u"ann@example.com");
      Type(u"pwd_1", u"secret");
      Press(u"pwd_1", c.button);
    });
    EXPECT_EQ(assistance_->AskLogin(email.data(), c.emailSize, password.data(), c.passwordSize), c.answer);
    EXPECT_EQ(Text(email), c.email);
    EXPECT_EQ(Text(password), c.password);
  }
}

TEST_F(ZmBehav_RemoteControlTest, AQuestionWithoutRoomAsksNothing) {
  std::array<char16_t, 8> email{u'x'};
  std::array<char16_t, 8> password{u'y'};
  // Either size being zero is enough to refuse, and the refusal comes before the buffers are
  // touched or a dialog is opened.
  EXPECT_FALSE(assistance_->AskLogin(email.data(), 0, password.data(), 8));
  EXPECT_FALSE(assistance_->AskLogin(email.data(), 8, password.data(), 0));
  EXPECT_FALSE(assistance_->AskPassword(password.data(), 0));
  EXPECT_EQ(email[0], u'x');
  EXPECT_EQ(password[0], u'y');
  EXPECT_EQ(Question(u"pwd_1"), nullptr);
}

TEST_F(ZmBehav_RemoteControlTest, TheRemotePasswordIsCopiedOnlyWhenItFits) {
  struct Case {
    const char* what;
    uint32_t size;
    const char16_t* button;
    bool answer;
    std::u16string password;
  };
  // "secret" fits into 7 units with its terminator but not into 6. Unlike the login's password,
  // which keeps its old content, a password that is too long empties the buffer here.
  const std::vector<Case> cases = {
      {"fits", 7, u"ok", true, u"secret"},
      {"one too long", 6, u"ok", false, u""},
      {"cancelled", 7, u"cancel", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char16_t> password(c.size + 1, u'\0');
    std::u16string(u"before").copy(password.data(), 6);
    WaitForDialogWith<ZmHtm_Dialog>(u"pwd");
    steps_.Post([&] {
      Type(u"pwd", u"secret");
      Press(u"pwd", c.button);
    });
    EXPECT_EQ(assistance_->AskPassword(password.data(), c.size), c.answer);
    EXPECT_EQ(Text(password), c.password);
  }
}

TEST_F(ZmBehav_RemoteControlTest, AnErrorEndsTheStartDialogAndNamesTheServicePartAndTheError) {
  // The doubled percent sign is an escape for the formatter and leaves "50%" in the style. The
  // address and the caption fill the two %s.
  const std::u16string link =
      crt::FormatW(u"\n<div .hyper style=\"margin-left:50%%;\" zm_command=\"app:open_url\" url=\"%s\" >%s</div>",
                   kLostPasswordAddress, htmlui::LanguageString(574).c_str());
  struct Case {
    int32_t facility;
    int32_t code;
    int32_t extra;
    std::u16string text;
  };
  // Facility and code are looked up separately: 7 and 0 have no text of their own, yet their
  // errors are still named. The extra number is put into the text of error 500 only, and the link
  // follows only the case of facility 1 with code 1.
  const std::vector<Case> cases = {
      {7, 12, 0, u"Unknown Err Facility\n" + htmlui::LanguageString(61244)},
      {2, 500, 3, htmlui::LanguageString(61260) + u"\n" + crt::FormatW(htmlui::LanguageString(61242).c_str(), 3)},
      {1, 1, 0, htmlui::LanguageString(61239) + u"\n" + htmlui::LanguageString(61240) + link},
      {3, 6, 0, htmlui::LanguageString(61284) + u"\n" + htmlui::LanguageString(61389)},
      {5, 999, 0, htmlui::LanguageString(61283) + u"\n" + htmlui::LanguageString(61281)},
      {0, 501, 0, u"Unknown Err Facility\n" + htmlui::LanguageString(61243)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facility << " " << c.code);
    host_.boxes.clear();
    assistance_->ReportError(c.facility, c.code, c.extra);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, c.text);
    EXPECT_EQ(host_.boxes[0].type, 0u);
    EXPECT_EQ(host_.boxes[0].parent, nullptr);
  }
  // Six errors were reported, but the dialog is ended by the first and not again by the others.
  EXPECT_EQ(host_.controlDialogWorkstations.size(), 1u) << "the start dialog is ended";
  // Without a placeholder in the language text, the comparison for error 500 would hold even if
  // the extra number were lost.
  EXPECT_NE(htmlui::LanguageString(61242).find(u"%d"), std::u16string::npos);
}

TEST_F(ZmBehav_RemoteControlTest, EachProgressMessageReplacesTheWindowAndItsCancelAbortsTheSession) {
  // A null name is accepted and opens no window.
  assistance_->ReportProgress(nullptr);
  EXPECT_EQ(OpenDialogWith<ZmDlg_ZrcConnectionStatus>(u"status"), nullptr);

  assistance_->ReportProgress(u"OFFICE-1");
  win32::testing::DispatchPending();
  // The handle is kept because the next message destroys this window, and only the handle can then
  // be asked whether it still exists.
  const HWND first = assistance_->GetConnectionStatusDialog().GetSafeHwnd();
  ASSERT_NE(first, nullptr);
  // The angle brackets check that the computer's name arrives as text and is not parsed as markup.
  assistance_->ReportProgress(u"OFFICE-<2>");
  win32::testing::DispatchPending();
  ZmDlg_ZrcConnectionStatus* shown = OpenDialogWith<ZmDlg_ZrcConnectionStatus>(u"status");
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(IsWindow(first)) << "one window at a time";
  EXPECT_EQ(shown->GetElementW(u"status").text(), crt::FormatW(htmlui::LanguageString(61245).c_str(), u"OFFICE-<2>"));
  EXPECT_EQ(shown->WindowFlags(), kDialogFrameless | kDialogRegionToo);

  const HWND second = shown->GetSafeHwnd();
  shown->GetElementW(u"cancel").send_event(BUTTON_CLICK);
  win32::testing::DispatchPending();
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 1);
  EXPECT_FALSE(IsWindow(second));
}

TEST_F(ZmBehav_RemoteControlTest, TheConnectionsEndsComeFromTheLibrarysThreadAndShowOnTheUiThread) {
  // The name is set beforehand because the three reports carry none; the dialogs shown later take
  // it from here.
  assistance_->SetControlDialogText(u"OFFICE-1");
  std::thread library([this] {
    assistance_->OnControlConnected();
    assistance_->OnControlDenied();
    assistance_->OnControlTimedOut();
  });
  // Joining first makes sure all three reports were made, so the empty lists below show that they
  // were only queued and not that they were late.
  library.join();
  EXPECT_TRUE(host_.controlDialogs.empty()) << "nothing touches a window on the library's thread";
  EXPECT_TRUE(host_.controlDialogWorkstations.empty());
  ASSERT_EQ(host_.tasks.size(), 3u);
  host_.RunTasks();
  // The connection ends the start dialog once; the denial and the timeout that follow find it
  // ended and add no second entry.
  EXPECT_EQ(host_.controlDialogWorkstations, std::vector<std::u16string>{u"OFFICE-1"}) << "the start dialog ended";
  using Shown = RecordingRemoteAssistanceHost::ControlDialog;
  EXPECT_EQ(host_.controlDialogs, (std::vector<Shown>{{ControlDialogState::kDenied, u"OFFICE-1"},
                                                      {ControlDialogState::kTimedOut, u"OFFICE-1"}}));
}

TEST_F(ZmBehav_RemoteControlTest, TheAccountsIdentifierFillsTheBufferAndNoRoomReadsNothing) {
  SetAccount(u"ACC-42");
  std::array<char16_t, 16> uid{u'x'};
  // A size of zero is refused before anything is written, so the first unit keeps its old value.
  EXPECT_EQ(assistance_->GetAccountUid(uid.data(), 0), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(uid[0], u'x');
  EXPECT_EQ(assistance_->GetAccountUid(uid.data(), static_cast<uint32_t>(uid.size())), 0u);
  EXPECT_EQ(std::u16string(uid.data()), u"ACC-42");
  // "ACC-42" needs 7 units with its terminator. With room for 4 the call fails and empties the
  // buffer, so no part of the identifier and nothing from the successful call before remains.
  EXPECT_NE(assistance_->GetAccountUid(uid.data(), 4), 0u) << "too small";
  EXPECT_EQ(uid[0], u'\0');
}

TEST_F(ZmBehav_RemoteControlTest, TheViewerStartsAsForRemoteAssistance) {
  host_.tray = Steps::MakeWindow();
  EXPECT_EQ(assistance_->StartViewer(77), 0);
  EXPECT_EQ(assistance_->ViewerStartValue(), 77u);
  MSG message{};
  // PeekMessageW takes only posted messages from the queue, so finding it here shows that the
  // start is posted to the tray and not carried out within the call.
  ASSERT_TRUE(PeekMessageW(&message, host_.tray, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, kRaStartViewerMessage);
  DestroyWindow(host_.tray);
}

}  // namespace
}  // namespace remoteassistancetest
