/*
 * Exercises a frame window that shows an HTML page: how it closes, which script calls it obeys,
 * what it changes in loaded content, and the native list controls it puts in place of widgets.
 * TestFrame feeds it markup and remote documents from memory and notes which elements received the
 * document-loaded event. The fixture connects the engine, and its Open creates the page, so tests
 * can look at finished content straight away. Settings, the unlocked areas, the UI language and
 * the list of requested URLs live outside a frame and have to be set before the step that reads
 * them.
 */
#include "app/frame/Zm5_Frame.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/ProductState.h"
#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "app/tests/SimulatedEngineTest.h"
#include "behaviors/treelist/ZmTreeListview.h"
#include "chest/ui/CChestListView.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "firewall/ui/connections/Zfw_ConListCtrl.h"
#include "firewall/ui/logs/Zfw_LogActivity.h"
#include "firewall/ui/logs/Zfw_LogConnections.h"
#include "hlengine/Value.h"
#include "hlengine/WindowApi.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "sandbox/Snx_ProcTreeList.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kFrameFlags = 0x83;
constexpr char16_t kPage[] = u"IDR_HTM_TEST_FRAME";
constexpr char16_t kRequested[] = u"https://ipm.example/offer.htm";

// A frame whose page comes from text under the URL the test gives, as if it had been loaded from there.
class TestFrame : public Zm5_Frame {
 public:
  // The markup is handed over before any window exists; it is loaded when CreatePage runs, through
  // LoadHtml below.
  TestFrame(FrameHost* host, std::string_view markup, std::u16string url)
      : Zm5_Frame(host, kFrameFlags), url_(std::move(url)) {
    SetHtmlText(markup);
  }
  // The URL passed here becomes the document's own address. The script tests depend on it, because
  // whether a command is obeyed is decided by where the page came from.
  bool LoadHtml(LPCBYTE html, UINT size) override {
    return HTMLayoutLoadHtmlEx(GetHwnd(), html, size, url_.c_str()) != FALSE;
  }
  // The remote documents of the page's frames come from here.
  LRESULT OnLoadData(NMHL_LOAD_DATA& request) override {
    const std::u16string uri(request.uri);
    const auto page = kRemotePages.find(uri);
    // An address outside the table is answered with LOAD_DISCARD, which drops the request, so
    // markup that names an unlisted page gets an empty frame and no fetch.
    if (page == kRemotePages.end()) {
      return LOAD_DISCARD;
    }
    const auto* data = reinterpret_cast<LPCBYTE>(page->second.data());
    // The data is delivered during the request itself, so a remote document does not depend on a
    // later message to arrive.
    return HTMLayoutDataReady(request.hdr.hwndFrom, request.uri, data, static_cast<DWORD>(page->second.size()))
               ? LOAD_OK
               : LOAD_DISCARD;
  }
  // Records the event before the base class acts on it. The HANDLED bit is masked off, since it
  // can be set in the same field and would make the comparison fail for an event that something
  // else has already handled.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override {
    if ((params.cmd & ~HANDLED) == kDocumentLoadedEvent) {
      documentLoadedTargets.push_back(params.heTarget);
    }
    return Zm5_Frame::handle_event(element, params);
  }

  element Find(std::u16string_view selector) const { return FindFirstMatchingDeep(GetRootElement(), selector); }
  UINT RootUid() const { return GetRootElement().get_element_uid(); }
  // Counts the recorded events aimed at the element that the selector finds. A selector without a
  // match also gives 0, so 0 alone does not prove that the element is there.
  int DocumentLoadedTargets(std::u16string_view selector) const {
    const element target = Find(selector);
    int count = 0;
    for (HELEMENT seen : documentLoadedTargets) {
      count += target.is_valid() && seen == static_cast<HELEMENT>(target) ? 1 : 0;
    }
    return count;
  }

  // These handles hold no reference to their elements. They are good for comparing, not for
  // calling into the element.
  std::vector<HELEMENT> documentLoadedTargets;

 private:
  // The lookup compares the whole address, so the src attributes in the markup must match these
  // keys character for character.
  inline static const std::map<std::u16string, std::string> kRemotePages = {
      {u"https://ipm.example/banner.htm", "<html><body id=banner_body>banner</body></html>"},
      {u"https://ipm.example/offer.htm", "<html><body id=offer_body>offer</body></html>"},
      {u"https://ipm.example/nested.htm", "<html><body id=nested_body>nested</body></html>"},
  };
  std::u16string url_;
};

