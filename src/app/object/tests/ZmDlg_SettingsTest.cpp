/*
 * Drives the settings dialog through its own handlers for keys, script calls, HTML commands and
 * frame loads, with an engine connected by the fixture. A test opens a dialog from markup text,
 * hands it an event, then reads the outcome from the noted clicks, the elements' attributes, the
 * recorded message boxes and shell launches, or the engine's journal. Those recorders and the
 * suite's utility settings outlive a single dialog, so the fixture clears the recorders before a
 * test body runs and resets the settings afterwards.
 */
#include "app/frame/ZmDlg_Settings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/IpmDomainResolver.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "crt/Utf.h"
#include "hlengine/EventTypes.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "settings/interfaces/ZmCfg_Item.h"
#include "shell/Shell.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kPage[] = u"IDR_HTM_TEST_SETTINGS";

// The settings window's page, from text, with the clicks on its sub-pages and buttons noted.
constexpr char kSettingsMarkup[] =
    "<html><body id=body>"
    "<div class=\"task_bar list\" id=column>"
    "<div class=sub id=first zm_command=\"frame:load_page:settings_general\">General</div>"
    "<div class=sub id=middle zm_command=\"frame:load_page:settings_scan\">Scan</div>"
    "<div class=sub id=last zm_command=\"frame:load_page:settings_other\">Other</div>"
    "<div class=sub id=hidden_last hidden zm_command=\"frame:load_page:settings_hidden\">Hidden</div>"
    "</div>"
    "<input id=edit type=text>"
    "<button id=ok default_button>OK</button><button id=cancel>Cancel</button>"
    "</body></html>";

// The dialog under test, with button clicks intercepted. A click is noted by the id of its target
// and goes no further, so the base class does not act on it; events of other kinds take the normal
// path.
class TestSettings : public ZmDlg_Settings {
 public:
  TestSettings(FrameHost* host, std::string_view markup, LPCWSTR page)
      : ZmDlg_Settings(host, page, nullptr, nullptr, nullptr) {
    // The markup is handed over in the constructor so that it is in place before Open calls
    // CreatePage.
    SetHtmlText(markup);
  }
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override {
    if (params.cmd == BUTTON_CLICK) {
      const char16_t* id = htmlayout::dom::element(params.heTarget).get_attribute("id");
      // A target without an id is noted as an empty text, so the number of clicks stays right.
      clicked.push_back(id != nullptr ? id : u"");
      return TRUE;
    }
    return ZmDlg_Settings::handle_event(element, params);
  }

  element Find(std::u16string_view id) const { return GetElementW(id); }
  std::vector<std::u16string> clicked;
};

class ZmDlg_SettingsTest : public apptest::Zm5_AppFixture {
 protected:
  ZmDlg_SettingsTest() {
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(app_->ConnectEngine());
    // Comes after connecting, so that nothing recorded up to here counts in tests that expect
    // exactly one message box.
    win32::ClearRecorders();
  }
  ~ZmDlg_SettingsTest() override {
    suite::util::ResetUtil();
    app_.reset();
    // Comes last, so that messages posted while the app was being torn down are dropped too and
    // cannot reach the next test.
    win32::testing::DiscardPending();
  }

  // A null page leaves the choice to the dialog, which then looks at the current sub-page. The
  // caller owns the result and gets it even when CreatePage fails, since that failure is noted
  // without ending the test.
  std::unique_ptr<TestSettings> Open(LPCWSTR page = nullptr, std::string_view markup = kSettingsMarkup) {
    auto dialog = std::make_unique<TestSettings>(frameHost_.get(), markup, page);
    EXPECT_TRUE(dialog->CreatePage(kPage, 131));
    return dialog;
  }
  // The key reaches the window's handler with the element as its target; true when it was consumed.
  static bool Key(TestSettings& dialog, std::u16string_view target, UINT event, UINT code, UINT states = 0) {
    KEY_PARAMS params;
    params.cmd = event;
    params.target = dialog.Find(target);
    params.key_code = code;
    params.alt_state = states;
    const BOOL consumed = dialog.handle_key(dialog.GetRootElement(), params);
    // Messages the key has posted are handled before returning, so a caller can check the clicks
    // and attributes at once.
    win32::testing::DispatchPending();
    return consumed != FALSE;
  }
  // Calls a method as the page's script would and gives its answer as text, so flags are compared
  // with "0" and "1". A method the dialog does not handle fails the test under its own name.
  static std::u16string Script(TestSettings& dialog, const char* method) {
    XCALL_PARAMS params;
    params.method_name = method;
    EXPECT_TRUE(dialog.handle_scripting_call(dialog.GetRootElement(), params)) << method;
    const json::value answer = json::value::from(params.retval);
    // The value is released only after its content has been converted into the json value.
    ValueClear(&params.retval);
    return answer.get_string();
  }
};

