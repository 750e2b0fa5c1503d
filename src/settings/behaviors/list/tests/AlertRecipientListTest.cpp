// The alert-recipient list in the running application over the simulated engine: the recipient's placeholder
// follows the channel, and "test" sends one test alert per row off the UI thread and reports its outcome.

#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "ListPage.h"
#include "app/base/runtime/TaskPool.h"
#include "app/object/tests/AppInterfaces.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/Value.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/behaviors/list/AlertTestRecord.h"
#include "settings/behaviors/list/ZmBehav_PropertyListAlerts.h"
#include "win32/Recorders.h"

namespace {

using htmlayout::dom::element;

// The path as the program sees it; the constructor puts the file at the matching place in the
// host's program folder.
constexpr const char16_t* kLanguageModule = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";
// Configuration paths through which EngineAnswers sets the outcome and the message of the
// simulated test alert.
constexpr char16_t kResultPath[] = u"enginesim/State/TestAlertResult";
constexpr char16_t kMessagePath[] = u"enginesim/State/TestAlertMessage";
// The tasks a test may take before the worker's report has come back; far more than any test needs.
constexpr int kMaxGuiTaskRounds = 1000000;

// A test alert runs on a worker, but its report is shown only when a UI task is run, which these
// tests do in FinishTests alone. Whatever stands between PressTest and FinishTests therefore
// happens while the alert is still unreported.
class AlertRecipientListTest : public adaptertest::AdapterTest {
 protected:
  AlertRecipientListTest() {
    const std::filesystem::path program = HostProgramFolder();
    std::filesystem::create_directories(program / "1033");
    // Without an overwrite option the copy fails if the target exists, so each test needs a fresh
    // program folder.
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, program / "1033" / "UILangRes.dll");
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
    // FinishTests counts all recorded boxes, so those of an earlier test must be gone.
    win32::ClearRecorders();
    window_ = std::make_unique<hlengine::testing::EngineWindow>();
    window_->Load(listtest::FixtureHtml("alerts.htm"));
    List().attach_event_handler(&htmlayout::event_handler::element_proc, &list_, ZmBehav_PropertyList::kListEvents);
  }
  ~AlertRecipientListTest() override {
    // The page holds the address of list_. The window belongs to the base class and would be
    // destroyed after list_, so it is closed here while the handler still exists. It may already
    // be gone when a test closed it.
    window_.reset();
    htmlui::ResourceModules().language.Free();
  }

  element List() const { return Find(u"list"); }
  // A new row with the channel and recipient; made current when asked.
  element AddRow(std::u16string_view channel, std::u16string_view recipient, bool current = true) {
    element row = list_.AppendNewRow(List());
    EXPECT_TRUE(row.is_valid());
    // The row comes with the "empty" mark of an unfilled row, which the values set next do not
    // take off by themselves here.
    row.remove_attribute("empty");
    row.find_first(u"widget[name=\"send_via\"]").set_value(json::value(channel));
    row.find_first(u".edit_cur_item").set_text(std::u16string(recipient).c_str());
    // The "test" command works on the current row; a row added without this state is not tested.
    if (current) {
      row.set_state(STATE_CURRENT);
    }
    return row;
  }
  static element TestButton(const element& row) { return row.find_first(u"div[name=\"test\"]"); }
  static std::u16string Loading(const element& row) {
    const char16_t* value = TestButton(row).get_attribute("loadingid");
    // A text that is neither "0" nor "1" makes a missing attribute fail the comparison instead of
    // building a string from null.
    return value != nullptr ? value : u"(none)";
  }
  bool PressTest(const element& row) { return list_.OnCommand(u"test", List(), TestButton(row)); }
  // Runs the UI thread's tasks until the worker's report has been shown.
  std::vector<win32::MessageBoxCall> FinishTests(size_t boxes = 1) {
    // The bound turns a lost report into a failed count instead of a hang: the boxes recorded so
    // far are returned. The number asked for is the total since the recorders were last cleared,
    // not the number of new boxes.
    for (int round = 0; round < kMaxGuiTaskRounds && win32::RecordedMessageBoxes().size() < boxes; ++round) {
      apptest::Context(*app_).Tasks().RunOneGuiTask();
      // Gives the worker a chance to run between two looks at the UI tasks.
      std::this_thread::yield();
    }
    return win32::RecordedMessageBoxes();
  }
  int Count(const std::string& call) const {
    const std::string journal = Journal();
    int count = 0;
    // Counts the text wherever it occurs, so "SendTestAlert(" alone finds calls with any
    // arguments, while a full call with its result finds just that outcome.
    for (size_t at = journal.find(call); at != std::string::npos; at = journal.find(call, at + 1)) {
      ++count;
    }
    return count;
  }
  void EngineAnswers(DWORD result, std::u16string_view message) {
    // If this fails, the assertion leaves only this helper, and the calling test goes on without
    // the message set.
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt((u"zemrocfg://" + std::u16string(kResultPath)).c_str(),
                                                             static_cast<int32_t>(result)),
              0u);
    SetText(kMessagePath, message);
  }

  ZmBehav_PropertyListAlerts list_{*app_};
};

