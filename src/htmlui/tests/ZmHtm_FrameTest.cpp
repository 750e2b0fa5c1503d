/*
 * Drives a frame window that shows contents pages inside its own page, and checks what happens to
 * edits, element states, task bar marks, focus and notifications when the contents change. A test
 * opens a frame from markup, sends it text commands or window messages, and then looks at the live
 * document and the stored settings. Edits outlive a page switch but reach the settings only with
 * the ok command, so many tests compare an element's value with the stored one. The application,
 * adapter factory and engine journal are shared with the fixture's base; a failure has to be set
 * just before the step it should hit and cleared before the next.
 */
#include "htmlui/windows/ZmHtm_Frame.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsPageTestSupport.h"
#include "crt/Utf.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/TestInput.h"
#include "settings/interfaces/ZmCfg_ListView.h"
#include "settings/interfaces/ZmConfigFactory.h"
#include "settings/testing/TestConfigFailures.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using htmlayout::dom::element;
using htmlui::testing::SettingsPageTest;
using settings::testing::ConfigOperation;

// The first code past the window's notification groups.
constexpr AppEvent kPastTheGroups = static_cast<AppEvent>(htmlui::NotificationGroups::kGroupCount);
constexpr UINT kSettingsFrameFlags = 0x83;
constexpr char16_t kFramePage[] = u"IDR_HTM_TEST_FRAME";
constexpr char16_t kGeneral[] = u"frame_general.htm";
constexpr char16_t kNetwork[] = u"frame_network.htm";
// Differs from 0, the answer to a refused request, so a test can tell whether the handler was
// reached.
constexpr LRESULT kAccessibleObject = 42;

// A frame with its task bar in the frame's own page, a subscriber outside the contents and OK and Cancel.
constexpr char kFrameMarkup[] =
    "<html><head><style>body { margin: 0 } frame { display: block; width: 400px; height: 300px }</style></head>"
    "<body id=body>"
    "<div id=menubar_container><div id=menu-bar><div class=task_bar>"
    "<div class=sub id=general_task zm_command=\"load_page:frame_general.htm\" cur>General</div>"
    "<div class=sub id=network_task zm_command=\"load_page:frame_network.htm\">Network</div>"
    "</div></div></div>"
    "<div id=outside_subscriber>outside</div>"
    "<frame id=contents></frame>"
    "</body></html>";

// The task bar in a page of its own, in the element "tasks", as the settings window has it.
constexpr char kFrameWithTasksMarkup[] =
    "<html><body id=body><frame id=tasks src=\"res:frame_tasks.htm\"></frame><frame id=contents></frame>"
    "</body></html>";

// The first contents page in the frame's own page, loaded with it, as the settings window opens on a page.
constexpr char kFrameWithRowsMarkup[] =
    "<html><body id=body><frame id=contents src=\"res:frame_rows.htm\"></frame></body></html>";

// A list setting of two rows of one cell each.
class StoredRows final : public ZmCfg_ListView {
 public:
  explicit StoredRows(HELEMENT element) : ZmCfg_ListView(element) {}
  std::u16string GetKey() const override { return u"RW_TEST_ROWS"; }
  // Fills the cells with fixed texts and reports success with 0, so the list has rows without a
  // stored setting.
  DWORD Load() override {
    GetCells() = {u"Home", u"Office"};
    return 0;
  }
  DWORD Save() override { return 0; }
};

// Makes the list adapter for "rows" and leaves every other binding to the test factory.
class RowsFactory final : public ZmConfigFactory {
 public:
  // Keeps only a reference, so the other factory has to outlive this one.
  explicit RowsFactory(ZmConfigFactory& others) : others_(others) {}
  std::unique_ptr<ZmCfg_Item> Create(HELEMENT bound, const VALUE* initial, LPCWSTR context,
                                     LPCWSTR definition) override {
    const char16_t* binding = element(bound).get_attribute("RW");
    // get_attribute gives null for an absent attribute, so the pointer is tested before it becomes
    // a string view.
    if (definition == nullptr && binding != nullptr && std::u16string_view(binding) == u"rows") {
      return std::make_unique<StoredRows>(bound);
    }
    return others_.Create(bound, initial, context, definition);
  }