// An arrow key moves relative to the element that is the key's target: Down on "first" clicks
// "middle" and marks it with "cur". Where there is no shown neighbour, or the target is no
// sub-page, nothing is clicked but the key is still consumed.
TEST_F(ZmDlg_SettingsTest, UpAndDownMoveToTheNextShownSubPageAndAreAlwaysConsumed) {
  auto dialog = Open();
  EXPECT_TRUE(Key(*dialog, u"first", KEY_DOWN, VK_DOWN));
  EXPECT_EQ(dialog->clicked, (std::vector<std::u16string>{u"middle"}));
  EXPECT_NE(dialog->Find(u"middle").get_attribute("cur"), nullptr);

  dialog->clicked.clear();
  EXPECT_TRUE(Key(*dialog, u"last", KEY_DOWN, VK_DOWN)) << "the hidden entry is no target, the key is still taken";
  EXPECT_TRUE(dialog->clicked.empty());
  EXPECT_EQ(dialog->Find(u"hidden_last").get_attribute("cur"), nullptr);

  // The list needs no clearing before this key, as the one before it clicked nothing.
  EXPECT_TRUE(Key(*dialog, u"middle", KEY_DOWN, VK_UP));
  EXPECT_EQ(dialog->clicked, (std::vector<std::u16string>{u"first"}));
  dialog->clicked.clear();
  EXPECT_TRUE(Key(*dialog, u"edit", KEY_DOWN, VK_DOWN)) << "consumed whatever has the focus";
  EXPECT_TRUE(dialog->clicked.empty());
}

// Ctrl+Tab starts from the entry marked "cur", not from the key's target, which is the edit field
// throughout. Unlike the arrows it counts the hidden entry: from "last" it goes on to
// "hidden_last", and with Shift it wraps from "first" back to "hidden_last".
TEST_F(ZmDlg_SettingsTest, CtrlTabCyclesThroughTheSubPagesAndWraps) {
  const struct {
    const char16_t* current;
    UINT states;
    const char16_t* target;
  } rows[] = {
      {u"first", CONTROL_KEY_PRESSED | SHIFT_KEY_PRESSED, u"hidden_last"},
      {u"last", CONTROL_KEY_PRESSED, u"hidden_last"},
      {u"middle", CONTROL_KEY_PRESSED, u"last"},
      {u"middle", CONTROL_KEY_PRESSED | SHIFT_KEY_PRESSED, u"first"},
  };
  for (const auto& row : rows) {
    // A new dialog for each row keeps one row's "cur" mark and clicks out of the next.
    auto dialog = Open();
    dialog->Find(row.current).set_attribute("cur", u"");
    EXPECT_TRUE(Key(*dialog, u"edit", KEY_DOWN, VK_TAB, row.states));
    EXPECT_EQ(dialog->clicked, (std::vector<std::u16string>{row.target})) << crt::Utf16ToUtf8(row.current);
    // The old entry must lose its mark, or two entries would be current and the next step would
    // have no clear start.
    EXPECT_EQ(dialog->Find(row.current).get_attribute("cur"), nullptr);
  }
  auto dialog = Open();
  dialog->Find(u"hidden_last").set_attribute("cur", u"");
  EXPECT_TRUE(Key(*dialog, u"edit", KEY_DOWN, VK_TAB, CONTROL_KEY_PRESSED));
  EXPECT_EQ(dialog->clicked, (std::vector<std::u16string>{u"first"})) << "the last entry wraps to the first";
}

