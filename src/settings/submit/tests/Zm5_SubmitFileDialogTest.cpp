/*
 * Drives the file submit dialog as a user would and checks what reaches the simulated engine,
 * which boxes appear and what is left in the request. A test lists its steps, Run opens the dialog
 * modally, and the first step is posted once the page has loaded. Each step types into an element
 * or issues a verb. Afterwards the engine's journal, the application's recorded boxes and the
 * shared request hold the evidence.
 */
#include "settings/submit/Zm5_SubmitFileDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SubmitDialogTestSupport.h"
#include "app/base/testing/OfflineContext.h"
#include "crt/Utf.h"
#include "settings/submit/ShowSubmitFileDialog.h"

namespace {

using htmlayout::dom::element;
using submittest::SubmitTest;

class SubmitDialog : public Zm5_SubmitFileDialog {
 public:
  using Step = submittest::Steps<SubmitDialog>::Step;

  SubmitDialog(ZmAppContext& application, settings::SubmitRequest& request, std::vector<Step> steps)
      : Zm5_SubmitFileDialog(application, request), steps_(std::move(steps)) {}

  // The base class completes the page first, then the name is read before a step can overwrite it.
  // Start only posts a message, so no step runs inside this call.
  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = Zm5_SubmitFileDialog::OnDocumentComplete(uid);
    shownName = GetElementW(u"submit_filename").get_value().get_string();
    steps_.Start(GetHwnd());
    return answer;
  }
  // The steps' own message is consumed here with answer 0, and the others go on to the dialog's
  // normal handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    return steps_.Run(message, *this, GetHwnd()) ? 0 : Zm5_SubmitFileDialog::WindowProc(message, wParam, lParam);
  }

  void Type(const char16_t* id, const std::u16string& text) {
    GetElementW(id).set_value(json::value(std::u16string_view(text)));
  }
  // The verb goes straight to the command handler, so no mouse click or button lookup is involved.
  void Press(const char16_t* verb) {
    ZmHtm_Command press(verb, nullptr, this);
    HandleHtmlCommand(press);
  }

  std::u16string shownName;

 private:
  submittest::Steps<SubmitDialog> steps_;
};