class Zm5_FrameTest : public apptest::Zm5_AppFixture {
 protected:
  Zm5_FrameTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    // Drops what connecting the engine may have recorded, so that a test sees only its own calls.
    win32::ClearRecorders();
  }
  ~Zm5_FrameTest() override {
    // The registry is shared by the whole process; an address left in it would let a later test's
    // page send commands.
    htmlui::GetRequestedUrlRegistry().Clear();
    // The application goes while clock_ and scopedClock_ still exist, as they are destroyed before
    // the base's members. Pending messages are discarded after it, so that those posted during its
    // shutdown do not reach the next test either.
    app_.reset();
    win32::testing::DiscardPending();
  }

  std::unique_ptr<TestFrame> Open(std::string_view markup, std::u16string url = u"res:IDR_HTM_TEST_FRAME") {
    auto frame = std::make_unique<TestFrame>(frameHost_.get(), markup, std::move(url));
    EXPECT_TRUE(frame->CreatePage(kPage, kFrameFlags));
    return frame;
  }
  static void SetEngineInt(const char16_t* url, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty(url, value), ERROR_SUCCESS);
  }
  // Whether the tray window was woken to run a queued command; the message is taken off the queue.
  bool TakeTrayWakeUp() const {
    MSG message{};
    // Giving the same number for both ends of the filter leaves other messages alone. Because a
    // match is removed, each call reports on the script call just before it and not on an older
    // one.
    return PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), WM_ZM_RUN_QUEUED_COMMAND, WM_ZM_RUN_QUEUED_COMMAND,
                        PM_REMOVE) != FALSE;
  }
  // Plays the engine's part in a script call. The argument is passed by address and must outlive
  // the call; a null argument becomes a call with no arguments. The return value tells whether the
  // frame knew the method, not whether it acted on it.
  static bool CallScript(TestFrame& frame, const char* method, json::value* argument, json::value* answer = nullptr) {
    XCALL_PARAMS params;
    params.method_name = method;
    params.argc = argument != nullptr ? 1 : 0;
    params.argv = argument != nullptr ? &argument->raw() : nullptr;
    const BOOL handled = frame.handle_scripting_call(frame.GetRootElement(), params);
    // The answer has to be taken before ValueClear empties retval.
    if (answer != nullptr) {
      *answer = json::value::from(params.retval);
    }
    // The engine, whose part the test plays, frees what the handler answered.
    ValueClear(&params.retval);
    return handled != FALSE;
  }

  crt::ManualClock clock_;
  // Declared after clock_ because it is built on it and must be destroyed first.
  crt::ScopedClock scopedClock_{clock_};
};

constexpr char kPlainPage[] = "<html><body id=body><p id=text>text</p></body></html>";

TEST_F(Zm5_FrameTest, ClosingGivesBackTheUnlockOnlyWhenItWasForExactlyThisFramesAreas) {
  // The unlock is dropped only on an exact match: 246 for frame 246 becomes 0, while 247 stays
  // although it contains all the bits of 246. A frame with id 0 gives back nothing, and 0xFFFF
  // survives frame 2. Confirming and cancelling follow the same rule.
  const struct {
    UINT unlocked;
    int frameId;
    bool confirm;
    UINT after;
  } rows[] = {
      {246, 246, false, 0}, {247, 246, false, 247}, {246, 0, false, 246}, {32, 32, true, 0}, {0xFFFF, 2, true, 0xFFFF},
  };
  for (const auto& row : rows) {
    std::unique_ptr<TestFrame> frame = Open(kPlainPage);
    frame->frameId = row.frameId;
    // The value belongs to the application, not to the frame, so what one row leaves behind is
    // overwritten here for the next.
    apptest::Context(*app_).SetUnlockedAreas(row.unlocked);
    if (row.confirm) {
      frame->OnFrameOk();
    } else {
      frame->OnCancel();
    }
    EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), row.after) << row.unlocked << " " << row.frameId;
  }
}

