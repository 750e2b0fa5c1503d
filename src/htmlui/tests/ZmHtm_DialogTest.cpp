/*
 * Runs HTML dialogs through their whole life: creation from markup, placement, keyboard and mouse
 * handling, commands, and closing by a verb. Modeless dialogs are made by the fixture's Show(),
 * which sets the placement flags and then creates the page; modal ones block, so their closing
 * click is arranged beforehand, either by TestDialog when the page completes or by ClickingOwner
 * when the dialog goes idle. Dialogs read and write the shared store app_->uiValues, so the order
 * of saving, destroying and opening again decides what the next dialog sees. Tests that replace
 * app_->m_pMainWnd put the fixture's window back before the replacement goes away.
 */
#include "htmlui/dialogs/ZmHtm_Dialog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "browser/interfaces/CefWindowParams.h"
#include "gdi/Gdi.h"
#include "hlengine/EventApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "htmlui/elements/IsPointInElement.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/windows/CMMTimer.h"
#include "machine/WindowsPath.h"
#include "mfc/DialogInitHook.h"
#include "settings/interfaces/ZmCfg_Item.h"
#include "suite/log/LogModule.h"
#include "win32/Display.h"
#include "win32/Input.h"
#include "win32/MultimediaTimers.h"
#include "win32/VirtualKeys.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using htmlui::testing::HtmlWindowTest;

constexpr char16_t kPage[] = u"IDR_HTM_TEST_DIALOG";
constexpr char16_t kUiLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";

// Margins and padding are zero so that the page's minimum size is that of its content and window
// sizes can be predicted. The second argument goes into the body tag as it stands: "full_screen"
// gives a body with that bare attribute.
std::string Page(std::string_view body, std::string_view bodyAttributes = "") {
  return "<html><head><style>body { margin: 0; padding: 0 } button { display: block }</style></head><body id=body " +
         std::string(bodyAttributes) + ">" + std::string(body) + "</body></html>";
}

// A dialog on a page given as text; a verb to click once the page is complete, for the modal runs.
class TestDialog : public ZmHtm_Dialog {
 public:
  TestDialog(std::string_view markup, UINT windowFlags) : ZmHtm_Dialog(windowFlags) { SetHtmlText(markup); }

  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmHtm_Dialog::OnDocumentComplete(uid);
    for (const char16_t* button : clicksWhenShown) {
      // Posted rather than sent, so the click is handled from the message loop after completion
      // has finished. A modal dialog would otherwise be told to end while it is still being set
      // up. Several buttons are clicked in list order.
      GetElementW(button).post_event(BUTTON_CLICK);
    }
    return answer;
  }
  // Counts the requests in place of loading the page again, which keeps the document under test
  // unchanged.
  void Reload() override { ++reloads; }

  std::vector<const char16_t*> clicksWhenShown;
  int reloads = 0;
};

// Records the order in which the dialog saves its pending adapters.
class RecordingAdapter : public ZmCfg_Item {
 public:
  // The list is held by reference and must outlive the adapter. The dialog owns the adapters, so
  // tests declare the list before the dialog.
  RecordingAdapter(std::vector<std::string>& saved, std::string name)
      : ZmCfg_Item(nullptr), saved_(saved), name_(std::move(name)) {}
  void Copy(const ZmCfg_Item*) override {}
  std::u16string GetKey() const override { return crt::Utf8ToUtf16(name_); }
  DWORD ReadWidget(HELEMENT) override { return 0; }
  DWORD WriteWidget(HELEMENT) override { return 0; }
  DWORD Save() override {
    saved_.push_back(name_);
    return 0;
  }
  DWORD Load() override { return 0; }

 private:
  std::vector<std::string>& saved_;
  std::string name_;
};

class ZmHtm_DialogTest : public HtmlWindowTest {
 protected:
  // Gives the application an empty store for UI values, so that what dialogs save can be inspected
  // and preset.
  ZmHtm_DialogTest() { app_->uiValues.emplace(); }

  // A modeless dialog on the markup, made and shown.
  std::unique_ptr<TestDialog> Show(std::string_view markup, UINT windowFlags = 0, UINT placement = 0x3C) {
    auto dialog = std::make_unique<TestDialog>(markup, windowFlags);
    // Set before CreatePage, because the dialog is placed while it is being created.
    dialog->placementFlags = placement;
    EXPECT_TRUE(dialog->CreatePage(kPage, windowFlags));
    return dialog;
  }
  static RECT WindowRect(const CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    return rect;
  }
  static bool HasState(const ZmHtm_Dialog& dialog, std::u16string_view id, UINT state) {
    // True when at least one of the given state bits is set, so a combined mask does not prove
    // that all of them are.
    return (dialog.GetElementW(id).get_state() & state) != 0;
  }
  void Save(std::u16string_view name, RECT rect) {
    // The stored form of a rectangle is four 32-bit integers in the order left, top, right,
    // bottom.
    const int32_t values[4] = {rect.left, rect.top, rect.right, rect.bottom};
    app_->SaveUiValue(std::u16string(name).c_str(), values, sizeof(values));
  }
};

TEST_F(ZmHtm_DialogTest, PageVerbsEndTheModalRunWithTheirCodesAndAreKeptAsTheLastVerb) {
  struct Case {
    const char* verb;
    INT_PTR result;
  };
  // "close" shares its result with "cancel", so the result alone cannot tell them apart; LastVerb
  // still can.
  const Case cases[] = {{"close", IDCANCEL}, {"ok", IDOK},       {"cancel", IDCANCEL},
                        {"abort", IDABORT},  {"retry", IDRETRY}, {"ignore", IDIGNORE},
                        {"yes", IDYES},      {"no", IDNO},       {"continue", IDCONTINUE}};
  for (const Case& c : cases) {
    TestDialog dialog(Page(std::string("<button id=go zm_command=") + c.verb + ">go</button>"), kDialogFrameless);
    // The click has to be prepared first, since DoModalPage does not return until something ends
    // the dialog.
    dialog.clicksWhenShown = {u"go"};
    EXPECT_EQ(dialog.DoModalPage(kPage), c.result) << c.verb;
    EXPECT_EQ(dialog.LastVerb(), crt::Utf8ToUtf16(c.verb)) << c.verb;
    EXPECT_FALSE(IsWindow(dialog.GetSafeHwnd())) << c.verb;
  }
}