 private:
  ZmConfigFactory& others_;
};

// Notes the group notifications that reach elements and the Tab events the task bar gets; answers the
// accessibility request of its window once the frame lets it through.
class TestFrame : public ZmHtm_Frame {
 public:
  // The markup is set here so that it is in place before Open calls CreatePage.
  explicit TestFrame(std::string_view markup) : ZmHtm_Frame(kSettingsFrameFlags) { SetHtmlText(markup); }

  // An event can pass here twice, first sinking and then bubbling, with the phase held as a flag
  // in cmd. The flags are stripped to compare the code. Notifications and list writes count only
  // while bubbling, so one event is not noted twice; the Tab event is caught while sinking.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override {
    const UINT code = params.cmd & ~(HANDLED | SINKING);
    const bool sinking = (params.cmd & SINKING) != 0;
    if (code == kGroupNotificationEvent && !sinking) {
      notified.push_back(IdOf(params.heTarget));
    }
    // Like the settings lists, a list appends a row for each cell written into it.
    if (code == kListWriteCells && !sinking && params.reason != 0) {
      // The reason carries a pointer to the cells. Old rows are not removed first, so a list
      // written twice shows its rows twice, which a test below relies on.
      for (const std::u16string& cell : *reinterpret_cast<const ZmCfg_ListView::Cells*>(params.reason)) {
        htmlayout::dom::element(params.heTarget).append(htmlayout::dom::element::create("div", cell.c_str()));
      }
    }
    if (code == kTaskBarTabEvent && sinking) {
      tabTargets.push_back(IdOf(params.heTarget));
      return takesTab ? TRUE : FALSE;
    }
    return ZmHtm_Frame::handle_event(element, params);
  }
  LRESULT OnGetObject(WPARAM, LPARAM) { return kAccessibleObject; }

  // An element without an id is noted as an empty string, so an unexpected receiver still shows up
  // in the lists.
  static std::u16string IdOf(HELEMENT target) {
    const char16_t* id = element(target).get_attribute("id");
    return id != nullptr ? id : u"";
  }

  std::vector<std::u16string> notified;
  std::vector<std::u16string> tabTargets;
  bool takesTab = true;

  DECLARE_MESSAGE_MAP()
};

// A derived map is searched before its base's, so an answer of 0 to WM_GETOBJECT shows that the
// frame stopped the message before the maps were searched.
BEGIN_MESSAGE_MAP(TestFrame, ZmHtm_Frame)
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

class ZmHtm_FrameTest : public SettingsPageTest {
 protected:
  // Stored before a frame opens, because the pages read their settings as they load. Ann and 80
  // are the values the tests start from.
  ZmHtm_FrameTest() {
    SetSetting(u"zemro5/Common/Name", u"Ann");
    SetSetting(u"zemro5/Network/Port", u"80");
  }

