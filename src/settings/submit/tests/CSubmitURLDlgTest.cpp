/*
 * Drives the resource submit dialog through real windows and messages. Each test gives Run a list
 * of steps, which ResourceDialog carries out on itself while DoModal runs; the tests then check
 * the dialog's answer, the texts it showed, the request's result or the journal of engine calls.
 * The fixture's request_ lives on between the runs of one test, so a test that runs the dialog
 * repeatedly sets anew what has to differ.
 */
#include "settings/submit/CSubmitURLDlg.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SubmitDialogTestSupport.h"
#include "comctl/Button.h"
#include "comctl/CommCtrl.h"
#include "settings/submit/SubmitDialogTemplate.h"

namespace {

using submittest::SubmitTest;

// CSubmitURLDlg with scripted input: it records the name and address shown at the start and gives
// the steps helpers to type, click and press.
class ResourceDialog : public CSubmitURLDlg {
 public:
  using Step = submittest::Steps<ResourceDialog>::Step;

  ResourceDialog(ZmAppContext& application, settings::SubmitRequest& request, std::vector<Step> steps)
      : CSubmitURLDlg(application, request, nullptr), steps_(std::move(steps)) {}

  BOOL OnInitDialog() override {
    const BOOL answer = CSubmitURLDlg::OnInitDialog();
    shownName = Text(settings::kSubmitFileNameEdit);
    shownEmail = Text(settings::kSubmitEmailEdit);
    // Started after the base class has filled the controls and the texts are recorded, so no step
    // can change what shownName and shownEmail hold.
    steps_.Start(m_hWnd);
    return answer;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A message that steps_ takes is answered with 0 and does not reach the dialog's own handling.
    return steps_.Run(message, *this, m_hWnd) ? 0 : CSubmitURLDlg::WindowProc(message, wParam, lParam);
  }