// A page no module holds would leave a modal loop over an empty window: the run ends before the window shows,
// the caller learns it and the UI log names the page.
TEST_F(ZmHtm_DialogTest, AModalDialogWhosePageIsInNoModuleEndsAtOnceAndTheLogNamesThePage) {
  ASSERT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kUiLog, 0, true), 0u);
  bool shown = false;
  // Without the ending, the shown window's first idle moment closes it: the run still returns, later.
  const mfc::testing::DialogInitHook whenShown(htmlui::kHtmlDialogTemplate, [&shown](CDialog& dialog) {
    shown = true;
    dialog.EndDialog(IDCANCEL);
  });
  // A plain dialog is used because TestDialog sets its text on construction, and text would
  // replace the search for the page.
  ZmHtm_Dialog dialog(kDialogFrameless);
  EXPECT_EQ(dialog.DoModalPage(u"IDR_HTM_DIALOG_NOT_PACKED"), kDialogPageMissing);
  EXPECT_FALSE(shown);
  std::filesystem::path log;
  // The log was set up under its Windows path; reading it back with a standard stream needs the
  // mapped file name.
  ASSERT_EQ(machine::MapWindowsPath(kUiLog, log), 0u);
  std::ifstream in(log, std::ios::binary);
  const std::string lines{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(lines.find("Dialog not shown: its page IDR_HTM_DIALOG_NOT_PACKED is in no resource module"),
            std::string::npos)
      << lines;
}

TEST_F(ZmHtm_DialogTest, AnUnknownVerbRunsItsCommandAndLeavesTheDialogOpen) {
  TestDialog dialog(Page("<button id=go zm_command=\"app:scan\">go</button><button id=cancel>x</button>"), 0);
  // The first click leaves the dialog open, so the second is needed to end the modal run. The
  // cancel button has no zm_command, and its id serves as the verb.
  dialog.clicksWhenShown = {u"go", u"cancel"};
  EXPECT_EQ(dialog.DoModalPage(kPage), IDCANCEL);
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:scan"}));
  EXPECT_EQ(dialog.LastVerb(), u"cancel");
}

TEST_F(ZmHtm_DialogTest, AnInvalidElementWithAMessageKeepsOkFromClosingAndIsFocused) {
  auto dialog =
      Show(Page("<p id=why>Too short</p><input id=name invalid_value message_id=why>"
                "<button id=ok>OK</button>"));
  ZmHtm_Command ok(u"ok", dialog->GetRootElement(), dialog.get());
  // The command counts as handled even though validation stopped it. The message is the text of
  // the element that message_id names, and the box belongs to the dialog.
  EXPECT_TRUE(dialog->HandleHtmlCommand(ok));
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, dialog->GetSafeHwnd());
  EXPECT_EQ(boxes[0].text, u"Too short");
  EXPECT_TRUE(HasState(*dialog, u"name", STATE_FOCUS));
  EXPECT_TRUE(dialog->IsWindowVisible()) << "the dialog stays open";
}

TEST_F(ZmHtm_DialogTest, TheErrorMessageAttributeAlsoBlocksButAnInvalidElementWithoutMessageDoesNot) {
  auto blocked = Show(Page("<input id=name invalid_value error_message=\"Say more\">"));
  EXPECT_FALSE(blocked->Validate(blocked->GetRootElement()));
  ASSERT_EQ(win32::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(win32::RecordedMessageBoxes()[0].text, u"Say more");

  // The message_id leads to no element, so there is no text to show and OK goes through. Recorded
  // boxes add up over the test, which is why the count stays at 1 instead of being 0.
  auto dialog = Show(Page("<input id=name invalid_value message_id=nowhere>"));
  ZmHtm_Command ok(u"ok", dialog->GetRootElement(), dialog.get());
  dialog->HandleHtmlCommand(ok);
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 1u) << "no second box";
  EXPECT_FALSE(dialog->IsWindowVisible()) << "OK ended the dialog";
}