  // The caller owns the frame. A failed creation is only recorded, since ASSERT cannot be used in
  // a function that returns a value.
  std::unique_ptr<TestFrame> Open(std::string_view markup = kFrameMarkup) {
    auto frame = std::make_unique<TestFrame>(markup);
    EXPECT_TRUE(frame->CreatePage(kFramePage, kSettingsFrameFlags));
    return frame;
  }
  // Sends the command without a source element. True means only that the frame handled it: a page
  // load that is ignored or refused passes here too, so callers check the outcome themselves.
  static void Run(ZmHtm_Frame& frame, std::u16string_view text) {
    ZmHtm_Command command(text, nullptr, &frame);
    EXPECT_TRUE(frame.HandleHtmlCommand(command)) << crt::Utf16ToUtf8(text);
  }
  static void Switch(ZmHtm_Frame& frame, std::u16string_view page) { Run(frame, u"load_page:" + std::u16string(page)); }
  // Searches through the nested frames as well. The result is an invalid element when nothing
  // matches, which tests use to show that a page was replaced. Elements are looked up again after
  // a switch because the old page's are gone.
  static element Find(const ZmHtm_Frame& frame, std::u16string_view id) {
    return FindFirstMatchingDeep(frame.GetRootElement(), u"#" + std::u16string(id));
  }
  static std::u16string ValueOf(const ZmHtm_Frame& frame, std::u16string_view id) {
    return Find(frame, id).get_value().get_string();
  }
  // Sets the value directly, without keyboard input; the validation test needs real typing and
  // does not use this.
  static void Type(const ZmHtm_Frame& frame, std::u16string_view id, std::u16string_view text) {
    Find(frame, id).set_value(json::value(text));
  }
  // The attribute counts by its presence, so an empty cur marks the item as well.
  static bool IsCurrentTask(const ZmHtm_Frame& frame, std::u16string_view id) {
    return Find(frame, id).get_attribute("cur") != nullptr;
  }
  // Counts the writes in the whole journal, so a test clears the journal first to count those of a
  // single step.
  int SettingWrites() const {
    const std::string journal = engine_.Journal();
    int writes = 0;
    for (size_t at = journal.find("SetPropertyString("); at != std::string::npos;
         at = journal.find("SetPropertyString(", at + 1)) {
      ++writes;
    }
    return writes;
  }
};

TEST_F(ZmHtm_FrameTest, AChangedSettingSurvivesASwitchToAnotherPageAndBack) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  EXPECT_EQ(ValueOf(*frame, u"name"), u"Ann");
  Type(*frame, u"name", u"Bob");
  Switch(*frame, kNetwork);
  EXPECT_EQ(frame->ContentsPage(), kNetwork);
  EXPECT_FALSE(Find(*frame, u"name").is_valid()) << "the general page was replaced";
  // The general page is built anew here, so Bob can only come from the change kept when it was
  // left; the stored setting would give Ann.
  Switch(*frame, kGeneral);
  EXPECT_EQ(ValueOf(*frame, u"name"), u"Bob");
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Ann") << "nothing is saved before OK";
}

TEST_F(ZmHtm_FrameTest, TheTaskBarEntryAPageIsAskedFromBecomesTheCurrentOne) {
  // Only a source inside the task bar moves the mark. In the other two rows it stays on
  // general_task, where the markup put it, although the network page is loaded.
  const struct {
    // The element the command came from; none for a command from code.
    const char16_t* source;
    const char16_t* current;
  } rows[] = {
      {u"network_task", u"network_task"},
      {u"outside_subscriber", u"general_task"},
      {nullptr, u"general_task"},
  };
  for (const auto& row : rows) {
    auto frame = Open();
    const element source = row.source != nullptr ? Find(*frame, row.source) : element();
    ZmHtm_Command command(u"load_page:" + std::u16string(kNetwork), source, frame.get());
    EXPECT_TRUE(frame->HandleHtmlCommand(command));
    const std::string label = row.source != nullptr ? crt::Utf16ToUtf8(row.source) : "none";
    EXPECT_EQ(frame->ContentsPage(), kNetwork) << label;
    EXPECT_TRUE(IsCurrentTask(*frame, row.current)) << label;
    // Two booleans that differ mean that exactly one of the items is marked.
    EXPECT_NE(IsCurrentTask(*frame, u"network_task"), IsCurrentTask(*frame, u"general_task")) << "one only: " << label;
  }
}