TEST_F(AlertRecipientListTest, ChoosingAChannelGivesTheCurrentRecipientThatChannelsPlaceholder) {
  struct Case {
    UINT option;
    const char16_t* placeholder;
  };
  // The option is a zero-based index. Option 1 follows the computer name, so its e-mail text
  // proves a change; option 0 then has to give the same text.
  const Case cases[] = {{2, u"Type a printer name"},
                        {3, u"Type a computer name"},
                        {1, u"Type an e-mail address"},
                        {0, u"Type an e-mail address"}};
  const element row = AddRow(u"WINPOPUP", u"someone");
  const element dropdown = row.find_first(u"widget[name=\"send_via\"]");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    hlengine::testing::Click(dropdown);
    // The options are looked up after the first click has opened the drop-down, and anew for each
    // case.
    hlengine::testing::Click(dropdown.find_all(u"option")[c.option]);
    const char16_t* placeholder = row.find_first(u".edit_cur_item").get_attribute("novalue");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(std::u16string(placeholder), c.placeholder);
  }
}

TEST_F(AlertRecipientListTest, TestWithoutACurrentRowSendsNothing) {
  const element row = AddRow(u"MAPI", u"me@example.com", false);
  PressTest(row);
  // No UI task has to run first: a started test would already show "1" here, as the next test
  // proves for a current row.
  EXPECT_EQ(Loading(row), u"0");
  EXPECT_EQ(Count("SendTestAlert("), 0) << Journal();
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
}

TEST_F(AlertRecipientListTest, TwoQuickPressesStartOneTestAndTheButtonIsFreeAfterTheBox) {
  const element row = AddRow(u"MAPI", u"me@example.com");
  EXPECT_TRUE(PressTest(row));
  EXPECT_EQ(Loading(row), u"1");
  // The second press is accepted as a command too, but the button already shows "1", so no second
  // alert starts. No UI task has run in between that could have freed it.
  EXPECT_TRUE(PressTest(row));
  const std::vector<win32::MessageBoxCall> boxes = FinishTests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, htmlui::LanguageString(ZmBehav_PropertyListAlerts::kTestSentText));
  // Guards the comparison above: a missing language string would be empty on both sides and still
  // match.
  EXPECT_FALSE(boxes[0].text.empty());
  EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION);
  EXPECT_EQ(Count("SendTestAlert(MAPI, me@example.com, 260) -> 0"), 1) << Journal();
  EXPECT_EQ(Loading(row), u"0");
}

