/*
 * Drives the consent dialog through its page's elements and commands and reads the outcome from
 * the ZmConsentRequest it was built on. Show and Press create a page and send it a verb without a
 * modal loop. The count-down test runs the real loop on a manual clock, and the callback test lets
 * the fixture's app_ answer. The last test covers the separate question asked in a remote session.
 */
#include "settings/ZmDlg_Consent.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GateTestSupport.h"
#include "settings/ConfirmInRemoteSession.h"
#include "win32/OsFacts.h"

namespace {

using gatetest::GateTest;

constexpr char16_t kConsentPage[] = u"IDR_HTM_DIALOG_CONSENT";
constexpr char16_t kPasswordPage[] = u"IDR_HTM_DIALOG_AUTH";

// Nobody answers: each second of the count-down passes on the test's clock once the label shows it.
class UnansweredConsent : public ZmDlg_Consent {
 public:
  UnansweredConsent(ZmConsentRequest& request, crt::ManualClock& clock) : ZmDlg_Consent(request), clock_(clock) {}

  // The base class runs first because it puts the label on the button that NextSecond then
  // records.
  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmDlg_Consent::OnDocumentComplete(uid);
    NextSecond();
    return answer;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT answer = ZmDlg_Consent::WindowProc(message, wParam, lParam);
    // Once a verb is set the dialog is answered, so the tick that reaches zero records no label.
    // That gives 60 labels: one when the page is complete and one for each of the 59 ticks that
    // follow.
    if (message == WM_TIMER && LastVerb().empty()) {
      NextSecond();
    }
    return answer;
  }

  std::vector<std::u16string> labels;

 private:
  // Moves the clock by 1000 ms, one step of the count-down, so the next timer message finds a
  // second gone.
  void NextSecond() {
    labels.push_back(GetElementW(u"no").text());
    clock_.Advance(1000);
  }

  crt::ManualClock& clock_;
};

class ZmDlg_ConsentTest : public GateTest {
 protected:
  // The dialog writes its answer into the request, so the request must outlive it; the tests
  // declare the request first.
  static std::unique_ptr<ZmDlg_Consent> Show(ZmConsentRequest& request, const char16_t* page) {
    auto dialog = std::make_unique<ZmDlg_Consent>(request);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(dialog->CreatePage(page, 0x81));
    return dialog;
  }
  // Gives the verb straight to the command handler, so no click and no message loop are needed.
  static void Press(ZmDlg_Consent& dialog, const char16_t* verb) {
    ZmHtm_Command press(verb, nullptr, &dialog);
    dialog.HandleHtmlCommand(press);
  }
};

TEST_F(ZmDlg_ConsentTest, TheKindChoosesTitleAndMessageAndTheLastTwoTakeTheArgument) {
  struct Case {
    int32_t kind;
    std::u16string title;
    std::u16string message;
  };
  const Case cases[] = {
      {0, u"Change of protection", u"An application asks to change the protection of this computer. Do you allow it?"},
      {1, u"Protection switched off", u"An application asks to switch a part of the protection off. Do you allow it?"},
      {2, u"Change of settings", u"An application asks to change the program's settings. Do you allow it?"},
      {3, u"Confirmation", u"Do you confirm this action?"},
      {4, u"Password required", u"Firewall is protected by a password. Enter the password to go on."},
      {5, u"Switch the shield off", u"Do you really want to switch Firewall off?"},
      {6, u"", u""},
      {-1, u"", u""},
  };
  // Kinds 6 and -1 lie just outside the range 0 to 5 and must leave both texts empty. "Firewall"
  // is passed with each kind, but only the messages of 4 and 5 contain it.
  for (const Case& c : cases) {
    ZmConsentRequest request;
    request.kind = c.kind;
    request.argument = u"Firewall";
    auto dialog = Show(request, kConsentPage);
    EXPECT_EQ(dialog->GetElementW(u"title").text(), c.title) << c.kind;
    EXPECT_EQ(dialog->GetElementW(u"message").text(), c.message) << c.kind;
  }
}

TEST_F(ZmDlg_ConsentTest, TheNoButtonCountsDownFromSixtyAndAnswersNoAtZero) {
  // With no verb to answer the prompt, only the count-down can end the dialog.
  app_->promptVerb.clear();
  ZmConsentRequest request;
  // Starts as yes so that the reset by the constructor can be seen.
  request.result = kConsentYes;
  UnansweredConsent dialog(request, clock_);
  EXPECT_EQ(request.result, kConsentNo) << "cleared when the dialog is made";
  // Set to yes again, so the no expected after the loop must come from the count-down and not from
  // the constructor.
  request.result = kConsentYes;
  EXPECT_EQ(dialog.DoModalPage(kConsentPage), IDNO);
  EXPECT_EQ(request.result, kConsentNo);
  // Fatal, since front(), back() and [1] below need a filled vector.
  ASSERT_EQ(dialog.labels.size(), 60u);
  EXPECT_EQ(dialog.labels.front(), u"No (60)");
  EXPECT_EQ(dialog.labels[1], u"No (59)");
  EXPECT_EQ(dialog.labels.back(), u"No (1)");
}