// The element with the focus is set apart from the key's target to show which one decides. With
// "cancel" as target in both rows, focus on "cancel" leaves OK alone, while focus on the sub-page
// "middle" clicks it. In the edit field the key is not consumed and stays available to the field.
TEST_F(ZmDlg_SettingsTest, EnterClicksTheDefaultButtonExceptInFieldsAndListsButOnASubPage) {
  const struct {
    const char16_t* target;
    const char16_t* focused;
    bool consumed;
    bool clicked;
  } rows[] = {
      {u"edit", u"edit", false, false},
      {u"cancel", u"cancel", true, false},
      {u"cancel", u"middle", true, true},
  };
  for (const auto& row : rows) {
    auto dialog = Open();
    dialog->Find(row.focused).set_state(STATE_FOCUS);
    EXPECT_EQ(Key(*dialog, row.target, KEY_CHAR, 13), row.consumed) << crt::Utf16ToUtf8(row.focused);
    // The emptiness check must come first, because back() on an empty vector is undefined. A row
    // that expects false also accepts a click on some other element.
    EXPECT_EQ(!dialog->clicked.empty() && dialog->clicked.back() == u"ok", row.clicked)
        << crt::Utf16ToUtf8(row.focused);
  }
}

// The page name is what follows "frame:load_page:" in the current entry's command, so
// "frame:load_page:settings_scan" gives "settings_scan". A command without that prefix, or with
// nothing after it, gives no page, yet the entry still receives the focus.
TEST_F(ZmDlg_SettingsTest, WithoutAPageTheCurrentSubPageNamesIt) {
  const struct {
    const char* command;
    const char16_t* page;
  } rows[] = {
      {"frame:load_page:settings_scan", u"settings_scan"},
      {"frame:load_page:", u""},
      {"settings_scan", u""},
  };
  for (const auto& row : rows) {
    const std::string markup =
        std::string("<html><body><div class=task_bar><div class=sub id=entry cur zm_command=\"") + row.command +
        "\">x</div></div></body></html>";
    auto dialog = Open(nullptr, markup);
    EXPECT_EQ(dialog->ContentsPage(), row.page) << row.command;
    EXPECT_TRUE(dialog->Find(u"entry").get_state(STATE_FOCUS | STATE_TABFOCUS)) << row.command;
  }
  auto chosen = Open(u"settings_general");
  EXPECT_EQ(chosen->ContentsPage(), u"settings_general") << "a page given stays";
  EXPECT_EQ(chosen->InitPageParam1(), u"settings_general");
}

// A load is redirected when two things hold: the requesting element is the frame "contents" and
// the data is HTML. The requested "res:anything" then becomes "res:" plus the dialog's page; the
// two later requests each break one condition.
TEST_F(ZmDlg_SettingsTest, OnlyTheContentsFrameIsSentToTheChosenPage) {
  const std::string markup = "<html><body><frame id=contents></frame><frame id=other></frame></body></html>";
  auto dialog = Open(u"settings_scan", markup);
  NMHL_LOAD_DATA request;
  request.uri = u"res:anything";
  request.dataType = HLRT_DATA_HTML;
  request.principal = dialog->Find(u"contents");
  std::u16string replacement;
  EXPECT_TRUE(dialog->RedirectUrl(request, replacement));
  EXPECT_EQ(replacement, u"res:settings_scan");
  // The replacement still holds the first answer from here on, so just the return value is
  // checked.
  request.principal = dialog->Find(u"other");
  EXPECT_FALSE(dialog->RedirectUrl(request, replacement));
  request.principal = dialog->Find(u"contents");
  request.dataType = HLRT_DATA_IMAGE;
  EXPECT_FALSE(dialog->RedirectUrl(request, replacement));
}

TEST_F(ZmDlg_SettingsTest, AGuestKeptOutConfirmsNothingAndTheDialogStaysOpen) {
  auto dialog = Open();
  dialog->frameId = 246;
  // The unlock starts at 246 so that the checks below can tell an unlock that was kept (246) from
  // one given back (0).
  apptest::Context(*app_).SetUnlockedAreas(246);
  suite::util::SetGuest(true);
  ZmHtm_Command ok(u"ok", nullptr, dialog.get());
  EXPECT_TRUE(dialog->HandleHtmlCommand(ok));
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 1u) << "the refusal is shown";
  EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), 246u);
  EXPECT_NE(dialog->GetSafeHwnd(), nullptr);

  suite::util::SetGuest(false);
  // The same command is sent again to the same dialog, so the guest setting is the one thing that
  // differs between the two outcomes.
  EXPECT_TRUE(dialog->HandleHtmlCommand(ok));
  EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), 0u) << "confirming gives the unlock back";
}