TEST_F(Zm5_FrameTest, AModelessFrameMarkedByItsOpenerGoesAwayOnCancel) {
  std::unique_ptr<TestFrame> frame = Open(kPlainPage);
  frame->destroyOnClose = true;
  frame->OnCancel();
  // Runs whatever the cancel left in the queue before the handle is checked.
  win32::testing::DispatchPending();
  EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
}

TEST_F(Zm5_FrameTest, CommandsArePostedToTheTrayOnlyFromTheProgramsPagesAndRequestedUrls) {
  // The command is posted to the tray's window, so that window has to exist or no row could show a
  // wake-up.
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  // This entry alone separates the second row from the third: both pages have a web address, but
  // only the registered one is obeyed.
  htmlui::GetRequestedUrlRegistry().Add(kRequested);
  json::value command(std::u16string_view(u"open_url:x"));
  const struct {
    const char16_t* url;
    bool withArgument;
    bool posted;
  } rows[] = {
      {u"res:IDR_HTM_TEST_FRAME", true, true},
      {kRequested, true, true},
      {u"https://other.example/offer.htm", true, false},
      {u"res:IDR_HTM_TEST_FRAME", false, false},
  };
  for (const auto& row : rows) {
    std::unique_ptr<TestFrame> frame = Open(kPlainPage, row.url);
    // The call counts as handled in every row, even when the page is refused or the argument is
    // missing. Only the message in the tray's queue shows whether the command was accepted.
    EXPECT_TRUE(CallScript(*frame, "PostZmCommand", row.withArgument ? &command : nullptr));
    EXPECT_EQ(TakeTrayWakeUp(), row.posted) << crt::Utf16ToUtf8(row.url) << " " << row.withArgument;
  }
}

TEST_F(Zm5_FrameTest, TheSupportEstimateIsAnsweredToTheScript) {
  SetEngineInt(u"zemrocfg://zemro5/Support/SystemInfo", 1);
  std::unique_ptr<TestFrame> frame = Open(kPlainPage);
  json::value answer;
  ASSERT_TRUE(CallScript(*frame, "GetEstimatedSize", nullptr, &answer));
  EXPECT_TRUE(answer.is_string());
}

TEST_F(Zm5_FrameTest, AvailabilityIsAppliedToTheLoadedContent) {
  SetEngineInt(u"zemrocfg://enginesim/State/Edition", 2);
  // The product state keeps its own view of the edition, so it is refreshed after the setting
  // changes, and before Open, because availability is applied while the page loads.
  apptest::Context(*app_).Product().Refresh(*apptest::Context(*app_).Core());
  std::unique_ptr<TestFrame> frame = Open(
      "<html><body><p id=gone available_for=\"!pro_zm\">a</p><p id=kept available_for=\"pro_zm\">b</p>"
      "<p id=greyed available_for=\"\" unavailable=disabled>c</p></body></html>");
  // For this edition pro_zm holds, so "!pro_zm" fails and its element is removed from the page.
  // The third element fails too, but unavailable=disabled keeps it in place and only disables it.
  EXPECT_FALSE(frame->Find(u"#gone").is_valid());
  EXPECT_TRUE(frame->Find(u"#kept").is_valid());
  EXPECT_TRUE(frame->Find(u"#greyed").get_state(STATE_DISABLED)) << "an empty list is false";
}

TEST_F(Zm5_FrameTest, TheFocusIsAnnouncedAfterContentLoads) {
  std::unique_ptr<TestFrame> frame = Open("<html><body><input id=name></body></html>");
  const element input = frame->Find(u"#name");
  hlengine::testing::Focus(input);
  // Setting the focus may itself raise an event. Clearing here ensures that the one found below
  // comes from OnContentLoaded.
  win32::ClearRecorders();
  EXPECT_EQ(frame->OnContentLoaded(frame->RootUid()), 0u);
  bool announced = false;
  for (const win32::WinEventCall& call : win32::RecordedWinEvents()) {
    // The element's uid travels as the object id, with child id 0, and the event is raised for the
    // frame's own window.
    announced |= call.event == EVENT_OBJECT_FOCUS && call.window == frame->GetSafeHwnd() &&
                 call.objectId == static_cast<LONG>(input.get_element_uid()) && call.childId == 0;
  }
  EXPECT_TRUE(announced);
}