SubmitDialog::Step Typing(const char16_t* id, std::u16string text) {
  return [id, text](SubmitDialog& dialog) { dialog.Type(id, text); };
}
SubmitDialog::Step Pressing(const char16_t* verb) {
  return [verb](SubmitDialog& dialog) { dialog.Press(verb); };
}
// A false positive with every detail the lab needs.
std::vector<SubmitDialog::Step> CompleteReport(std::vector<SubmitDialog::Step> more = {}) {
  // Extra steps run after these, so a test can blank or replace a field by typing into it again.
  std::vector<SubmitDialog::Step> steps{Typing(u"submit_email", u"me@example.com"),
                                        Typing(u"additional_info", u"harmless"), Typing(u"submit_progname", u"Tool"),
                                        Typing(u"submit_progpub", u"Maker"), Typing(u"submit_progver", u"1.0")};
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// The dialog works on request_ by reference, so tests read the outcome from it after Run. Result
// starts at 7, which no test expects, so a 0 or 1 found later was written by the dialog.
class Zm5_SubmitFileDialogTest : public SubmitTest {
 protected:
  Zm5_SubmitFileDialogTest() {
    request_.path = u"C:\\Quarantine\\item.bin";
    request_.displayName = u"C:\\Users\\me\\tool.exe";
    request_.detectionName = u"Win32:Test";
    request_.scanOrigin = u"scan";
    request_.result = 7;
  }
  INT_PTR Run(std::vector<SubmitDialog::Step> steps) {
    SubmitDialog dialog(*app_, request_, std::move(steps));
    const INT_PTR result = dialog.DoModalPage(kSubmitFilePage);
    // The dialog dies with this function, so the name it showed is copied out first.
    shownName_ = dialog.shownName;
    return result;
  }

  settings::SubmitRequest request_;
  std::u16string shownName_;
};

TEST_F(Zm5_SubmitFileDialogTest, AFalsePositiveGoesOutWithEveryFieldAndTheRequestsOwnFile) {
  EXPECT_EQ(Run(CompleteReport({Pressing(u"submit_file")})), IDOK);
  EXPECT_EQ(shownName_, u"C:\\Users\\me\\tool.exe");
  // The 8 is the number of fields that follow, EMAI to PRTR. The file sent is the quarantined
  // item, while the second argument keeps the name shown to the user.
  EXPECT_TRUE(
      Journaled("SubmitFile(C:\\Quarantine\\item.bin, C:\\Users\\me\\tool.exe, Submit [FP], 2, 32832, 8, "
                "EMAI=me@example.com; DESC=harmless; VIRU=Win32:Test; SCOO=scan; PRNA=Tool; PRPU=Maker; "
                "PRVE=1.0; PRTR=1) -> 0"))
      << Journal();
  EXPECT_EQ(request_.result, 1u);
  EXPECT_EQ(app_->boxes, std::vector<std::u16string>{Text(3825)});
  EXPECT_EQ(Setting(u"UserInterface", u"SubmitFileDialogEmail"), u"me@example.com");
}

TEST_F(Zm5_SubmitFileDialogTest, PercentAmpersandAndNumberSignAreEscapedInThatOrder) {
  // The percent sign has to be escaped first: "%26" becomes "%2526", and only then does "&" become
  // "%26". In the other order the percent sign of a fresh "%26" would be escaped again. This run
  // also shows that the malware kind goes out without an e-mail address or program details.
  EXPECT_EQ(Run({Typing(u"select_type", u"malware"), Typing(u"additional_info", u"50% & #1 %26"),
                 [](SubmitDialog& dialog) { dialog.GetElementW(u"submit_trusted_source").set_state(STATE_CHECKED); },
                 Pressing(u"submit_file")}),
            IDOK);
  EXPECT_TRUE(Journaled("Submit [Malware], 1, 32832, 8, EMAI=; DESC=50%25 %26 %231 %2526; "));
  // Checking submit_trusted_source gives PRTR=0, while the first test leaves the box alone and
  // gets 1.
  EXPECT_TRUE(Journaled("PRTR=0) -> 0"));
}

TEST_F(Zm5_SubmitFileDialogTest, TheFileSentFollowsTheNameFieldUnlessTheRequestInsists) {
  struct Case {
    const char* what;
    DWORD flags;
    std::u16string typedName;  // empty: left as displayed
    const char* sent;
  };
  const Case cases[] = {
      {"left as displayed", 0, u"", "C:\\Quarantine\\item.bin"},
      {"another file", 0, u"C:\\Other\\app.exe", "C:\\Other\\app.exe"},
      {"request insists", settings::kSubmitAlwaysRequestFile, u"C:\\Other\\app.exe", "C:\\Quarantine\\item.bin"},
  };
  for (const Case& c : cases) {
    request_.flags = c.flags;
    std::vector<SubmitDialog::Step> steps;
    if (!c.typedName.empty()) {
      steps.push_back(Typing(u"submit_filename", c.typedName));
    }
    steps.push_back(Pressing(u"submit_file"));
    EXPECT_EQ(Run(CompleteReport(steps)), IDOK) << c.what;
    // The display name stays the request's own even when another file name was typed.
    EXPECT_TRUE(Journaled(std::string("SubmitFile(") + c.sent + ", C:\\Users\\me\\tool.exe, ")) << c.what;
    // The first and third cases expect the same call, so without clearing the journal the third
    // could pass on the first one's entry.
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
}

TEST_F(Zm5_SubmitFileDialogTest, AnIncompleteFalsePositiveOrUnknownKindStaysOpenAndSendsNothing) {
  struct Case {
    const char* what;
    std::vector<SubmitDialog::Step> steps;
  };
  const Case cases[] = {
      {"no description", CompleteReport({Typing(u"additional_info", u"")})},
      {"no program name", CompleteReport({Typing(u"submit_progname", u"")})},
      {"no publisher", CompleteReport({Typing(u"submit_progpub", u"")})},
      {"no version", CompleteReport({Typing(u"submit_progver", u"")})},
      {"unknown kind", CompleteReport({Typing(u"select_type", u"spam")})},
  };
  // Each case spoils one entry of an otherwise complete report, so the refusal can only come from
  // that entry.
  for (const Case& c : cases) {
    app_->boxes.clear();
    std::vector<SubmitDialog::Step> steps = c.steps;
    bool stillOpen = false;
    steps.push_back(Pressing(u"submit_file"));
    // An ended dialog runs no further step.
    steps.push_back([&](SubmitDialog&) { stillOpen = true; });
    // The dialog is still open after the refusal, so it needs a cancel to let Run return.
    steps.push_back(Pressing(u"cancel_submit"));
    EXPECT_EQ(Run(steps), IDCANCEL) << c.what;
    EXPECT_TRUE(stillOpen) << c.what;
    EXPECT_EQ(app_->boxes, std::vector<std::u16string>{Text(3826)}) << c.what;
    EXPECT_EQ(request_.result, 0u) << c.what;
  }
  // The journal is not cleared between cases, so this one check covers all of them.
  EXPECT_EQ(SubmitCalls(), 0u);
}

TEST_F(Zm5_SubmitFileDialogTest, WithoutAKindChoiceNothingIsSentAndTheDialogEnds) {
  // With the kind element gone the same box appears as for an incomplete report, yet the dialog
  // ends with IDOK. IDOK alone therefore does not prove a send; the request's result of 0 tells
  // the difference.
  EXPECT_EQ(Run(CompleteReport({[](SubmitDialog& dialog) { dialog.GetElementW(u"select_type").destroy(); },
                                Pressing(u"submit_file")})),
            IDOK);
  EXPECT_EQ(SubmitCalls(), 0u);
  EXPECT_EQ(app_->boxes, std::vector<std::u16string>{Text(3826)});
  EXPECT_EQ(request_.result, 0u);
}

TEST_F(Zm5_SubmitFileDialogTest, AFailedSendShowsItsReasonAndAllowsAnotherTry) {
  suite::util::SetErrorString(5, u"Access is denied.");
  // The injected failure hits the first send only. That call is journaled too, hence two calls in
  // the count below.
  InjectFailure("SubmitFile", 5);
  bool sentTwice = false;
  // The middle step notes that the result is still 0 ahead of the second press, so the failed send
  // has not been reported as done.
  EXPECT_EQ(Run(CompleteReport({Pressing(u"submit_file"), [&](SubmitDialog&) { sentTwice = request_.result == 0; },
                                Pressing(u"submit_file")})),
            IDOK);
  EXPECT_TRUE(sentTwice);
  EXPECT_EQ(SubmitCalls(), 2u);
  EXPECT_EQ(app_->boxes, (std::vector<std::u16string>{u"Access is denied.", Text(3825)}));
  EXPECT_EQ(request_.result, 1u);
}

// The user declines the password prompt, so the send stops at the gate and the dialog stays open
// until cancelled. The e-mail setting stays empty as well, which shows that the address is not
// stored for a refused send.
TEST_F(Zm5_SubmitFileDialogTest, AGateRefusingTheChestSendsNothing) {
  SetPassword(u"secret");
  SetCommon(u"PasswordEnabled", 1);
  SetCommon(u"PasswordChest", 1);
  app_->promptVerb = u"no";
  EXPECT_EQ(Run(CompleteReport({Pressing(u"submit_file"), Pressing(u"cancel_submit")})), IDCANCEL);
  EXPECT_EQ(app_->prompts.size(), 1u);
  EXPECT_EQ(SubmitCalls(), 0u);
  EXPECT_EQ(request_.result, 0u);
  EXPECT_EQ(Setting(u"UserInterface", u"SubmitFileDialogEmail"), u"");
}

// Needs no engine or pages, since a null request is turned down with 87, ERROR_INVALID_PARAMETER,
// whichever value the last argument has.
TEST(ShowSubmitFileDialogTest, WithoutARequestNothingOpens) {
  apptest::OfflineContext application;
  EXPECT_EQ(settings::ShowSubmitFileDialog(application, nullptr, true), 87u);
  EXPECT_EQ(settings::ShowSubmitFileDialog(application, nullptr, false), 87u);
}

}  // namespace