TEST_F(ZmHtm_FrameTest, AContentsPageLoadedWithTheFramesPageShowsEachRowOfItsListOnce) {
  // Has to be installed before Open, since this markup loads its contents together with the
  // frame's page. Declared before the frame, it also outlives it.
  RowsFactory rows(factory_);
  app_->valueAdapterFactory = &rows;
  auto frame = Open(kFrameWithRowsMarkup);
  const element list = Find(*frame, u"rows");
  ASSERT_TRUE(list.is_valid());
  std::vector<std::u16string> shown;
  for (UINT index = 0; index < list.children_count(); ++index) {
    shown.push_back(list.child(index).text());
  }
  // Cells written a second time would give Home, Office, Home, Office.
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"Home", u"Office"}));
}

TEST_F(ZmHtm_FrameTest, CancelDiscardsTheKeptChanges) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  Type(*frame, u"name", u"Bob");
  // Leaving the page moves the edit into the kept changes, so cancel has to discard those and not
  // just the text on screen.
  Switch(*frame, kNetwork);
  engine_.ClearJournal();
  Run(*frame, u"cancel");
  EXPECT_EQ(SettingWrites(), 0);
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Ann");
}

TEST_F(ZmHtm_FrameTest, OkSavesTheChangesOfEveryPageLeftAndOfTheCurrentOne) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  Type(*frame, u"name", u"Bob");
  Switch(*frame, kNetwork);
  Type(*frame, u"port", u"8080");
  engine_.ClearJournal();
  Run(*frame, u"ok");
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Bob");
  EXPECT_EQ(Setting(u"zemro5/Network/Port"), u"8080");
  // One write for each changed setting: the name from the page left earlier, the port from the
  // page still shown.
  EXPECT_EQ(SettingWrites(), 2);
}

TEST_F(ZmHtm_FrameTest, TwoElementsOfOneSettingOnDifferentPagesShareTheKeptValue) {
  auto frame = Open();
  Switch(*frame, kNetwork);
  Type(*frame, u"port", u"8080");
  Switch(*frame, kGeneral);
  // Both elements are bound to the port setting, so the value goes from 80 to 8080 on one page and
  // to 443 on the other, and the last edit is the one saved.
  EXPECT_EQ(ValueOf(*frame, u"port_too"), u"8080");
  Type(*frame, u"port_too", u"443");
  Switch(*frame, kNetwork);
  EXPECT_EQ(ValueOf(*frame, u"port"), u"443");
  Run(*frame, u"ok");
  EXPECT_EQ(Setting(u"zemro5/Network/Port"), u"443");
}

TEST_F(ZmHtm_FrameTest, AnElementWhoseSettingCouldNotBeReadKeepsNoPendingEdit) {
  // The failure covers only the loading of the general page and is lifted before the switch. If
  // the unread element were kept as an edit, ok would write its value over Ann.
  factory_.failures.Fail(ConfigOperation::Load, 5);
  auto frame = Open();
  Switch(*frame, kGeneral);
  factory_.failures.Clear();
  Switch(*frame, kNetwork);
  engine_.ClearJournal();
  Run(*frame, u"ok");
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Ann");
  EXPECT_EQ(engine_.Journal().find("SetPropertyString(zemrocfg://zemro5/Common/Name"), std::string::npos)
      << engine_.Journal();
}

TEST_F(ZmHtm_FrameTest, AFailedSaveAtOkShowsTheFirstFailureAndKeepsTheFrameOpenWithItsEdits) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  Type(*frame, u"name", u"Bob");
  // Set after the page has loaded, so that only the save fails. The box is expected to show this
  // code as its text.
  factory_.failures.Fail(ConfigOperation::Save, 1722);
  win32::ClearRecorders();
  Run(*frame, u"ok");
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"1722");
  EXPECT_NE(frame->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(frame->IsWindowVisible()) << "the frame stays open";
  EXPECT_EQ(ValueOf(*frame, u"name"), u"Bob");
  EXPECT_TRUE(app_->Calls(u"OnSettingsSaved").empty());

  // The edit is still in the page, so a second ok saves it without further typing. The box count
  // stays at 1 because this attempt shows none.
  factory_.failures.Clear();
  Run(*frame, u"ok");
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Bob");
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 1u);
}