TEST_F(Zm5_FrameTest, BannerDocumentsFillTheirFrameInsteadOfTheFrameworksHandling) {
  // The markup holds three cases: a banner frame known by its id, a frame that carries the
  // ipm_frame class itself, and a frame whose parent carries the class. The first two are treated
  // as banners, the third is not.
  std::unique_ptr<TestFrame> frame = Open(
      "<html><body><div id=ipm_banner_slot style=\"visibility: hidden\">"
      "<frame id=ipm_banner_frame src=\"https://ipm.example/banner.htm\"></frame></div>"
      "<frame id=offer_frame class=ipm_frame src=\"https://ipm.example/offer.htm\"></frame>"
      "<div class=ipm_frame><frame id=nested src=\"https://ipm.example/nested.htm\"></frame></div>"
      "</body></html>");
  // The slot starts hidden in the markup and is shown once its document has loaded.
  EXPECT_EQ(std::u16string(frame->Find(u"#ipm_banner_slot").get_style_attribute("visibility")), u"visible");
  for (const char16_t* body : {u"#banner_body", u"#offer_body"}) {
    const char16_t* width = frame->Find(body).get_style_attribute("width");
    // A missing width would be a null pointer, so it is checked before a string is built from it.
    // It also proves that the body exists, without which the count of 0 below would mean nothing.
    ASSERT_NE(width, nullptr) << crt::Utf16ToUtf8(body);
    EXPECT_EQ(std::u16string(width), u"100%");
    EXPECT_EQ(frame->DocumentLoadedTargets(body), 0) << "the framework's handling is skipped";
  }
  EXPECT_EQ(frame->DocumentLoadedTargets(u"#offer_frame"), 1);
  EXPECT_EQ(frame->DocumentLoadedTargets(u"#nested_body"), 1) << "only the frame itself is tested";
  EXPECT_EQ(frame->Find(u"#nested_body").get_style_attribute("width"), nullptr);

  frame->SetTimer(10027, 5000, nullptr);
  // The body's parent is the root of the banner document, and its uid is what the loaded
  // notification carries.
  frame->OnDocumentLoaded(frame->Find(u"#banner_body").parent().get_element_uid());
  // KillTimer fails only if the timer is already gone. An elapsed timer would still exist, so the
  // failure shows that OnDocumentLoaded ended it.
  EXPECT_FALSE(frame->KillTimer(10027)) << "the opener's load timeout ends with the banner";
}

constexpr char kListsPage[] =
    "<html><body><widget id=connections type=Zfw_ConListCtrl></widget>"
    "<widget id=processes type=Snx_ProcTreeList></widget>"
    "<widget id=chest type=CChestListView></widget>"
    "<widget id=log_connections type=Zfw_LogConnections></widget>"
    "<widget id=log_activity type=Zfw_LogActivity></widget>"
    "<widget id=unknown type=NoSuchList></widget></body></html>";