TEST_F(ZmHtm_DialogTest, OkSavesThePendingAdaptersInKeyOrderAndReportsSavedSettingsOnlyForBoundPages) {
  std::vector<std::string> saved;
  auto dialog = Show(Page("<p>plain</p>"));
  // Added as b, then a, and saved as a, then b: the key decides the order, not the time of adding.
  dialog->AddPendingAdapter(u"b", std::make_unique<RecordingAdapter>(saved, "b"));
  dialog->AddPendingAdapter(u"a", std::make_unique<RecordingAdapter>(saved, "a"));
  ZmHtm_Command ok(u"ok", dialog->GetRootElement(), dialog.get());
  dialog->HandleHtmlCommand(ok);
  EXPECT_EQ(saved, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(app_->Calls(u"OnSettingsSaved").empty());

  // The RW attribute binds the input to a setting. That is what makes OK report saved settings;
  // the first page saved two adapters and reported nothing.
  auto bound = Show(Page("<input id=level RW=\"zemrocfg://x/Level\">"));
  ZmHtm_Command boundOk(u"ok", bound->GetRootElement(), bound.get());
  bound->HandleHtmlCommand(boundOk);
  EXPECT_EQ(app_->Calls(u"OnSettingsSaved").size(), 1u);
}

TEST_F(ZmHtm_DialogTest, UnderAScreenReaderAFramelessLayeredDialogIsFramedWithAChildHtmlWindow) {
  // Answered before the dialog is constructed, because the constructor already filters its flags.
  // Frameless, layered and region are taken out, which leaves 0 here; in the CreatePage call below
  // the sizable flag is the one that survives.
  app_->screenReaderAnswer = true;
  TestDialog dialog(Page("<p>text</p>"), kDialogFrameless | kDialogLayered | kDialogRegion);
  EXPECT_EQ(dialog.WindowFlags(), 0u);
  ASSERT_TRUE(dialog.CreatePage(kPage, kDialogFrameless | kDialogLayered | kDialogSizable));
  EXPECT_EQ(dialog.WindowFlags(), kDialogSizable);
  ASSERT_NE(dialog.GetChildWnd(), nullptr);
  // In this mode the HTML lives in a child window, so GetHwnd() and the dialog's own handle
  // differ. Without a screen reader there is no child and both are the same window, as the second
  // half shows.
  EXPECT_EQ(dialog.GetHwnd(), dialog.GetChildWnd()->GetSafeHwnd());
  EXPECT_EQ(dialog.GetExStyle() & WS_EX_LAYERED, 0u);
  RECT client{};
  dialog.GetClientRect(&client);
  RECT child{};
  dialog.GetChildWnd()->GetClientRect(&child);
  EXPECT_EQ(child.right, client.right) << "the child HTML window fills the dialog";
  EXPECT_EQ(child.bottom, client.bottom);

  app_->screenReaderAnswer = false;
  auto frameless = Show(Page("<p>text</p>"), kDialogFrameless | kDialogLayered);
  EXPECT_EQ(frameless->GetChildWnd(), nullptr);
  EXPECT_EQ(frameless->GetHwnd(), frameless->GetSafeHwnd());
  EXPECT_NE(frameless->GetExStyle() & WS_EX_LAYERED, 0u);
}

TEST_F(ZmHtm_DialogTest, AFramelessDialogAnswersAccessibilityClientsWithItsOwnFlag) {
  auto dialog = Show(Page("<p>text</p>"), kDialogFrameless);
  ASSERT_EQ(dialog->GetChildWnd(), nullptr);
  // The query is answered with 0, yet it has lasting effects: the refresh flag goes up, the root
  // gets the role "panel" and a UI value is stored. The flag stays up until NotifyAccessibleFocus
  // clears it.
  EXPECT_EQ(SendMessageW(dialog->GetSafeHwnd(), WM_GETOBJECT, 0, OBJID_CLIENT), 0) << "no accessible elements here";
  EXPECT_TRUE(dialog->accessibilityRefresh);
  EXPECT_EQ(std::u16string(dialog->GetRootElement().get_attribute("role")), u"panel");
  EXPECT_EQ(app_->uiValues->count(u"auto_open_scan_results"), 1u);
  dialog->NotifyAccessibleFocus();
  EXPECT_FALSE(dialog->accessibilityRefresh);
}

TEST_F(ZmHtm_DialogTest, ACompletedPageTitlesTheWindowWhenLocalisedAndJoinsTheTimer) {
  auto titled = Show(Page("<h1 id=title IDS=\"1234\">Scan report</h1>"), kDialogFrameless);
  CString text;
  titled->GetWindowText(text);
  EXPECT_EQ(std::u16string(text), u"Scan report");
  auto plain = Show(Page("<h1 id=title>Not localised</h1>"));
  plain->GetWindowText(text);
  EXPECT_EQ(std::u16string(text), u"Not localised") << "an untitled window takes its caption's text";

  CMMTimer& timer = CMMTimer::GetInstance();
  ASSERT_TRUE(timer.Start(10));
  // A one-shot timer due at the same 10 ms as the tick. Waiting for its event gives the timers'
  // own thread time to act after the clock is moved, instead of looking for the tick too early.
  HANDLE settled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  timeSetEvent(10, 0, reinterpret_cast<LPTIMECALLBACK>(settled), 0, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  clock_.Advance(10);
  WaitForSingleObject(settled, INFINITE);
  CloseHandle(settled);
  timer.Stop();
  // Once stopped and idle, the timers post nothing further, so the message found next comes from
  // the single advance of the clock.
  win32::WaitUntilMultimediaTimersIdle();
  MSG tick;
  EXPECT_TRUE(PeekMessageW(&tick, titled->GetSafeHwnd(), WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(tick.wParam, EventCode(AppEvent::kTimerTick));
  titled->DestroyWindow();
  plain->DestroyWindow();
}

// The desktop would show a window without a text with an empty title bar and task entry.
TEST_F(ZmHtm_DialogTest, AWindowWithoutALocalisedTitleTakesItsCaptionElseItsTitleArgumentElseItsPageName) {
  // A null caption means that the page has no title element, so there is no caption text to
  // compare.
  struct Case {
    const char* body;
    const char16_t* titleArgument;
    const char16_t* windowText;
    const char16_t* caption;
  };
  // The window text comes from the caption, else from the title argument, else from the page name,
  // where "IDR_HTM_TEST_DIALOG" becomes "TEST_DIALOG". An argument also fills an empty caption, as
  // the second row shows. The page name is used for the window alone and leaves the caption empty,
  // as in the third.
  const Case cases[] = {
      {"<span id=title>Clean-up</span>", u"Ignored", u"Clean-up", u"Clean-up"},
      {"<span id=title></span>", u"Firewall clean-up", u"Firewall clean-up", u"Firewall clean-up"},
      {"<span id=title></span>", nullptr, u"TEST_DIALOG", u""},
      {"<p>no caption</p>", u"Statistics", u"Statistics", nullptr},
      {"<p>no caption</p>", nullptr, u"TEST_DIALOG", nullptr},
  };
  for (const Case& c : cases) {
    TestDialog dialog(Page(c.body), 0);
    ZmHtm_Base::ParamMap arguments;
    if (c.titleArgument != nullptr) {
      arguments[u"title"] = c.titleArgument;
    }
    // The arguments are stored under the page's name and must be there before the page is created,
    // since the title is chosen during creation.
    dialog.ReplaceArgs(kPage, arguments);
    ASSERT_TRUE(dialog.CreatePage(kPage, 0)) << c.body;
    CString text;
    dialog.GetWindowText(text);
    EXPECT_EQ(std::u16string(text), c.windowText) << c.body;
    if (c.caption != nullptr) {
      EXPECT_EQ(dialog.GetElementW(u"title").text(), c.caption) << c.body;
    }
    dialog.DestroyWindow();
  }
}

TEST_F(ZmHtm_DialogTest, ElementStatesSavedOnDestroyComeBackAtTheNextOpening) {
  const std::string markup = Page("<div id=box REG=\"box\">box</div><div id=other REG=\"\">other</div>");
  auto first = Show(markup);
  // Focus is set along with the two lasting states to show that the saved value is filtered. The
  // key joins the page name and the REG value, giving "TEST_DIALOG:box"; an empty REG value saves
  // nothing.
  first->GetElementW(u"box").set_state(STATE_CHECKED | STATE_EXPANDED | STATE_FOCUS);
  first->DestroyWindow();
  ASSERT_TRUE(app_->uiValues->contains(u"TEST_DIALOG:box"));
  EXPECT_EQ(app_->uiValues->size(), 2u) << "the box and the placement, not the element without a name";

  auto second = Show(markup);
  EXPECT_TRUE(HasState(*second, u"box", STATE_CHECKED));
  EXPECT_TRUE(HasState(*second, u"box", STATE_EXPANDED));
  EXPECT_FALSE(HasState(*second, u"box", STATE_FOCUS)) << "only current, checked, expanded and collapsed";
}

TEST_F(ZmHtm_DialogTest, PlacementFollowsTheContentTheSavedRectangleAndTheWorkArea) {
  const std::string block = "<div style=\"width: 300px; height: 200px\">x</div>";
  struct Case {
    const char* what;
    std::string markup;
    UINT windowFlags;
    RECT workArea;
    LONG width;  // 0: the view's minimum size
    LONG height;
    LONG extra;  // added to the view's minimum size
  };
  // A fixed width and height apply where the page or the display dictates them. The optimal size
  // of 795 by 560 is cut to the work area when that is just 700 by 500. Full screen ignores the
  // work area and takes the display's full height of 1080, not 1040.
  const Case cases[] = {
      {"framed sizable gets 2 px more", Page(block), kDialogSizable, {0, 0, 1920, 1040}, 0, 0, 2},
      {"framed fixed", Page(block), 0, {0, 0, 1920, 1040}, 0, 0, 0},
      {"frameless sizable", Page(block), kDialogFrameless | kDialogSizable, {0, 0, 1920, 1040}, 0, 0, 0},
      {"optimal size", Page(block, "optimal_window_size"), kDialogFrameless, {0, 0, 1920, 1040}, 795, 560, 0},
      {"optimal size on a small work area",
       Page(block, "optimal_window_size"),
       kDialogFrameless,
       {0, 0, 700, 500},
       700,
       500,
       0},
      {"initial size",
       Page(block, "initial_width=400px initial_height=250px"),
       kDialogFrameless,
       {0, 0, 1920, 1040},
       400,
       250,
       0},
      {"full screen", Page(block, "full_screen"), kDialogFrameless, {0, 0, 1920, 1040}, 1920, 1080, 0},
  };
  for (const Case& c : cases) {
    win32::ScopedDisplay display({1920, 1080, c.workArea, 96});
    auto dialog = Show(c.markup, c.windowFlags);
    const HWND html = dialog->GetHwnd();
    // The minimum size is asked of the window that carries the HTML, which may be a child of the
    // dialog. The height depends on the width, so the width is found first and passed on.
    const LONG minWidth = static_cast<LONG>(HTMLayoutGetMinWidth(html));
    const LONG minHeight = static_cast<LONG>(HTMLayoutGetMinHeight(html, static_cast<UINT>(minWidth)));
    const RECT placed = WindowRect(*dialog);
    EXPECT_EQ(placed.right - placed.left, c.width != 0 ? c.width : minWidth + c.extra) << c.what;
    EXPECT_EQ(placed.bottom - placed.top, c.height != 0 ? c.height : minHeight + c.extra) << c.what;
    dialog->DestroyWindow();
    // Destroying the dialog saved its placement. Without clearing, the next case would be placed
    // by that rectangle instead of by its own page.
    app_->uiValues->clear();
  }
}

TEST_F(ZmHtm_DialogTest, ASavedRectangleFarOffScreenComesBackInsideTheWorkArea) {
  const std::string markup = Page("<div style=\"width: 300px; height: 200px\">x</div>");
  // The rectangle is 300 by 200 but lies beyond the display. It is pushed back until its right and
  // bottom edges meet those of the work area, 1920 and 1040.
  Save(u"rect_v8_TEST_DIALOG", {5000, 4000, 5300, 4200});
  auto dialog = Show(markup, kDialogFrameless, 0x3C);
  RECT placed = WindowRect(*dialog);
  EXPECT_EQ(placed.right, 1920);
  EXPECT_EQ(placed.bottom, 1040);
  dialog->DestroyWindow();

  // Written after the first dialog is destroyed, because destroying saves that dialog's own
  // placement under this same name. From -900 to -600 is a width of 300, so the window moved to 0,
  // 0 ends at 300, 200.
  Save(u"rect_v8_TEST_DIALOG", {-900, -700, -600, -500});
  auto offTopLeft =
      Show(markup, kDialogFrameless,
           kPlaceSavedWidth | kPlaceSavedHeight | kPlaceSavedRect | kPlaceContentWidth | kPlaceContentHeight);
  placed = WindowRect(*offTopLeft);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, 300) << "the saved width replaced the content's";
  EXPECT_EQ(placed.bottom, 200);
}

TEST_F(ZmHtm_DialogTest, NothingIsSavedWhileMinimisedAndThePlacementNameDropsEightCharacters) {
  TestDialog dialog(Page("<p>x</p>"), kDialogFrameless);
  // The name shows that the cut goes by length and not by prefix: the 8 digits go, "name" stays,
  // and the key becomes "rect_v8_name".
  ASSERT_TRUE(dialog.CreatePage(u"12345678name", kDialogFrameless));
  // A minimised window has no useful rectangle to remember, so saving is skipped and the store
  // stays empty until the window is restored.
  dialog.ShowWindow(SW_MINIMIZE);
  dialog.SavePlacement();
  EXPECT_TRUE(app_->uiValues->empty());
  dialog.ShowWindow(SW_RESTORE);
  dialog.SavePlacement();
  EXPECT_TRUE(app_->uiValues->contains(u"rect_v8_name"));
}

TEST_F(ZmHtm_DialogTest, CentringAndTopmost) {
  auto centred = Show(Page("<div style=\"width: 300px; height: 200px\">x</div>"), kDialogFrameless,
                      kPlaceContentWidth | kPlaceContentHeight | kPlaceCentreOnScreen);
  const RECT placed = WindowRect(*centred);
  EXPECT_EQ(placed.left, (1920 - (placed.right - placed.left)) / 2);
  // Centring uses the whole display, not the work area: a window 200 high gets its top at (1080 -
  // 200) / 2 = 440, where a work area of 1040 would give 420.
  EXPECT_EQ(placed.top, (1080 - (placed.bottom - placed.top)) / 2);
  EXPECT_EQ(centred->GetExStyle() & WS_EX_TOPMOST, 0u);

  auto topmost = Show(Page("<p>x</p>"), kDialogFrameless, kPlaceContentWidth | kPlaceTopmost);
  EXPECT_NE(topmost->GetExStyle() & WS_EX_TOPMOST, 0u);

  // This dialog type is topmost without a placement flag from the test, and it also becomes the
  // foreground window.
  auto notification = std::make_unique<ZmHtm_DlgTopmost>();
  notification->SetHtmlText(Page("<p>x</p>"));
  ASSERT_TRUE(notification->CreatePage(kPage, 0x81));
  EXPECT_NE(notification->GetExStyle() & WS_EX_TOPMOST, 0u);
  EXPECT_EQ(GetForegroundWindow(), notification->GetSafeHwnd());
}

TEST_F(ZmHtm_DialogTest, ExpandBottomTogglesTheExpandablePartAndPlacesAgainWithoutSavedOrCentringFlags) {
  auto dialog = Show(Page("<button id=more zm_command=expand_bottom>more</button>"
                          "<div id=expandable style=\"height: 40px\">details</div>"),
                     kDialogFrameless, 0x3C);
  // A position off the centre and a width larger than the content needs, so that centring or a
  // width taken from the content would be noticed.
  dialog->MoveWindow(10, 20, 600, 50);
  // Calls are counted before the command because opening the dialog may already have read the
  // store.
  const size_t loads = app_->Calls(u"LoadUiValue").size();
  ZmHtm_Command expand(u"expand_bottom", dialog->GetElementW(u"more"), dialog.get());
  EXPECT_TRUE(dialog->HandleHtmlCommand(expand));
  EXPECT_TRUE(HasState(*dialog, u"expandable", STATE_CHECKED));
  EXPECT_TRUE(HasState(*dialog, u"more", STATE_CHECKED));
  const RECT placed = WindowRect(*dialog);
  EXPECT_EQ(placed.left, 10) << "not centred";
  EXPECT_EQ(placed.right - placed.left, 600) << "the width stays";
  const LONG minWidth = static_cast<LONG>(HTMLayoutGetMinWidth(dialog->GetHwnd()));
  // The height is fitted to the content measured at its minimum width, although the window keeps
  // its width of 600.
  EXPECT_EQ(placed.bottom - placed.top,
            static_cast<LONG>(HTMLayoutGetMinHeight(dialog->GetHwnd(), static_cast<UINT>(minWidth))));
  EXPECT_EQ(app_->Calls(u"LoadUiValue").size(), loads) << "no saved rectangle read";
}

TEST_F(ZmHtm_DialogTest, AFramelessSizableWindowAnswersItsBordersAndThePageParts) {
  const std::string markup = Page(
      "<div id=caption style=\"position: absolute; left: 0; top: 0; width: 400px; height: 40px\">"
      "<div id=close style=\"position: absolute; left: 360px; top: 10px; width: 20px; height: 20px\">x</div></div>"
      "<div id=dlg_content style=\"position: absolute; left: 20px; top: 60px; width: 300px; height: 100px\">c</div>"
      "<div id=hove_fix style=\"position: absolute; left: 20px; top: 200px; width: 100px; height: 50px\">h</div>");
  auto dialog = Show(markup, kDialogFrameless | kDialogSizable, 0);
  dialog->MoveWindow(100, 100, 400, 300);
  const HWND window = dialog->GetSafeHwnd();
  // Takes a point relative to the window, which stands at 100, 100, and sends it in screen
  // coordinates, as WM_NCHITTEST expects.
  const auto hit = [&](int x, int y) {
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(100 + x), static_cast<WORD>(100 + y)));
  };
  const LRESULT byDefault = DefWindowProcW(window, WM_NCHITTEST, 0, MAKELPARAM(300, 300));
  struct Case {
    int x;
    int y;
    LRESULT expected;
  };
  // For a window of 400 by 300. Corners reach 12 px in from both edges, so 388, 288 is still
  // bottom right. Edges are thinner: 6 is left, but on the right 395 is border and 394 is not.
  // 370, 20 lies on the close button inside the caption and must not drag the window. 20, 60 and
  // 320, 160 are opposite corners of dlg_content, so its bounds count as inside.
  const Case cases[] = {
      {12, 12, HTTOPLEFT},   {388, 12, HTTOPRIGHT}, {12, 288, HTBOTTOMLEFT}, {388, 288, HTBOTTOMRIGHT},
      {200, 6, HTTOP},       {200, 294, HTBOTTOM},  {395, 150, HTRIGHT},     {6, 150, HTLEFT},
      {394, 150, byDefault}, {200, 30, HTCAPTION},  {370, 20, byDefault},    {20, 60, HTCLIENT},
      {320, 160, HTCLIENT},  {50, 220, byDefault},  {200, 280, byDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  // A null element contains no point, so callers may pass the result of a failed lookup.
  EXPECT_FALSE(IsPointInElement(nullptr, 0, 0));
}

class ZmHtm_DialogKeysTest : public ZmHtm_DialogTest {
 protected:
  std::unique_ptr<TestDialog> ShowButtons() {
    auto dialog = Show(Page("<button id=one>1</button><button id=two>2</button><button id=three>3</button>"
                            "<input id=text><div class=list><input id=listed></div>"
                            "<button id=def default_button zm_command=\"app:default\">d</button>"),
                       kDialogFrameless);
    ::SetFocus(dialog->GetSafeHwnd());
    return dialog;
  }
  // Moves the focus within the page by setting the state bit. The window itself must already have
  // the keyboard focus, which ShowButtons arranges.
  static void Focus(TestDialog& dialog, std::u16string_view id) { dialog.GetElementW(id).set_state(STATE_FOCUS); }
  // Sends the key and then drains the queue, since part of the reaction may be posted and the
  // checks that follow need its result.
  static void Press(TestDialog& dialog, UINT message, WPARAM key, LPARAM lParam = 0) {
    SendMessageW(dialog.GetSafeHwnd(), message, key, lParam);
    win32::testing::DispatchPending();
  }
};

TEST_F(ZmHtm_DialogKeysTest, ArrowsMoveThePageFocusWithTheShiftTheEngineSees) {
  // The focus goes two, one, two, one, two. Left and Up go back in document order, Down and Right
  // go forward.
  auto dialog = ShowButtons();
  Focus(*dialog, u"two");
  Press(*dialog, WM_KEYDOWN, VK_LEFT);
  EXPECT_TRUE(HasState(*dialog, u"one", STATE_FOCUS)) << "Left goes back";
  // GetKeyState is negative while a key is held, so zero or more means that Shift is up. A Shift
  // left pressed would turn the later forward steps into backward ones.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "the Shift is released again";
  Press(*dialog, WM_KEYDOWN, VK_DOWN);
  EXPECT_TRUE(HasState(*dialog, u"two", STATE_FOCUS)) << "Down goes forward";
  Press(*dialog, WM_KEYDOWN, VK_UP);
  EXPECT_TRUE(HasState(*dialog, u"one", STATE_FOCUS));
  Press(*dialog, WM_KEYDOWN, VK_RIGHT);
  EXPECT_TRUE(HasState(*dialog, u"two", STATE_FOCUS));
}

TEST_F(ZmHtm_DialogKeysTest, F1RunsHelpEscAndAltF4Cancel) {
  auto dialog = ShowButtons();
  Press(*dialog, WM_KEYDOWN, VK_F1);
  EXPECT_EQ(app_->Calls(u"runCommand"), (std::vector<std::u16string>{u"app:help"}));

  Press(*dialog, WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(dialog->IsWindowVisible());

  auto main = ShowButtons();
  // The same key now meets a dialog that is the application's main window, which is the condition
  // that makes Esc do nothing.
  app_->m_pMainWnd = main.get();
  Press(*main, WM_KEYDOWN, VK_ESCAPE);
  EXPECT_TRUE(main->IsWindowVisible()) << "Esc leaves the main window alone";
  // Bit 29 of lParam is the context code, which Windows sets when Alt is down together with the
  // key.
  Press(*main, WM_SYSKEYDOWN, VK_F4, 1 << 29);
  EXPECT_FALSE(main->IsWindowVisible()) << "Alt+F4 cancels any dialog";
  // Restored before the dialog is destroyed at the end of the test, or the application would keep
  // a pointer to a window object that is gone.
  app_->m_pMainWnd = mainWindow_.get();
}

TEST_F(ZmHtm_DialogKeysTest, EnterInATextFieldClicksTheDefaultButtonButNotOnAButtonOrInsideAList) {
  auto dialog = ShowButtons();
  struct Case {
    const char16_t* focused;
    LRESULT answer;
    ptrdiff_t clicks;
  };
  // An answer of 1 means that the dialog used up the key; 0 leaves it to the focused element. The
  // field inside the list is a text field too, so it is the surrounding list that makes the
  // difference there.
  const Case cases[] = {{u"text", 1, 1}, {u"one", 0, 0}, {u"listed", 0, 0}};
  for (const Case& c : cases) {
    // Recorded commands add up over the cases, so each case compares with the count taken before
    // it.
    const ptrdiff_t before = std::ranges::count(app_->Calls(u"runCommand"), u"app:default");
    Focus(*dialog, c.focused);
    EXPECT_EQ(SendMessageW(dialog->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0), c.answer) << crt::Utf16ToUtf8(c.focused);
    win32::testing::DispatchPending();
    EXPECT_EQ(std::ranges::count(app_->Calls(u"runCommand"), u"app:default") - before, c.clicks)
        << crt::Utf16ToUtf8(c.focused);
  }
}

TEST_F(ZmHtm_DialogTest, TheContextMenuAsksEachItemsStateAndShowsAtThePoint) {
  auto dialog = Show(Page("<p>x</p><menu id=menu><li id=item zm_command=\"app:delete\">Delete</li><li>plain</li>"
                          "</menu>"),
                     kDialogFrameless, 0);
  dialog->MoveWindow(100, 100, 400, 300);
  POINT at{150, 160};
  // The message carries the menu's id and a pointer to the point. It is sent, not posted, so both
  // are still alive while the dialog reads them. An item with a command is disabled unless someone
  // answers the query for its state.
  SendMessageW(dialog->GetSafeHwnd(), WM_APP + 2, reinterpret_cast<WPARAM>(u"menu"), reinterpret_cast<LPARAM>(&at));
  EXPECT_TRUE(HasState(*dialog, u"item", STATE_DISABLED)) << "nobody answered the query";
  EXPECT_TRUE(HasState(*dialog, u"menu", STATE_POPUP));
}

TEST_F(ZmHtm_DialogTest, TheBrowserReadyMessageMarksItsElement) {
  htmlui::testing::EventRecorder<TestDialog> dialog(Page("<div id=web>web</div>"), kDialogFrameless);
  ASSERT_TRUE(dialog.CreatePage(kPage, kDialogFrameless));
  CefWindowParams params;
  params.id = u"web";
  dialog.events.clear();
  // The record's id picks the element to mark, and the record's address travels on as the reason
  // of the event. Sending keeps the local record alive for the whole handling.
  SendMessageW(dialog.GetSafeHwnd(), WM_ZM_BROWSER_READY, reinterpret_cast<WPARAM>(&params), 0);
  EXPECT_EQ(Attribute(dialog.GetElementW(u"web"), "ready"), u"");
  EXPECT_EQ(dialog.ReasonsOf(kDocumentLoadedEvent), (std::vector<UINT_PTR>{reinterpret_cast<UINT_PTR>(&params)}));
  SendMessageW(dialog.GetSafeHwnd(), WM_ZM_BROWSER_READY, 0, 0);
  EXPECT_EQ(dialog.ReasonsOf(kDocumentLoadedEvent).size(), 1u) << "no record, nothing happens";
}

// The record belongs to the web window that posted the message; once that window is gone it is not read.
TEST_F(ZmHtm_DialogTest, AReadyMessageOfAWebWindowThatIsGoneIsIgnored) {
  htmlui::testing::EventRecorder<TestDialog> dialog(Page("<div id=web>web</div>"), kDialogFrameless);
  ASSERT_TRUE(dialog.CreatePage(kPage, kDialogFrameless));
  auto params = std::make_unique<CefWindowParams>();
  params->id = u"web";
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"ZmHtm_DialogTestWebWindow";
  RegisterClassExW(&windowClass);
  const HWND webWindow = CreateWindowExW(0, windowClass.lpszClassName, u"", WS_CHILD, 0, 0, 10, 10,
                                         dialog.GetSafeHwnd(), nullptr, nullptr, nullptr);
  dialog.events.clear();
  // Posted with the web window as the sender, so the dialog handles it later and can check whether
  // that window still exists.
  PostMessageW(dialog.GetSafeHwnd(), WM_ZM_BROWSER_READY, reinterpret_cast<WPARAM>(params.get()),
               reinterpret_cast<LPARAM>(webWindow));
  // The window and the record both go while the message is still waiting. The dialog must test the
  // sender first: reading the record at that point would touch freed memory.
  DestroyWindow(webWindow);
  params.reset();
  win32::testing::DispatchPending();
  EXPECT_EQ(dialog.GetElementW(u"web").get_attribute("ready"), nullptr);
  EXPECT_TRUE(dialog.ReasonsOf(kDocumentLoadedEvent).empty());
}

TEST_F(ZmHtm_DialogTest, GroupFourteenAlsoReloadsAndActivationMarksTheBody) {
  auto dialog = Show(Page("<p>x</p>"), kDialogFrameless);
  SendMessageW(dialog->GetSafeHwnd(), WM_APP, 3, 0);
  // Group 3 shows that an ordinary group message does not reload the page; the language group sent
  // next does.
  EXPECT_EQ(dialog->reloads, 0);
  SendMessageW(dialog->GetSafeHwnd(), WM_APP, EventCode(AppEvent::kLanguageChanged), 0);
  EXPECT_EQ(dialog->reloads, 1);

  SendMessageW(dialog->GetSafeHwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  // The mark is present while the dialog is inactive and removed on activation. An empty text
  // means that it is there without a value.
  EXPECT_EQ(Attribute(dialog->GetElementW(u"body"), "na"), u"");
  SendMessageW(dialog->GetSafeHwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(Attribute(dialog->GetElementW(u"body"), "na"), u"<absent>");
}

TEST_F(ZmHtm_DialogTest, ADoubleClickOnTheCaptionGoesTheWayTheMaximiseButtonShows) {
  auto dialog = Show(Page("<div id=maximize_restore image=maximize>m</div>"), kDialogFrameless | kDialogSizable, 0);
  const HWND window = dialog->GetSafeHwnd();
  // The direction comes from the button's image attribute: "maximize" enlarges the window and
  // turns the image to "restore", so the second double click goes the other way. A page that does
  // not keep the attribute in step would toggle wrongly.
  SendMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_TRUE(dialog->IsZoomed());
  EXPECT_EQ(Attribute(dialog->GetElementW(u"maximize_restore"), "image"), u"restore");
  RECT maximized = WindowRect(*dialog);
  EXPECT_EQ(maximized.right - maximized.left, 1920) << "the work area's size";
  EXPECT_EQ(maximized.bottom - maximized.top, 1040);
  SendMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(dialog->IsZoomed());
  EXPECT_EQ(Attribute(dialog->GetElementW(u"maximize_restore"), "image"), u"maximize");
}

TEST_F(ZmHtm_DialogTest, TheWindowRegionFollowsMovesForTheRegionFlags) {
  for (UINT flags : {kDialogRegion, kDialogRegionToo, 0u}) {
    auto dialog = Show(Page("<p>x</p>"), kDialogFrameless | flags, 0);
    dialog->MoveWindow(50, 60, 320, 240);
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy belongs to the test and is deleted once its box has been read.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(dialog->GetSafeHwnd(), region);
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    RECT client{};
    dialog->GetClientRect(&client);
    // Without the flags the box holds nothing of meaning, so this case ends after the check that
    // there is no region.
    if (flags == 0) {
      EXPECT_EQ(kind, ERROR) << "no region without the flags";
      continue;
    }
    EXPECT_EQ(box.right, client.right) << flags;
    EXPECT_EQ(box.bottom, client.bottom) << flags;
  }
}

// A modeless dialog that ends inside its own button's handling must outlive that handling.
TEST_F(ZmHtm_DialogTest, AModelessDialogClosedByItsOwnButtonGoesAfterTheClick) {
  // Created with new because the dialog deletes itself once its window is destroyed. After the
  // messages are dispatched the pointer must not be used, which is why the handle is kept for the
  // last check.
  auto* dialog = new TestDialog(Page("<button id=ok>OK</button>"), kDialogFrameless);
  dialog->destroyOnClose = true;
  dialog->deleteAfterDestroy = true;
  ASSERT_TRUE(dialog->CreatePage(kPage, kDialogFrameless));
  const HWND window = dialog->GetSafeHwnd();
  dialog->GetElementW(u"ok").post_event(BUTTON_CLICK);
  win32::testing::DispatchPending();
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace

// The owner of the modal dialogs a test opens: once a dialog waits for input, the chosen button of its page is
// clicked, after noting the dialog's first start parameter.
class ClickingOwner : public CWnd {
 public:
  explicit ClickingOwner(const char16_t* button) : button_(button) {
    CreateEx(0, nullptr, u"owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
  }
  ~ClickingOwner() override { DestroyWindow(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Windows sends this message to the owner when a modal dialog has run out of messages, with
    // the dialog's handle in lParam. By then the page is up, and the click can be made from inside
    // the blocking call.
    if (message == WM_ENTERIDLE) {
      const HWND window = reinterpret_cast<HWND>(lParam);
      // A window that is not one of these dialogs gives a null pointer, which leads to an invalid
      // element and to the failure branch.
      auto* dialog = dynamic_cast<ZmHtm_Dialog*>(CWnd::FromHandlePermanent(window));
      const htmlayout::dom::element button = dialog != nullptr ? dialog->GetElementW(button_) : nullptr;
      if (button.is_valid()) {
        // Read before the click, because the click may end the dialog. The event is sent, so it
        // has been handled when the call returns.
        startParameter = dialog->InitPageParam1();
        button.send_event(BUTTON_CLICK);
      } else {
        // A test must not wait for ever on a dialog it cannot close by its page.
        ADD_FAILURE() << "no button to click";
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
      }
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::u16string startParameter;

 private:
  const char16_t* button_;
};

TEST_F(ZmHtm_DialogTest, APageOpensADialogAndLearnsWhichButtonClosedIt) {
  struct Case {
    const char16_t* button;
    const char16_t* answer;
  };
  for (const Case& c : {Case{u"ok", u"OK"}, Case{u"cancel", u"CANCEL"}}) {
    ClickingOwner owner(c.button);
    // The owner must be the main window for the dialog's idle message to arrive there; without it
    // nothing would click the button.
    app_->m_pMainWnd = &owner;
    const json::value page(std::u16string_view(u"IDR_HTM_OPENED_DIALOG_HTML"));
    const json::value start(std::u16string_view(u"from the page"));
    // The array holds the raw values of the two objects above, which therefore have to stay alive
    // until the call has returned. The first names the page, the second becomes the dialog's start
    // parameter.
    VALUE arguments[2] = {page.raw(), start.raw()};
    XCALL_PARAMS call;
    call.method_name = "OpenDialog";
    call.argc = 2;
    call.argv = arguments;
    EXPECT_TRUE(mainWindow_->handle_scripting_call(nullptr, call));
    EXPECT_EQ(json::value::from(call.retval).get_string(), c.answer);
    EXPECT_EQ(owner.startParameter, u"from the page");
    // The returned value belongs to the caller and is released here, after its last use.
    ValueClear(&call.retval);
    // Put back before the owner is destroyed at the end of this turn of the loop.
    app_->m_pMainWnd = mainWindow_.get();
  }
}

TEST_F(ZmHtm_DialogTest, AModalPageOfTextGathersItsValuesOnOkAndKeepsThemAfterTheWindowWent) {
  ClickingOwner owner(u"ok");
  app_->m_pMainWnd = &owner;
  ZmHtm_Dialog dialog;
  // Without this flag OK would not collect the values. They are copied into the dialog object,
  // which is why they can be read after the modal run has closed the window.
  dialog.gatherValuesOnOk = true;
  const std::string markup = Page("<p id=note>note</p><input id=name value=\"Ann\"><button id=ok>OK</button>");
  EXPECT_EQ(dialog.DoModalHtml(reinterpret_cast<const BYTE*>(markup.data()), markup.size()), IDOK);
  EXPECT_EQ(dialog.GetValue(u"name").get_string(), u"Ann");
  EXPECT_TRUE(dialog.GetValue(u"note").is_undefined()) << "only elements with a behaviour are gathered";
  EXPECT_TRUE(dialog.GetValue(u"missing").is_undefined());
  app_->m_pMainWnd = mainWindow_.get();
}

TEST_F(ZmHtm_DialogTest, ScriptsSetTheFocusAndLearnTheAccountIsAGuest) {
  auto dialog = Show(Page("<input id=name value=\"Ann\">"), kDialogFrameless);
  const json::value id(std::u16string_view(u"name"));
  VALUE argument = id.raw();
  XCALL_PARAMS focus;
  focus.method_name = "SetFocus";
  focus.argc = 1;
  focus.argv = &argument;
  EXPECT_TRUE(dialog->handle_scripting_call(nullptr, focus));
  EXPECT_TRUE(HasState(*dialog, u"name", STATE_FOCUS));

  XCALL_PARAMS guest;
  guest.method_name = "IsGuestAccount";
  EXPECT_TRUE(dialog->handle_scripting_call(nullptr, guest));
  EXPECT_TRUE(json::value::from(guest.retval).is_bool());
  // The argument is the fallback for a value that cannot be read, so a true result cannot come
  // from the fallback.
  EXPECT_TRUE(json::value::from(guest.retval).get(false));
  ValueClear(&guest.retval);
}

TEST_F(ZmHtm_DialogTest, MoreLessSwitchesTheViewModeAndMarksTheSource) {
  auto dialog = Show(Page("<div id=holder view_mode=detailed><button id=switch zm_command=more_less>s</button></div>"
                          "<div id=plain><button id=none zm_command=more_less>n</button></div>"),
                     kDialogFrameless);
  // The command acts on the surrounding element that has a view_mode. "detailed" turns to "simple"
  // and the button is marked collapsed; running the same command again reverses both and removes
  // the collapsed mark.
  ZmHtm_Command less(u"more_less", dialog->GetElementW(u"switch"), dialog.get());
  dialog->HandleHtmlCommand(less);
  EXPECT_EQ(Attribute(dialog->GetElementW(u"holder"), "view_mode"), u"simple");
  EXPECT_TRUE(HasState(*dialog, u"switch", STATE_COLLAPSED));
  dialog->HandleHtmlCommand(less);
  EXPECT_EQ(Attribute(dialog->GetElementW(u"holder"), "view_mode"), u"detailed");
  EXPECT_TRUE(HasState(*dialog, u"switch", STATE_EXPANDED));
  EXPECT_FALSE(HasState(*dialog, u"switch", STATE_COLLAPSED));

  // No element around this button has a view_mode. The command still counts as handled, but the
  // button gets neither mark.
  ZmHtm_Command nothing(u"more_less", dialog->GetElementW(u"none"), dialog.get());
  EXPECT_TRUE(dialog->HandleHtmlCommand(nothing));
  EXPECT_EQ(dialog->GetElementW(u"none").get_state() & (STATE_EXPANDED | STATE_COLLAPSED), 0u);
}