TEST_F(ZmHtm_FrameTest, ALoadPageWhileAModalDialogDisablesTheFrameIsIgnored) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  // A modal dialog disables its owner window, which is imitated here without opening one. The
  // ignored command still counts as handled, as Switch expects.
  frame->EnableWindow(FALSE);
  Switch(*frame, kNetwork);
  EXPECT_EQ(frame->ContentsPage(), kGeneral);
  EXPECT_TRUE(Find(*frame, u"name").is_valid());
  frame->EnableWindow(TRUE);
  Switch(*frame, kNetwork);
  EXPECT_EQ(frame->ContentsPage(), kNetwork);
}

// Entries name the frame as their command's target (as the settings window's do) or no target.
TEST_F(ZmHtm_FrameTest, LeavingAnInvalidPageKeepsItAndItsTaskBarItem) {
  for (const std::u16string target : {u"", u"frame:"}) {
    SCOPED_TRACE(crt::Utf16ToUtf8(target));
    auto frame = Open();
    for (const auto& [id, page] : {std::pair{u"general_task", kGeneral}, std::pair{u"network_task", kNetwork}}) {
      // Gives "load_page:frame_general.htm" in the first round and
      // "frame:load_page:frame_general.htm" in the second. The mark has to return to the right
      // item with either form.
      Find(*frame, id).set_attribute("zm_command", (target + u"load_page:" + page).c_str());
    }
    Switch(*frame, kGeneral);
    element name = Find(*frame, u"name");
    // The presence of invalid_value makes the element invalid, even with an empty value;
    // error_message supplies the text of the box.
    name.set_attribute("invalid_value", u"");
    name.set_attribute("error_message", u"Say more");
    // The task bar marks the clicked item before the command arrives.
    Find(*frame, u"general_task").remove_attribute("cur");
    Find(*frame, u"network_task").set_attribute("cur", u"");
    // The recorder is not cleared between the two rounds, so the new box is counted from here.
    const size_t boxesBefore = win32::RecordedMessageBoxes().size();

    Switch(*frame, kNetwork);

    EXPECT_EQ(frame->ContentsPage(), kGeneral);
    EXPECT_TRUE(Find(*frame, u"name").is_valid());
    EXPECT_TRUE(IsCurrentTask(*frame, u"general_task"));
    EXPECT_FALSE(IsCurrentTask(*frame, u"network_task"));
    const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_EQ(boxes.back().text, u"Say more");
  }
}

TEST_F(ZmHtm_FrameTest, AFiveWordLoadPageSetsTheContextTheNewPageBindsWith) {
  auto frame = Open();
  // Drops what was created while the frame opened, so the list below holds only the adapters of
  // the network page.
  factory_.creations.clear();
  // The words are target, command, page, context type and context id. The id has to be set before
  // the page binds its elements, since the port's adapter is created with rule7 as its context.
  Run(*frame, u"frame:load_page:frame_network.htm:firewall:rule7");
  EXPECT_EQ(frame->ContextType(), u"firewall");
  EXPECT_EQ(frame->ContextId(), u"rule7");
  EXPECT_EQ(factory_.creations, (std::vector<std::u16string>{u"text:zemro5/Network/Port | rule7"}));
}

TEST_F(ZmHtm_FrameTest, ALoadPageOfTwoWordsChangesNothingButTheSavedStates) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  Find(*frame, u"listed").set_state(STATE_CHECKED);
  // The page name is missing, so the contents stay as they are, but the states of the current page
  // are still saved under keys such as "frame_general.htm:listed".
  Run(*frame, u"frame:load_page");
  EXPECT_EQ(frame->ContentsPage(), kGeneral);
  EXPECT_TRUE(frame->IsContentsReady());
  DWORD saved = 0;
  // LoadUiValue answers 0 when the value was found.
  EXPECT_EQ(app_->LoadUiValue(u"frame_general.htm:listed", &saved, sizeof(saved)), 0);
  EXPECT_EQ(saved, static_cast<DWORD>(STATE_CHECKED));
}

