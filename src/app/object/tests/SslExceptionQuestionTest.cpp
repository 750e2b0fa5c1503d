// The web shield's certificate question reaches the tray window as the SSL alert's dialog request, and the
// user's answer travels back into the question the engine waits on.

#include "app/object/SslExceptionQuestion.h"

#include <string>

#include <gtest/gtest.h>

#include "app/dialogs/alert/SslExceptionRecord.h"
#include "notify/alerts/FirewallAlertHost.h"
#include "notify/core/TrayRequestRecords.h"
#include "win32/Window.h"

namespace {

// Has to equal the message the question is sent with; otherwise the procedure passes it on to
// DefWindowProcW and no request is counted.
constexpr UINT kTrayShowDialog = 0x83F6;

// What the tray window saw of the request; the window procedure has no other way to reach the test.
struct SeenRequest {
  int requests = 0;
  uint32_t kind = 0;
  std::u16string page;
  BYTE modal = 0;
  INT_PTR alertKind = 0;
  SslExceptionRecord record;
  // A string of its own, so that the later comparison does not depend on the sender's record.
  std::u16string problems;
};
SeenRequest g_seen;

// Plays the user. The request's second value carries the address of the certificate record, while
// its first is the alert kind. What was sent is copied to g_seen before the answer is written, so
// g_seen.record shows the record as it arrived.
LRESULT AnsweringTray(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTrayShowDialog) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  const auto* request = reinterpret_cast<const TrayDialogRequest*>(lParam);
  auto* record = reinterpret_cast<SslExceptionRecord*>(request->second);
  ++g_seen.requests;
  g_seen.kind = request->kind;
  g_seen.page = request->page;
  g_seen.modal = request->modal;
  g_seen.alertKind = request->first;
  g_seen.record = *record;
  g_seen.problems = record->problems;
  // Written through the pointer into the sender's own record, which is how the answer gets back to
  // the question.
  record->answer = 1;
  record->remember = 1;
  return 1;
}

class SslExceptionQuestionTest : public testing::Test {
 protected:
  SslExceptionQuestionTest() {
    // g_seen is global, so without this reset the count of an earlier test would carry over into
    // the next.
    g_seen = {};
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &AnsweringTray;
    windowClass.lpszClassName = u"ZmSslQuestionTray";
    RegisterClassExW(&windowClass);
    tray_ = CreateWindowExW(0, u"ZmSslQuestionTray", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~SslExceptionQuestionTest() override { DestroyWindow(tray_); }

  HWND tray_ = nullptr;
};

// The question's numbered values arrive under names: value2 as the certificate size 812, value4 as
// the chain size 2040, value7 as the storable flag. Answer and remember are already 1 when the
// call returns, so it does not come back before the tray has answered.
TEST_F(SslExceptionQuestionTest, TheTrayRunsTheSslAlertModallyAndItsAnswerComesBack) {
  SslQuestion question;
  question.value2 = 812;
  question.value4 = 2040;
  question.value7 = 1;
  question.problems = u"expired\nname mismatch";
  AskSslExceptionViaTray(tray_, question);
  // Stops the test here if no request came, since the remaining checks would read an empty g_seen.
  ASSERT_EQ(g_seen.requests, 1);
  EXPECT_EQ(g_seen.kind, kTrayDialogAlertOther);
  EXPECT_EQ(g_seen.page, u"IDR_HTM_DIALOG_SSL_SECURITY_EXCEPTION");
  EXPECT_EQ(g_seen.modal, 1);
  EXPECT_EQ(g_seen.alertKind, 8);
  EXPECT_EQ(g_seen.record.certificateSize, 812u);
  EXPECT_EQ(g_seen.record.chainSize, 2040u);
  EXPECT_EQ(g_seen.record.exceptionStorable, 1);
  EXPECT_EQ(g_seen.problems, question.problems);
  EXPECT_FALSE(g_seen.record.HoldsCertificate()) << "no address travels in the engine's 32-bit values";
  EXPECT_EQ(question.answer, 1);
  EXPECT_EQ(question.remember, 1);
}

// The fixture's tray window exists here too, yet it sees no request: a null handle ends the matter
// without a search for another window. Both reply fields keep their initial 0.
TEST_F(SslExceptionQuestionTest, WithoutATrayWindowNothingIsAskedAndTheQuestionStaysUnanswered) {
  SslQuestion question;
  AskSslExceptionViaTray(nullptr, question);
  EXPECT_EQ(g_seen.requests, 0);
  EXPECT_EQ(question.answer, 0);
  EXPECT_EQ(question.remember, 0);
}

}  // namespace