  std::u16string Text(int id) const {
    CString text;
    GetDlgItem(id)->GetWindowText(text);
    return text.GetString();
  }
  void Type(int id, const char16_t* text) { GetDlgItem(id)->SetWindowText(text); }
  void Click(int id) { GetDlgItem(id)->SendMessage(BM_CLICK); }
  bool OkEnabled() const { return GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
  // Sent to the dialog itself rather than to the button, so OnOK runs even while OK is disabled.
  void PressOk() { SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
  void PressCancel() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

  std::u16string shownName;
  std::u16string shownEmail;

 private:
  submittest::Steps<ResourceDialog> steps_;
};

class CSubmitURLDlgTest : public SubmitTest {
 protected:
  // The program registers the controls as it starts.
  CSubmitURLDlgTest() {
    InitCommonControls();
    request_.path = u"C:\\Quarantine\\item.bin";
    request_.scanOrigin = u"scan";
  }
  INT_PTR Run(std::vector<ResourceDialog::Step> steps) {
    ResourceDialog dialog(*app_, request_, std::move(steps));
    const INT_PTR result = dialog.DoModal();
    // Copied out because the dialog is destroyed when Run returns.
    shownName_ = dialog.shownName;
    shownEmail_ = dialog.shownEmail;
    return result;
  }

  settings::SubmitRequest request_;
  std::u16string shownName_;
  std::u16string shownEmail_;
};

TEST_F(CSubmitURLDlgTest, OkIsThereOnlyWhileTheUserAgreesToSend) {
  std::vector<bool> enabled;
  const auto look = [&](ResourceDialog& dialog) { enabled.push_back(dialog.OkEnabled()); };
  // The three looks come before any click, after ticking the box and after unticking it, hence
  // false, true, false.
  EXPECT_EQ(Run({look, [](ResourceDialog& dialog) { dialog.Click(settings::kSubmitAgreeCheck); }, look,
                 [](ResourceDialog& dialog) { dialog.Click(settings::kSubmitAgreeCheck); }, look,
                 [](ResourceDialog& dialog) { dialog.PressCancel(); }}),
            IDCANCEL);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(request_.result, 0u);
}

TEST_F(CSubmitURLDlgTest, TheNameShownIsTheDisplayNameElseThePath) {
  EXPECT_EQ(Run({[](ResourceDialog& dialog) { dialog.PressCancel(); }}), IDCANCEL);
  EXPECT_EQ(shownName_, u"C:\\Quarantine\\item.bin");
  request_.displayName = u"C:\\Users\\me\\tool.exe";
  EXPECT_EQ(Run({[](ResourceDialog& dialog) { dialog.PressCancel(); }}), IDCANCEL);
  EXPECT_EQ(shownName_, u"C:\\Users\\me\\tool.exe");
}

TEST_F(CSubmitURLDlgTest, TheMailSenderFillsInOnlyWhileNoAddressIsRemembered) {
  struct Case {
    const char16_t* remembered;
    const char16_t* sender;
    const char16_t* shown;
  };
  // An empty remembered address falls through to the sender; a remembered one wins whether or not
  // a sender is set.
  const Case cases[] = {
      {u"", u"", u""},
      {u"", u"alerts@example.com", u"alerts@example.com"},
      {u"me@example.com", u"alerts@example.com", u"me@example.com"},
      {u"me@example.com", u"", u"me@example.com"},
  };
  for (const Case& c : cases) {
    SetSetting(u"UserInterface", u"SubmitFileDialogEmail", c.remembered);
    SetSetting(u"Communication", u"SMTPFrom", c.sender);
    EXPECT_EQ(Run({[](ResourceDialog& dialog) { dialog.PressCancel(); }}), IDCANCEL);
    EXPECT_EQ(shownEmail_, c.shown) << static_cast<int>(c.remembered[0]) << static_cast<int>(c.sender[0]);
  }
}

TEST_F(CSubmitURLDlgTest, TaggedDataChoosesTheFileAndTheNameAndAddsFields) {
  struct Case {
    std::u16string extra;
    std::string expected;
  };
  // FILE and DISP replace the file and the name without adding fields, so the count stays 4 and
  // the flags are 0x8040 (32832). NOTE adds a fifth field; the trailing XXXX is shorter than a
  // record and is ignored, and without FILE the flags are 0x8140 (33088).
  const Case cases[] = {
      {u"FILE0003abcDISP0001x",
       "SubmitFile(abc, x, Submit [FP], 2, 32832, 4, EMAI=me@example.com; DESC=harmless; SCOO=scan; PRTR=1) -> 0"},
      {u"NOTE0002hiXXXX",
       "SubmitFile(C:\\Quarantine\\item.bin, C:\\Quarantine\\item.bin, Submit [FP], 2, 33088, 5, "
       "EMAI=me@example.com; DESC=harmless; SCOO=scan; PRTR=1; NOTE=hi) -> 0"},
      {u"",
       "SubmitFile(C:\\Quarantine\\item.bin, C:\\Quarantine\\item.bin, Submit [FP], 2, 33088, 4, "
       "EMAI=me@example.com; DESC=harmless; SCOO=scan; PRTR=1) -> 0"},
  };
  for (const Case& c : cases) {
    request_.extraData = c.extra;
    // A value the dialog never sets, so the 1 checked below has to come from this run and not from
    // the one before.
    request_.result = 7;
    EXPECT_EQ(Run({[](ResourceDialog& dialog) {
                dialog.Type(settings::kSubmitEmailEdit, u"me@example.com");
                dialog.Type(settings::kSubmitDescriptionEdit, u"harmless");
                dialog.Click(settings::kSubmitTrustedCheck);
                dialog.Click(settings::kSubmitAgreeCheck);
                dialog.PressOk();
              }}),
              IDOK)
        << c.expected;
    EXPECT_TRUE(Journaled(c.expected)) << Journal();
    EXPECT_EQ(request_.result, 1u);
    EXPECT_EQ(Setting(u"UserInterface", u"SubmitFileDialogEmail"), u"me@example.com");
  }
}

TEST_F(CSubmitURLDlgTest, AMissingDescriptionOrAFailedSendKeepsTheDialogForAnotherTry) {
  suite::util::SetErrorString(5, u"Access is denied.");
  InjectFailure("SubmitFile", 5);
  InjectFailure("SubmitFile", 129);
  const auto fill = [](ResourceDialog& dialog) {
    dialog.Type(settings::kSubmitEmailEdit, u"me@example.com");
    dialog.Click(settings::kSubmitAgreeCheck);
  };
  const auto describe = [](ResourceDialog& dialog) { dialog.Type(settings::kSubmitDescriptionEdit, u"harmless"); };
  const auto ok = [](ResourceDialog& dialog) { dialog.PressOk(); };
  // The first OK finds no description and shows 3826 without calling the engine. The next two
  // reach it and fail with 5 and then 129, and the fourth succeeds: four boxes, three calls.
  EXPECT_EQ(Run({fill, ok, describe, ok, ok, ok}), IDOK);
  EXPECT_EQ(app_->boxes, (std::vector<std::u16string>{Text(3826), u"Access is denied.", Text(3826), Text(3825)}));
  EXPECT_EQ(SubmitCalls(), 3u);
  EXPECT_EQ(request_.result, 1u);
}

}  // namespace