TEST_F(ZmHtm_FrameTest, NotificationsReachOnlyTheSubscribersInsideTheContents) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  // Both elements subscribe to the same event, so only their place in the document decides which
  // of them is told.
  frame->Subscribe(AppEvent::kFileSignatureReady, Find(*frame, u"outside_subscriber"));
  frame->Subscribe(AppEvent::kFileSignatureReady, Find(*frame, u"inside_subscriber"));
  frame->SendNotification(AppEvent::kFileSignatureReady, 0);
  EXPECT_EQ(frame->notified, (std::vector<std::u16string>{u"inside_subscriber"}));
  frame->notified.clear();
  // This code belongs to no group, so even the subscriber inside the contents hears nothing.
  frame->SendNotification(kPastTheGroups, 0);
  EXPECT_TRUE(frame->notified.empty());
}

TEST_F(ZmHtm_FrameTest, WithoutContentsTheWholePageGetsTheNotifications) {
  // This page has no contents element, so there is nothing to narrow the receivers down to.
  auto frame = Open("<html><body><div id=subscriber>x</div></body></html>");
  frame->Subscribe(AppEvent::kStatisticsChanged, Find(*frame, u"subscriber"));
  frame->SendNotification(AppEvent::kStatisticsChanged, 0);
  EXPECT_EQ(frame->notified, (std::vector<std::u16string>{u"subscriber"}));
}

TEST_F(ZmHtm_FrameTest, AccessibilityIsRefusedUntilTheContentsAreReady) {
  auto frame = Open();
  const HWND window = frame->GetSafeHwnd();
  // The contents frame has no page yet, so the request is refused although the window itself
  // exists.
  EXPECT_EQ(SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT), 0);
  Switch(*frame, kGeneral);
  EXPECT_TRUE(frame->HasLoadedContents());
  EXPECT_EQ(SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT), kAccessibleObject);
  // A page that cannot be loaded makes the contents unready again, and the earlier successful load
  // no longer counts.
  Switch(*frame, u"frame_missing.htm");
  EXPECT_FALSE(frame->IsContentsReady());
  EXPECT_EQ(SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT), 0);
}

TEST_F(ZmHtm_FrameTest, TheTaskBarsCurrentItemHasTheFocusOnceContentsLoad) {
  auto frame = Open(kFrameWithTasksMarkup);
  // Opening the frame alone does not move the focus; the first contents page does.
  EXPECT_FALSE(Find(*frame, u"general_task").get_state(STATE_FOCUS));
  Switch(*frame, kGeneral);
  EXPECT_TRUE(Find(*frame, u"general_task").get_state(STATE_FOCUS));
}

TEST_F(ZmHtm_FrameTest, TabGoesToTheTaskBarWhenItTakesIt) {
  auto frame = Open(kFrameWithTasksMarkup);
  // The answer 1 says that the key was taken, which follows from the TRUE the test frame returns
  // for the Tab event.
  EXPECT_EQ(SendMessageW(frame->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0), 1);
  EXPECT_EQ(frame->tabTargets, (std::vector<std::u16string>{u"tasks_body"}));
}

TEST_F(ZmHtm_FrameTest, TheOpenPageMessageLoadsThePageAndMarksItsTaskBarItem) {
  auto frame = Open(kFrameWithTasksMarkup);
  // The message carries a pointer to the page name. SendMessageW returns only after handling, so
  // the text has to last just for the call.
  SendMessageW(frame->GetSafeHwnd(), WM_ZM_OPEN_CONTENTS_PAGE, reinterpret_cast<WPARAM>(kNetwork), 0);
  EXPECT_EQ(frame->ContentsPage(), kNetwork);
  EXPECT_TRUE(Find(*frame, u"port").is_valid());
  EXPECT_TRUE(IsCurrentTask(*frame, u"network_task"));
  EXPECT_FALSE(IsCurrentTask(*frame, u"general_task"));
}