// A kept edit whose store refuses it.
class RefusedEdit final : public ZmCfg_Item {
 public:
  explicit RefusedEdit(DWORD status) : ZmCfg_Item(nullptr), status_(status) {}
  std::u16string GetKey() const override { return u"refused"; }
  // Nothing is stored: the status given at construction is the answer to each save.
  DWORD Save() override { return status_; }
  DWORD Load() override { return 0; }

 private:
  DWORD status_;
};

// Follows status 1722 from the edit's Save to the user: the suite's table holds the words for that
// number, and the dialog must show them in one message box instead of closing.
TEST_F(ZmDlg_SettingsTest, AnEditTheEngineRefusesKeepsTheDialogOpenWithTheSuitesWordsForIt) {
  suite::util::SetErrorString(1722, u"The service cannot be reached.");
  auto dialog = Open();
  // Ownership of the edit passes to the dialog, which saves it when OK is handled.
  dialog->AddPendingAdapter(u"refused", std::make_unique<RefusedEdit>(1722));
  ZmHtm_Command ok(u"ok", nullptr, dialog.get());
  EXPECT_TRUE(dialog->HandleHtmlCommand(ok));
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  // Fatal on purpose, since the next line would read past the end if no box had been recorded.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The service cannot be reached.");
  EXPECT_TRUE(dialog->IsWindowVisible());
}

// The answer follows the engine's state and not a copy kept by the dialog: it is "0", turns "1"
// once the property is set behind the dialog's back, and is "0" again after the deletion. The
// journal shows that the calls reached the engine and returned 0.
TEST_F(ZmDlg_SettingsTest, TheScriptAsksTheEngineForTheSoundPackAndTheSandboxSize) {
  auto dialog = Open();
  EXPECT_EQ(Script(*dialog, "IsSoundInstalled"), u"0");
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SoundInstalled", 1), 0u);
  EXPECT_EQ(Script(*dialog, "IsSoundInstalled"), u"1");
  Script(*dialog, "DeleteSoundPack");
  EXPECT_EQ(Script(*dialog, "IsSoundInstalled"), u"0");
  EXPECT_NE(Journal().find("DeleteSoundPack() -> 0"), std::string::npos);

  Script(*dialog, "SnxGetSize");
  EXPECT_NE(Journal().find("GetSandboxSize(0) -> 0"), std::string::npos);
}

TEST_F(ZmDlg_SettingsTest, TheAccountAddressIsShownWhenThePageHasItsField) {
  // Stored before the dialog opens; the script method then copies it into the field.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/AccountEmail", u"ann@example.com"), 0u);
  auto dialog = Open(nullptr, "<html><body><input id=account_email type=text></body></html>");
  Script(*dialog, "RefreshAccountEmail");
  EXPECT_EQ(dialog->Find(u"account_email").get_value().get_string(), u"ann@example.com");
}

TEST_F(ZmDlg_SettingsTest, LearnMoreOpensItsRemoteContentPageInTheUsersOwnBrowser) {
  apptest::ResolveIpmAddress(*app_);
  std::unique_ptr<TestSettings> dialog = Open();
  shell::ClearRecordedShellExecutes();
  // The journal keeps growing, so its present length marks where the search for a browser launch
  // has to begin.
  const size_t journaled = Journal().size();
  ZmHtm_Command learnMore(u"learn_more");
  EXPECT_TRUE(dialog->HandleHtmlCommand(learnMore));
  std::u16string expected;
  // The expected address comes from the program's own builder with page number 28, so the test
  // pins the page and not the form of the address.
  ASSERT_EQ(BuildIpmRequestUrl(expected, 28), 0);
  const std::vector<shell::ShellExecuteCall> opened = shell::RecordedShellExecutes();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].file, expected);
  EXPECT_EQ(Journal().find("LaunchChrome(", journaled), std::string::npos) << "the engine's browser is not asked";
}

}  // namespace
