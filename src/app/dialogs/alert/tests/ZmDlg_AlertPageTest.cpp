// The alerts on the program's own pages, run modally in the application's loop against the simulated engine;
// pictures of the filled pages stay in the build folder.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/alert/AlertAnswerRecords.h"
#include "app/dialogs/alert/SslExceptionRecord.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "crt/Utf.h"
#include "engine/interfaces/AlertQuestionRecords.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/alerts/AlertTexts.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

// Windows paths as the program knows them; the fixture maps them to host files and puts the packed
// modules there before loading them.
constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

// Looks at the page once it is filled, keeps its picture and clicks OK.
class PressedAlert : public ZmDlg_Alert {
 public:
  using ZmDlg_Alert::ZmDlg_Alert;

  // The base class fills the page, so it must run first; the lookups after it see the finished
  // page and not the raw markup.
  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmDlg_Alert::OnDocumentComplete(uid);
    for (const char16_t* id : {u"object", u"infection", u"process", u"action", u"submit", u"ok"}) {
      if (!GetElementW(id).is_valid()) {
        missing.push_back(id);
      }
    }
    infection = GetElementW(u"infection").text();
    // Counted after the dialog has taken out the options that the question's flags do not allow.
    options = GetElementW(u"action").find_all(u"option").size();
    return answer;
  }

  // An empty picture list marks that the click is still to come. The click is posted and not sent,
  // so this message is finished before the dialog starts to close. It is posted even if no picture
  // came back; the loop then still ends and the test's check on the pictures reports it.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The modal loop shows the window once it is idle; the picture is taken at its first idle turn after that.
    if (message == WM_KICKIDLE && pictures.empty() && ::IsWindowVisible(GetSafeHwnd())) {
      pictures = window::ScreenshotAll((fs::path(ZM_TEST_PICTURES) / "alert").string());
      GetElementW(u"ok").post_event(BUTTON_CLICK);
    }
    return ZmDlg_Alert::WindowProc(message, wParam, lParam);
  }

  std::vector<std::u16string> missing;
  std::u16string infection;
  size_t options = 0;
  std::vector<std::string> pictures;
};

// An element's text; a table's is its filled cells' texts, joined by "|".
std::u16string ShownText(const htmlayout::dom::element& element) {
  // A marker text keeps a missing element apart from one that is there but empty.
  if (!element.is_valid()) {
    return u"(missing)";
  }
  const std::vector<htmlayout::dom::element> cells = element.find_all(u"td");
  if (cells.empty()) {
    return element.text();
  }
  std::u16string shown;
  for (const htmlayout::dom::element& cell : cells) {
    const std::u16string text = cell.text();
    // Blank cells are skipped so that they leave no stray "|": a row with a name and a type reads
    // as "hidden.sys|Hidden file".
    if (!text.empty()) {
      shown += (shown.empty() ? u"" : u"|") + text;
    }
  }
  return shown;
}

// Any of the program's alert pages: notes which of the ids the dialog reads are missing once it is filled,
// keeps one text and a picture, and clicks OK.
class CheckedAlert : public ZmDlg_Alert {
 public:
  CheckedAlert(ZmAppContext& context, int32_t kind, void* answerRecord, AlertTexts* detailRecord,
               std::vector<const char16_t*> ids, const char16_t* probe, fs::path pictures)
      : ZmDlg_Alert(context, kind, answerRecord, detailRecord),
        ids_(std::move(ids)),
        probe_(probe),
        picturesFolder_(std::move(pictures)) {}

  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmDlg_Alert::OnDocumentComplete(uid);
    // Missing ids are collected and not asserted here, so one failing run names them all and the
    // modal loop still comes to its end.
    for (const char16_t* id : ids_) {
      if (!GetElementW(id).is_valid()) {
        missing.push_back(id);
      }
    }
    // Read while the page is still open; the test compares the copy after DoModalPage() has
    // returned.
    probed = ShownText(GetElementW(probe_));
    return answer;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KICKIDLE && pictures.empty() && ::IsWindowVisible(GetSafeHwnd())) {
      pictures = window::ScreenshotAll(picturesFolder_.string());
      GetElementW(u"ok").post_event(BUTTON_CLICK);
    }
    return ZmDlg_Alert::WindowProc(message, wParam, lParam);
  }

  // Results for the test to read once the modal loop is over, when the page's elements can no
  // longer be relied on.
  std::vector<std::u16string> missing;
  std::u16string probed;
  std::vector<std::string> pictures;

 private:
  // The id strings are not copied, just their pointers, so the caller has to pass text that
  // outlives the dialog. The string literals used here do.
  std::vector<const char16_t*> ids_;
  const char16_t* probe_;
  fs::path picturesFolder_;
};