TEST_F(ZmDlg_ConsentTest, YesHandsThePasswordToTheEngineWhichMayRefuseIt) {
  SetPassword(u"secret");
  struct Case {
    const char16_t* page;
    std::u16string typed;
    bool checkedByTheApplication;
    int32_t result;
  };
  const Case cases[] = {
      {kPasswordPage, u"secret", true, kConsentYes},
      {kPasswordPage, u"Secret", true, kConsentWrongPassword},
      {kPasswordPage, u"", true, kConsentWrongPassword},
      {kPasswordPage, u"secret", false, kConsentWrongPassword},
      {kConsentPage, u"", true, kConsentYes},
      {kConsentPage, u"", false, kConsentYes},
  };
  // The password is compared with case, and the right one still fails when the request has no
  // application to check it. The two rows with the consent page use the same kind and get yes
  // either way: the page decides, not the kind.
  for (const Case& c : cases) {
    ZmConsentRequest request;
    request.kind = kConsentSettingsPassword;
    request.application = c.checkedByTheApplication ? app_.get() : nullptr;
    auto dialog = Show(request, c.page);
    // The field is looked up first, since a page may have none.
    if (htmlayout::dom::element field = dialog->GetElementW(u"pwd"); field.is_valid()) {
      field.set_value(json::value(std::u16string_view(c.typed)));
    }
    Press(*dialog, u"yes");
    EXPECT_EQ(request.result, c.result) << crt::Utf16ToUtf8(c.typed) << " checked: " << c.checkedByTheApplication;
    // The verb tells which button was pressed, even when the password was refused; only the result
    // tells the outcome.
    EXPECT_EQ(dialog->LastVerb(), u"yes");
  }
}

TEST_F(ZmDlg_ConsentTest, NoAnswersNo) {
  ZmConsentRequest request;
  auto dialog = Show(request, kPasswordPage);
  // Pressed first so that no has to replace an answer already given.
  Press(*dialog, u"yes");
  Press(*dialog, u"no");
  EXPECT_EQ(request.result, kConsentNo);
}

TEST_F(ZmDlg_ConsentTest, TheCallbackShowsTheRequestedPageOrTheConsentPageAndNeedsARequest) {
  // The return value tells whether the dialog could be shown, not what was answered: a null
  // request gives 87, while a wrong password further down still gives 0.
  EXPECT_EQ(ConsentDialogCallback(nullptr), 87u);

  ZmConsentRequest consent;
  consent.kind = 3;
  EXPECT_EQ(ConsentDialogCallback(&consent), 0u);
  EXPECT_EQ(consent.result, kConsentYes);

  SetPassword(u"secret");
  // What app_ types into the prompt; it differs from the stored "secret", so the result must be a
  // wrong password.
  app_->password = u"wrong";
  ZmConsentRequest password;
  password.kind = kConsentSettingsPassword;
  password.argument = u"Scans";
  password.resource = kPasswordPage;
  password.application = app_.get();
  EXPECT_EQ(ConsentDialogCallback(&password), 0u);
  EXPECT_EQ(password.result, kConsentWrongPassword);
  EXPECT_EQ(app_->prompts,
            (std::vector<std::u16string>{u"Do you confirm this action?",
                                         u"Scans is protected by a password. Enter the password to go on."}));
}

TEST_F(ZmDlg_ConsentTest, OnlyARemoteSessionIsAskedAndOnlyYesConfirms) {
  // Outside a remote session the answer is true at once and no box appears.
  EXPECT_TRUE(ConfirmInRemoteSession(nullptr));
  EXPECT_TRUE(app_->boxes.empty());

  win32::OsFacts remote;
  remote.remoteSession = true;
  // Needs a name: a temporary would end with this statement, before the calls below.
  win32::ScopedOsFacts scoped(remote);
  const std::u16string question =
      u"You are connected from a remote session. This change may end your connection to this computer. Continue?";
  app_->boxVerb = u"yes";
  EXPECT_TRUE(ConfirmInRemoteSession(nullptr));
  app_->boxVerb = u"no";
  EXPECT_FALSE(ConfirmInRemoteSession(nullptr));
  // Two entries show that both calls asked, whatever the answer was.
  EXPECT_EQ(app_->boxes, (std::vector<std::u16string>{question, question}));
}

}  // namespace