TEST_F(ZmHtm_FrameTest, TheOpenPageMessageOfAnotherThreadIsIgnored) {
  auto frame = Open(kFrameWithTasksMarkup);
  // Fetched before the thread starts, so the thread uses only the handle and leaves the frame
  // object alone.
  const HWND window = frame->GetSafeHwnd();
  // Another thread stands for another process, whose pointer means nothing here: it is never read.
  std::atomic<bool> answered = false;
  std::thread other([window, &answered] {
    SendMessageW(window, WM_ZM_OPEN_CONTENTS_PAGE, 0xDEAD0000, 0);
    answered = true;
  });
  // A message sent from another thread waits until the window's own thread handles it. Joining at
  // once would leave both threads waiting for each other, so messages are dispatched until the
  // answer is in.
  while (!answered) {
    win32::testing::DispatchPending();
  }
  other.join();
  EXPECT_EQ(frame->ContentsPage(), u"");
  EXPECT_TRUE(IsCurrentTask(*frame, u"general_task"));
}

TEST_F(ZmHtm_FrameTest, ElementStatesAreKeptPerContentsPageAndACheckedCaptionReopensItsBox) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  Find(*frame, u"listed").set_state(STATE_EXPANDED);
  Find(*frame, u"advanced").set_state(STATE_CHECKED);
  // Leaving the page stores its states; the elements that held them are gone afterwards.
  Switch(*frame, kNetwork);
  EXPECT_FALSE(Find(*frame, u"listed").is_valid());
  Switch(*frame, kGeneral);
  EXPECT_TRUE(Find(*frame, u"listed").get_state(STATE_EXPANDED));
  const element box = Find(*frame, u"advanced_box");
  // The test set no state on the box itself, so its expansion and its height follow from the
  // restored check mark of the caption.
  EXPECT_TRUE(box.get_state(STATE_EXPANDED));
  const char16_t* height = box.get_style_attribute("height");
  ASSERT_NE(height, nullptr);
  EXPECT_GT(std::stoi(crt::Utf16ToUtf8(height)), 0);
  DWORD other = 0;
  // An answer other than 0 means that no value is stored under the network page's key.
  EXPECT_NE(app_->LoadUiValue(u"frame_network.htm:listed", &other, sizeof(other)), 0) << "kept per page";
}

TEST_F(ZmHtm_FrameTest, AnEditedValueIsCheckedByTheApplication) {
  struct Case {
    const char* name;
    std::optional<std::u16string> failure;
    bool hasMessageElement;
    std::u16string invalidMark;
    std::u16string errorMessage;
  };
  const Case cases[] = {
      {"valid", std::nullopt, false, u"<absent>", u"<absent>"},
      {"invalid", u"Too long", false, u"", u"Too long"},
      {"invalid with a message element", u"Too long", true, u"", u"Earlier"},
  };
  for (const Case& c : cases) {
    // The application's verdict is set before the frame opens: no value accepts the text, a string
    // rejects it with that message.
    app_->validationFailure = c.failure;
    auto frame = Open();
    Switch(*frame, kGeneral);
    element name = Find(*frame, u"name");
    name.set_attribute("validation", u"length(3)");
    name.set_attribute("error_message", u"Earlier");
    // The mark starts out opposite to the expected result, so a check that does nothing fails in
    // all three cases.
    if (c.failure) {
      name.remove_attribute("invalid_value");
    } else {
      name.set_attribute("invalid_value", u"");
    }
    if (c.hasMessageElement) {
      // With a message element named, the old error_message is expected to stay "Earlier" instead
      // of becoming "Too long".
      name.set_attribute("message_id", u"why");
    }
    // Typed keys go to the focused element, and the input is what triggers the check.
    hlengine::testing::Focus(name);
    hlengine::testing::TypeText(frame->GetSafeHwnd(), u"x");
    EXPECT_EQ(Attribute(name, "invalid_value"), c.invalidMark) << c.name;
    EXPECT_EQ(Attribute(name, "error_message"), c.errorMessage) << c.name;
    const std::vector<std::u16string> checks = app_->Calls(u"ValidateValue");
    ASSERT_FALSE(checks.empty()) << c.name;
    EXPECT_EQ(checks.back(), u"length(3)") << c.name;
  }
}