TEST_F(AlertRecipientListTest, AFailureShowsTheErrorTextAndForAnExplainedOneTheEnginesMessageBelowIt) {
  struct Case {
    DWORD result;
    bool explained;
  };
  const Case cases[] = {{ZmBehav_PropertyListAlerts::kAlertExplained, true}, {5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // Without this the box of the first case would satisfy the count, and the second case would be
    // checked against the wrong box.
    win32::ClearRecorders();
    // The message is set for both results, so its absence from the second box shows that it was
    // left out and not merely empty.
    EngineAnswers(c.result, u"The mail server refused the sender");
    const element row = AddRow(u"MAPI", u"me@example.com");
    PressTest(row);
    const std::vector<win32::MessageBoxCall> boxes = FinishTests();
    ASSERT_EQ(boxes.size(), 1u);
    // The box has one line each for the general failure, the error text and, for an explained
    // result, the engine's message.
    std::u16string expected =
        htmlui::LanguageString(ZmBehav_PropertyListAlerts::kTestFailedText) + u'\n' + htmlui::ErrorTextOf(c.result);
    if (c.explained) {
      expected += u"\nThe mail server refused the sender";
    }
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(Loading(row), u"0");
  }
}

TEST_F(AlertRecipientListTest, TestsOfTwoRowsRunSideBySide) {
  element first = AddRow(u"MAPI", u"first@example.com");
  PressTest(first);
  // The first row gives up the current state while its test is unreported, so the second press can
  // only mean the second row.
  first.set_state(0, STATE_CURRENT);
  const element second = AddRow(u"PRNT", u"Office printer");
  PressTest(second);
  // Both boxes are awaited, but their order is not checked, because the workers may finish in
  // either order.
  EXPECT_EQ(FinishTests(2).size(), 2u);
  EXPECT_EQ(Count("SendTestAlert(MAPI, first@example.com, 260) -> 0"), 1) << Journal();
  EXPECT_EQ(Count("SendTestAlert(PRNT, Office printer, 260) -> 0"), 1) << Journal();
  EXPECT_EQ(Loading(first), u"0");
  EXPECT_EQ(Loading(second), u"0");
}

TEST_F(AlertRecipientListTest, APageClosedDuringItsTestStillGetsItsBox) {
  PressTest(AddRow(u"MAPI", u"me@example.com"));
  // The button is gone before the report arrives, yet the alert must have been sent once and its
  // outcome shown.
  window_.reset();
  EXPECT_EQ(FinishTests().size(), 1u);
  EXPECT_EQ(Count("SendTestAlert(MAPI, me@example.com, 260) -> 0"), 1) << Journal();
}

TEST_F(AlertRecipientListTest, APageReloadedDuringItsTestLeavesTheNewPageAlone) {
  PressTest(AddRow(u"MAPI", u"me@example.com"));
  window_->Load(listtest::FixtureHtml("alerts.htm"));
  element button = TestButton(Find(u"table").find_first(u"tr[template]"));
  // The mark is set by hand on the new page. A late report that wrote to this page's button would
  // turn it to "0".
  button.set_attribute("loadingid", u"1");
  EXPECT_EQ(FinishTests().size(), 1u);
  EXPECT_EQ(std::u16string(button.get_attribute("loadingid")), u"1");
}

TEST_F(AlertRecipientListTest, SmtpAddsTheServerSettingsWithTheAccountOnlyWhenAuthenticating) {
  struct Case {
    bool authenticate;
    const char16_t* lines;
  };
  // Both texts have seven line breaks: without authentication the last two lines are empty but
  // still present, so each setting keeps its position.
  const Case cases[] = {
      {false, u"\nsmtp.example.com\n587\n1\nalerts@example.com\n\n\n"},
      {true, u"\nsmtp.example.com\n587\n1\nalerts@example.com\nmailer\ns3cret\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.authenticate);
    const UINT checked = STATE_CHECKED;
    // The first argument sets states and the second clears them, so the box is forced either way,
    // whatever the previous case left.
    Find(u"smtp_auth").set_state(c.authenticate ? checked : 0, c.authenticate ? 0 : checked);
    const element row = AddRow(u"SMTP", u"me@example.com");
    AlertTestRecord record;
    ASSERT_TRUE(FillAlertTestRecord(row, record));
    EXPECT_EQ(std::u16string(record.channel), u"SMTP");
    EXPECT_EQ(std::u16string(record.recipient), u"me@example.com" + std::u16string(c.lines));
  }
}

TEST_F(AlertRecipientListTest, OtherChannelsSendTheRecipientAloneCutToItsField) {
  const std::u16string longRecipient(3000, u'r');
  const element row = AddRow(u"PRNT", longRecipient);
  AlertTestRecord record;
  ASSERT_TRUE(FillAlertTestRecord(row, record));
  // One unit of the field is kept for the terminating zero, hence the size less one.
  EXPECT_EQ(std::u16string(record.recipient), longRecipient.substr(0, AlertTestRecord::kRecipientSize - 1));
  EXPECT_FALSE(FillAlertTestRecord(Find(u"smtp_auth"), record)) << "no channel, no recipient";
}

TEST(AlertTestRecord, IsWipedWhenItGoes) {
  // The record is built in a buffer of the test's own, so its bytes can still be looked at after
  // the destructor has run.
  alignas(AlertTestRecord) unsigned char storage[sizeof(AlertTestRecord)];
  auto* record = new (storage) AlertTestRecord;
  std::u16string(u"me@example.com\n\n\n\n\nuser\nsecret\n").copy(record->recipient, 30);
  std::u16string(u"SMTP").copy(record->channel, 4);
  // Recipient, channel and button all get content other than zero, so a field left unwiped would
  // show.
  record->testButton = 7;
  record->~AlertTestRecord();
  const std::vector<unsigned char> zeros(sizeof(storage), 0);
  // The comparison covers the whole size of the record, including any padding between its fields.
  EXPECT_EQ(std::memcmp(storage, zeros.data(), sizeof(storage)), 0);
}

}  // namespace