// Gives the tests a connected application with the program's own page and language modules loaded.
// The alerts themselves are locals of the test bodies, so they are gone before the destructor
// frees the modules their pages came from.
class ZmDlg_AlertPageTest : public apptest::Zm5_AppFixture {
 protected:
  ZmDlg_AlertPageTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    for (const auto& [module, packed] :
         {std::pair{kCommonModule, ZM_COMMON_MODULE}, std::pair{kLanguageModule, ZM_LANGUAGE_MODULE}}) {
      fs::path host;
      EXPECT_EQ(machine::MapWindowsPath(module, host), 0u);
      fs::create_directories(host.parent_path());
      // Overwriting lets the copy succeed when the host folder already has a module in it.
      fs::copy_file(packed, host, fs::copy_options::overwrite_existing);
    }
    // The modules are held in one shared place and not in the fixture, which is why the destructor
    // has to free them explicitly.
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
  }
  ~ZmDlg_AlertPageTest() override {
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    app_.reset();
    // Messages still queued after the application is gone are dropped, so that they cannot reach a
    // later test in the same process.
    win32::testing::DiscardPending();
  }
};

TEST_F(ZmDlg_AlertPageTest, TheBlockedThreatPageIsFilledPicturedAndAnswered) {
  ZmScanRecord scan;
  // The question refers to the scan record by pointer, and the dialog writes its answer into the
  // question. Both are declared before the alert and so outlive it.
  ZmBlockedThreatQuestion question;
  // The chest is offered, but the scan's flags stay at their defaults, so complete cleaning is
  // not.
  question.itemFlags = kBlockedChestOffered;
  question.scan = &scan;
  AlertTexts texts;
  texts.object = u"C:\\Users\\Public\\hhohooo.exe";
  texts.detectionName = u"Win32:Test-A";
  texts.path = u"C:\\Windows\\explorer.exe";
  // Cleared here, not by the fixture: ctest runs this suite's tests side by side, and another test's set-up
  // clearing it would race this test's picture.
  fs::remove_all(fs::path(ZM_TEST_PICTURES) / "alert");
  PressedAlert alert(*app_, kAlertBlockedThreat, &question, &texts);
  EXPECT_EQ(alert.DoModalPage(u"IDR_HTM_DIALOG_ALERT_VIR_FOUND"), IDOK);
  EXPECT_TRUE(alert.missing.empty());
  EXPECT_EQ(alert.infection, u"Win32:Test-A");
  EXPECT_EQ(alert.options, 5u) << "no connection to abort, no complete cleaning, no blocking";
  // 0x6000000 is the action code of the word "trezor", the value behind the chest option.
  EXPECT_EQ(question.actionCode, 0x6000000) << "the page preselects the chest";
  EXPECT_FALSE(alert.pictures.empty());
}