TEST_F(ZmHtm_FrameTest, TheScriptAsksForTheContentsPagesUrl) {
  auto frame = Open();
  Switch(*frame, kNetwork);
  XCALL_PARAMS call{};
  call.method_name = "GetContentsPageURL";
  EXPECT_TRUE(frame->handle_scripting_call(frame->GetRootElement(), call));
  // The script gets the full address with its res: prefix, while ContentsPage gives the bare page
  // name.
  EXPECT_EQ(json::value::from(call.retval).get_string(), u"res:frame_network.htm");
  // The caller owns the returned value and releases it, here after its string has been compared.
  ValueClear(&call.retval);
}

TEST_F(ZmHtm_FrameTest, ContentsElementsAreKeyedByTheContentsPage) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  EXPECT_EQ(frame->GetPageUrl(Find(*frame, u"name")), kGeneral);
  // An element outside the contents falls back to the dialog's own key. The qualified call skips
  // the frame's override to obtain that key.
  EXPECT_EQ(frame->GetPageUrl(Find(*frame, u"outside_subscriber")), frame->ZmHtm_Dialog::GetPageUrl(nullptr));
}

TEST_F(ZmHtm_FrameTest, TheOkCommandOfTheDialogManagerCountsOnlyWithTheFocusOnTheFrame) {
  auto frame = Open();
  Switch(*frame, kGeneral);
  Type(*frame, u"name", u"Bob");
  ::SetFocus(MainHwnd());
  // The focus is on the main window, so this IDOK is ignored and the edit stays unsaved; the same
  // message below saves it once the frame has the focus.
  SendMessageW(frame->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Ann");
  ::SetFocus(frame->GetSafeHwnd());
  SendMessageW(frame->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Bob");
}

TEST_F(ZmHtm_FrameTest, TheMenuBarsNarrowestWidthSizesItsTasksAndContainer) {
  auto frame = Open(
      "<html><body><div id=menubar_container><div id=menu-bar>General Network Advanced</div></div>"
      "<div id=tasks>tasks</div></body></html>");
  frame->AdjustMenuBarWidth();
  const char16_t* width = Find(*frame, u"menu-bar").get_style_attribute("width");
  ASSERT_NE(width, nullptr);
  // stoi reads the leading number and ignores a unit after it.
  EXPECT_GT(std::stoi(crt::Utf16ToUtf8(width)), 0);
  for (const char16_t* id : {u"tasks", u"menubar_container"}) {
    const char16_t* sized = Find(*frame, id).get_style_attribute("width");
    ASSERT_NE(sized, nullptr) << crt::Utf16ToUtf8(id);
    // The texts are compared whole, so number and unit both have to match the menu bar's.
    EXPECT_EQ(std::u16string(sized), std::u16string(width)) << crt::Utf16ToUtf8(id);
  }
}

TEST_F(ZmHtm_FrameTest, WithoutContentsOkSavesThePageAtOnce) {
  // The bound element sits in the frame's own page, so ok has to save from there without a
  // contents page or a switch.
  auto frame = Open("<html><body><input type=text id=name RW=\"text:zemro5/Common/Name\"></body></html>");
  Type(*frame, u"name", u"Cy");
  Run(*frame, u"ok");
  EXPECT_EQ(Setting(u"zemro5/Common/Name"), u"Cy");
}

}  // namespace