// The frame writes the address of the control it made into the placeholder's "p" attribute as
// decimal text. Null means that no control was made. The pointer is good only as long as the frame
// is open.
CWnd* ControlOf(const element& placeholder) {
  const char16_t* address = placeholder.get_attribute("p");
  if (address == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<CWnd*>(static_cast<uintptr_t>(std::stoull(crt::Utf16ToUtf8(address))));
}

TEST_F(Zm5_FrameTest, TheTreeListsComeInTheirViewsWithTheirIds) {
  std::unique_ptr<TestFrame> frame = Open(kListsPage);
  const struct {
    const char16_t* selector;
    UINT viewId;
    int treeId;
    bool connections;
  } rows[] = {{u"#connections", 1115, 1114, true}, {u"#processes", 1118, 1119, false}};
  for (const auto& row : rows) {
    // The attribute leads to the outer view. The list itself sits inside it as treeList and has an
    // id of its own: 1114 within view 1115 for the connections.
    auto* view = dynamic_cast<ZmTreeListview*>(ControlOf(frame->Find(row.selector)));
    ASSERT_NE(view, nullptr) << crt::Utf16ToUtf8(row.selector);
    EXPECT_EQ(static_cast<UINT>(view->GetDlgCtrlID()), row.viewId);
    // The mask leaves out the low 16 bits, whose meaning depends on the window class, and compares
    // the general window styles only.
    EXPECT_EQ(view->GetStyle() & 0xFFFF0000u, 0x50010000u);
    EXPECT_EQ(view->GetParent()->GetSafeHwnd(), frame->GetHwnd());
    EXPECT_EQ(view->treeControlId, row.treeId);
    // Exactly one of the two casts must succeed, so a list placed in the wrong view fails both
    // checks.
    EXPECT_EQ(dynamic_cast<zfw_connection_list::Zfw_ConListCtrl*>(view->treeList) != nullptr, row.connections);
    EXPECT_EQ(dynamic_cast<snx_process_list::Snx_ProcTreeList*>(view->treeList) != nullptr, !row.connections);
  }
  EXPECT_EQ(frame->Find(u"#unknown").get_attribute("p"), nullptr) << "left to the framework";
}

TEST_F(Zm5_FrameTest, TheListViewsTakeTheStandardSkinWithArrowsSwappedForRightToLeft) {
  // 1033 is English, 1025 Arabic and 1065 Persian. For the last two the left and right images
  // trade places: the arrows go from 172 and 173 to 173 and 172, and the thumb ends from 189 and
  // 190 to 190 and 189.
  const struct {
    DWORD language;
    UINT left, right, thumbLeft, thumbRight;
  } languages[] = {{1033, 172, 173, 189, 190}, {1025, 173, 172, 190, 189}, {1065, 173, 172, 190, 189}};
  const struct {
    const char16_t* selector;
    UINT id;
    bool chest;
  } lists[] = {{u"#chest", 1112, true}, {u"#log_connections", 1113, false}, {u"#log_activity", 1111, false}};
  for (const auto& language : languages) {
    // Set before the page opens, because the lists take their images while they are being created.
    htmlui::SetUiLanguageId(language.language);
    std::unique_ptr<TestFrame> frame = Open(kListsPage);
    for (const auto& row : lists) {
      auto* list = dynamic_cast<CSkinListCtrl*>(ControlOf(frame->Find(row.selector)));
      ASSERT_NE(list, nullptr) << crt::Utf16ToUtf8(row.selector);
      EXPECT_EQ(static_cast<UINT>(list->GetDlgCtrlID()), row.id);
      EXPECT_EQ(dynamic_cast<CChestListView*>(list) != nullptr, row.chest);
      if (row.chest) {
        EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 7) << "the chest list's own initialisation ran";
      }
      EXPECT_NE(list->GetStyle() & LVS_SHOWSELALWAYS, 0u);
      // The vertical bar has the same images in all three languages, as do the middle and the grip
      // of the horizontal thumb; only left and right are mirrored.
      const CSkinVerticleScrollbar& vertical = list->VerticalBar();
      EXPECT_EQ(vertical.topCap, 170u);
      EXPECT_EQ(vertical.bottomCap, 166u);
      EXPECT_EQ(vertical.upArrow, 171u);
      EXPECT_EQ(vertical.downArrow, 167u);
      EXPECT_EQ(vertical.thumbMiddle, 192u);
      EXPECT_EQ(vertical.thumbTopEnd, 193u);
      EXPECT_EQ(vertical.thumbBottomEnd, 194u);
      EXPECT_EQ(vertical.grip, 195u);
      const CSkinHorizontalScrollbar& horizontal = list->HorizontalBar();
      EXPECT_EQ(horizontal.leftArrow, language.left) << language.language;
      EXPECT_EQ(horizontal.rightArrow, language.right) << language.language;
      EXPECT_EQ(horizontal.thumbMiddle, 188u);
      EXPECT_EQ(horizontal.thumbLeftEnd, language.thumbLeft) << language.language;
      EXPECT_EQ(horizontal.thumbRightEnd, language.thumbRight) << language.language;
      EXPECT_EQ(horizontal.grip, 191u);
    }
  }
  // The language is global to the process, so it is put back for the tests that follow.
  htmlui::SetUiLanguageId(1033);
}

}  // namespace