// Every other kind on the page its caller chooses: the page holds what the dialog fills and reads, and the
// page's own preselection is what OK answers.
TEST_F(ZmDlg_AlertPageTest, EveryAlertPageHoldsItsElementsAndAnswersItsPreselection) {
  ZmHiddenItem hiddenFile;
  hiddenFile.name = u"hidden.sys";
  // 0x20 selects the type text 3072, expected below as "Hidden file" in the rootkit table.
  hiddenFile.typeFlags = 0x20;
  ZmHiddenItemNode node;
  node.item = &hiddenFile;
  ZmHiddenItemList list;
  list.head = &node;
  ZmHiddenItemsQuestion rootkits;
  rootkits.results = &list;
  // 7 is not an answer the page can give, so a 0 read afterwards must have been written by OK. The
  // threat, download and certificate records use the same trick.
  rootkits.action = 7;
  // Copied after the results and the 7 are set, so the second question shares the item list but
  // has an answer field of its own.
  ZmHiddenItemsQuestion suspicious = rootkits;
  ZmThreatDetectedRequest threat;
  threat.action = 7;
  threat.mainText = u"<b>Trojan found</b>";
  AlertTexts behavior;
  behavior.path = u"C:\\Users\\Public\\tool.exe";
  behavior.object = u"HKLM\\Software\\Run";
  // All five action bits are allowed; with fewer the dialog would remove options and their ids
  // would be reported as missing.
  behavior.secondValue = 0x1F;
  behavior.thirdValue = 2;
  int32_t behaviorAnswer = 0;
  ZmFileReputationQuestion download;
  download.answer = 7;
  download.fileName = u"setup.exe";
  download.origin = u"https://dl.example.com";
  download.browser = u"Browser";
  AlertTexts sandboxed;
  sandboxed.path = u"C:\\Downloads\\game.exe";
  int32_t sandboxAnswer = 0;
  ZmSafeDesktopProgramCheck safeDesktop;
  safeDesktop.programPath = u"C:\\Windows\\notepad.exe";
  SslExceptionRecord certificate;
  certificate.remember = 7;
  // With 0 the dialog disables OK, and the posted click could no longer be expected to answer the
  // page.
  certificate.exceptionStorable = 1;
  certificate.location = u"https://expired.example.com";
  certificate.problems = u"The certificate has expired.";

  struct Case {
    const char16_t* page;
    int32_t kind;
    void* answer;
    AlertTexts* detail;
    std::vector<const char16_t*> ids;
    const char16_t* probe;
    std::u16string probed;
    // Called after the dialog has closed. The lambdas capture the records by reference, so they
    // read the answer and not the starting value.
    std::function<int32_t()> answered;
    int32_t expected;
  };
  // The expected numbers are the pages' own preselections: 2 is blocking for the detected threat,
  // 4 is denying for the behavior alert. The certificate row packs two fields into one number, so
  // 10 means answer 1 and remember 0, which also shows that the 7 was overwritten.
  const Case cases[] = {
      {u"IDR_HTM_DIALOG_ALERT_RK_FOUND",
       kAlertRootkits,
       &rootkits,
       nullptr,
       {u"rootkits", u"action", u"dont", u"submit", u"hide_for_community", u"ok"},
       u"rootkits",
       u"hidden.sys|Hidden file",
       [&] { return static_cast<int32_t>(rootkits.action); },
       0},
      {u"IDR_HTM_DIALOG_ALERT_SUSP_FOUND",
       kAlertSuspiciousItems,
       &suspicious,
       nullptr,
       {u"rootkits", u"action", u"dont", u"submit", u"hide_for_community", u"ok"},
       u"rootkits",
       u"hidden.sys",
       [&] { return static_cast<int32_t>(suspicious.action); },
       0},
      {u"IDR_HTM_DIALOG_ALERT_THREAT_DETECTED",
       kAlertThreatDetected,
       &threat,
       nullptr,
       {u"info", u"permitted_urls", u"action", u"act_delete", u"act_ignore", u"act_block", u"ok"},
       u"info",
       u"Trojan found",
       [&] { return static_cast<int32_t>(threat.action); },
       2},
      {u"IDR_HTM_DIALOG_ALERT_BEHAVIOR_SH",
       kAlertBehaviorShield,
       &behaviorAnswer,
       &behavior,
       {u"program", u"target", u"route", u"resource", u"action", u"allow", u"allow_trust", u"deny", u"deny_kill",
        u"deny_chest", u"ok"},
       u"program",
       u"C:\\Users\\Public\\tool.exe",
       [&] { return behaviorAnswer; },
       4},
      {u"IDR_HTM_DIALOG_ALERT_FILEREP_ONDOWNLOAD",
       kAlertFileReputation,
       &download,
       nullptr,
       {u"file", u"origin", u"publisher", u"signature", u"browser", u"action", u"ok"},
       u"file",
       u"setup.exe",
       [&] { return download.answer; },
       1},
      {u"IDR_HTM_DIALOG_ALERT_SNX",
       kAlertAutoSandbox,
       &sandboxAnswer,
       &sandboxed,
       {u"file", u"origin", u"parent", u"reason", u"action_box", u"remember", u"ok"},
       u"file",
       u"C:\\Downloads\\game.exe",
       [&] { return sandboxAnswer; },
       1},
      {u"IDR_HTM_DIALOG_SDMOOR_NEW_APP",
       kAlertSafeDesktopProgram,
       &safeDesktop,
       nullptr,
       {u"path", u"desc", u"company", u"signed", u"file_details", u"ok"},
       u"path",
       u"C:\\Windows\\notepad.exe",
       [&] { return safeDesktop.reserved; },
       0},
      {u"IDR_HTM_DIALOG_SSL_SECURITY_EXCEPTION",
       kAlertCertificateException,
       &certificate,
       nullptr,
       {u"status_description", u"location", u"permanently_store_exception", u"add_exclusion", u"ok"},
       u"location",
       u"https://expired.example.com",
       [&] { return certificate.answer * 10 + certificate.remember; },
       10},
  };
  for (const Case& c : cases) {
    const std::string page = crt::Utf16ToUtf8(c.page);
    SCOPED_TRACE(page);
    // Each page has a folder of its own, so clearing it before the run leaves the pictures of the
    // other pages alone.
    const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "alert-pages" / page;
    fs::remove_all(pictures);
    // Built anew for each row and destroyed at the end of the pass, so no page state carries over
    // to the next kind.
    CheckedAlert alert(*app_, c.kind, c.answer, c.detail, c.ids, c.probe, pictures);
    EXPECT_EQ(alert.DoModalPage(c.page), IDOK);
    EXPECT_EQ(alert.missing, std::vector<std::u16string>());
    EXPECT_EQ(alert.probed, c.probed);
    EXPECT_EQ(c.answered(), c.expected);
    EXPECT_FALSE(alert.pictures.empty());
  }
}

}  // namespace
