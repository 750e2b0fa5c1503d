/*
 * Checks an HTML window end to end: how it finds and loads a page, what it writes into the loaded
 * document, and how events, queued messages and downloads reach it. A test builds a
 * TestHtmlWindow, attaches a page or shows markup under MainHwnd(), then reads back the document,
 * the child window or the events the window recorded. The application object app_ and the owner
 * mainWindow_ come from the fixture and outlive the windows made in the test bodies. Event lists
 * are cleared right before the step under test, because loading a page records events as well. The
 * remote data tests add a cache and a URL registry, both filled before the page that depends on
 * them is shown.
 */
#include "htmlui/windows/ZmHtm_Base.h"

#include <string>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "crt/ErrorCodes.h"
#include "hlengine/EventHandler.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "notify/core/UiPostQueue.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::TestHtmlWindow;

using HtmlWindowBaseTest = HtmlWindowTest;

// The first code past the window's notification groups.
constexpr AppEvent kPastTheGroups = static_cast<AppEvent>(htmlui::NotificationGroups::kGroupCount);

TEST_F(HtmlWindowBaseTest, APageFromAResourceNameIsLoadedAsResAndNamedWithoutThePrefix) {
  TestHtmlWindow window;
  EXPECT_EQ(window.AttachHtml(u"IDR_HTM_SHARED_HTML", nullptr, true, MainHwnd()), 0u);
  EXPECT_EQ(window.LoadedPageName(), u"SHARED_HTML");
  EXPECT_EQ(window.GetPageName(), u"SHARED_HTML");
  // The URL keeps the prefix that both names drop: "IDR_HTM_" is 8 characters long, so
  // "IDR_HTM_SHARED_HTML" becomes "SHARED_HTML".
  EXPECT_EQ(window.GetPageUrl(nullptr), u"IDR_HTM_SHARED_HTML");
  EXPECT_EQ(window.GetRootElement().text(), u"common shared");
}

TEST_F(HtmlWindowBaseTest, AnOtherUrlIsItsOwnPageName) {
  TestHtmlWindow window;
  EXPECT_EQ(window.AttachHtml(u"res:shared.html", nullptr, true, MainHwnd()), 0u);
  // LoadedPageName drops the prefix only where it is present, while GetPageName cuts by length.
  // For "res:shared.html" the cut removes "res:shar" and leaves "ed.html", so the two names differ
  // for URLs that are not resource names.
  EXPECT_EQ(window.LoadedPageName(), u"res:shared.html");
  EXPECT_EQ(window.GetPageName(), u"ed.html") << "the first 8 characters of the URL go, whatever they are";
}

TEST_F(HtmlWindowBaseTest, HtmlTextWinsOverThePageUrl) {
  TestHtmlWindow window;
  window.SetHtmlText("<p id=text>from text</p>");
  // No module holds this page, so an answer of 0 proves that the name is not looked up once text
  // has been set. The page URL then reads as empty, because the document did not come from a URL.
  EXPECT_EQ(window.AttachHtml(u"IDR_HTM_ABSENT_HTML", nullptr, true, MainHwnd()), 0u);
  EXPECT_EQ(window.GetElementW(u"text").text(), u"from text");
  EXPECT_EQ(window.GetPageUrl(nullptr), u"");
}

TEST_F(HtmlWindowBaseTest, AMissingPageOrStyleSheetAnswers13) {
  TestHtmlWindow missingPage;
  EXPECT_EQ(missingPage.AttachHtml(u"IDR_HTM_ABSENT_HTML", nullptr, true, MainHwnd()), kHtmlResourceMissing);
  EXPECT_EQ(missingPage.GetRootElement().text(), u"") << "the window stays empty";

  TestHtmlWindow missingStyle;
  // The page and the style sheet share one error code, so a caller cannot tell from the answer
  // which was missing. The difference is in the window: a missing page leaves it empty, a missing
  // style sheet leaves the page in place.
  EXPECT_EQ(missingStyle.AttachHtml(u"IDR_HTM_SHARED_HTML", u"IDR_HTM_ABSENT_CSS", true, MainHwnd()),
            kHtmlResourceMissing);
  EXPECT_EQ(missingStyle.GetRootElement().text(), u"common shared") << "the page stays loaded";

  TestHtmlWindow styled;
  EXPECT_EQ(styled.AttachHtml(u"IDR_HTM_SHARED_HTML", u"IDR_HTM_COMMON_CSS", true, MainHwnd()), 0u);
}

TEST_F(HtmlWindowBaseTest, TheOwnChildIsAVisibleChildWithId10000ThatCarriesTheHtml) {
  TestHtmlWindow window;
  window.Show("<p>x</p>", MainHwnd());
  ZmHtm_Wnd* child = window.GetChildWnd();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(window.GetHwnd(), child->GetSafeHwnd());
  EXPECT_EQ(GetParent(child->GetSafeHwnd()), MainHwnd());
  EXPECT_EQ(GetDlgCtrlID(child->GetSafeHwnd()), 10000);
  EXPECT_EQ(child->GetStyle() & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
  EXPECT_TRUE(child->IsDocumentComplete());
  EXPECT_EQ(ZmHtm_Base::FromHwnd(child->GetSafeHwnd()), &window);

  // The handle is noted before the second attach, so a child that was destroyed and made anew
  // would show up as a different value.
  const HWND childHandle = child->GetSafeHwnd();
  EXPECT_EQ(window.AttachHtml(u"IDR_HTM_SHARED_HTML", nullptr, true, MainHwnd()), 0u);
  EXPECT_EQ(window.GetHwnd(), childHandle) << "attaching again keeps the child";
}

TEST_F(HtmlWindowBaseTest, TheChildTakesTheDocumentsMinimalSizeAndKeepsItsPosition) {
  TestHtmlWindow window;
  window.Show("<html><body><div style=\"width:120px;height:40px\">x</div></body></html>", MainHwnd());
  RECT rect{};
  window.GetChildWnd()->GetWindowRect(&rect);
  EXPECT_GE(rect.right - rect.left, 120);
  EXPECT_LT(rect.right - rect.left, 200) << "the narrowest width that fits, not the parent's";
  EXPECT_GE(rect.bottom - rect.top, 40);
  EXPECT_LT(rect.bottom - rect.top, 100);
  // GetWindowRect answers in screen coordinates, so the parent's client origin is converted to the
  // screen before the two are compared.
  POINT origin{0, 0};
  ClientToScreen(MainHwnd(), &origin);
  EXPECT_EQ(rect.left, origin.x);
  EXPECT_EQ(rect.top, origin.y);
}

TEST_F(HtmlWindowBaseTest, TheChildPassesCommandRecordsAndApplicationMessagesToItsOwner) {
  TestHtmlWindow window;
  window.Show("<p>x</p>", MainHwnd());
  const HWND child = window.GetHwnd();
  // The owner's answer of 7 comes back through the child for the first two messages. WM_APP + 1
  // and WM_APP + 11 answer 0 although the owner's list shows that it received them too. WM_APP +
  // 12 lies past the forwarded messages and is missing from that list.
  EXPECT_EQ(SendMessageW(child, WM_USER + 100, 0, 0), 7);
  EXPECT_EQ(SendMessageW(child, WM_APP, 16, 0), 7);
  EXPECT_EQ(SendMessageW(child, WM_APP + 1, 0, 0), 0);
  EXPECT_EQ(SendMessageW(child, WM_APP + 11, 0, 0), 0);
  SendMessageW(child, WM_APP + 12, 0, 0);
  EXPECT_EQ(mainWindow_->privateMessages, (std::vector<UINT>{WM_USER + 100, WM_APP, WM_APP + 1, WM_APP + 11}));
}

TEST_F(HtmlWindowBaseTest, WindowsAreRegisteredForTheirLifetime) {
  // Held by pointer so that the window can be destroyed in the middle of the test. The count of
  // registered windows goes from 2, the main window and this one, back to 1.
  auto window = std::make_unique<TestHtmlWindow>();
  window->Show("<p>x</p>", MainHwnd());
  const HWND html = window->GetHwnd();
  EXPECT_EQ(ZmHtm_Base::FromHwnd(MainHwnd()), mainWindow_.get()) << "owners without a child carry their own HTML";
  EXPECT_EQ(app_->HtmlWindows().size(), 2u);
  window.reset();
  EXPECT_EQ(app_->HtmlWindows().size(), 1u);
  EXPECT_EQ(ZmHtm_Base::FromHwnd(html), nullptr);
  EXPECT_FALSE(IsWindow(html)) << "the child window goes with its HTML window";
  EXPECT_EQ(ZmHtm_Base::FromHwnd(nullptr), nullptr);
}

TEST_F(HtmlWindowBaseTest, ElementsAreFoundByIdAndATextBeginningWithZeroIsTheRoot) {
  TestHtmlWindow window;
  window.Show("<html><body><div id=outer><p id=inner>x</p></div></body></html>", MainHwnd());
  EXPECT_EQ(window.GetElementW(u"inner").text(), u"x");
  EXPECT_EQ(static_cast<HELEMENT>(window.GetElement("outer")), window.Find(u"#outer"));
  // The first character decides: "0" and "0inner" both give the root, and the rest of the text is
  // not used as an id. An id that begins with a zero can therefore not be looked up this way,
  // whereas an unknown id gives an invalid element.
  EXPECT_EQ(window.GetElementW(u"0"), window.GetRootElement());
  EXPECT_EQ(window.GetElementW(u"0inner"), window.GetRootElement());
  EXPECT_FALSE(window.GetElementW(u"absent").is_valid());
  EXPECT_EQ(window.FindElementHandle(u"inner"), window.Find(u"#inner"));
}

// A language identifier and the text direction expected on the root element for it. The lang
// attribute is the same identifier in decimal, so 1033 is expected as "1033".
struct LanguageCase {
  DWORD language;
  const char16_t* dir;
};

class RootLanguageTest : public HtmlWindowTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(RootLanguageTest, TheTopDocumentGetsDirectionAndLanguage) {
  // Set before the window loads its page, since the direction and language are written to the root
  // as part of loading.
  htmlui::SetUiLanguageId(GetParam().language);
  TestHtmlWindow window;
  window.Show("<html><body><frame id=f src=\"res:shared.html\"></frame></body></html>", MainHwnd());
  EXPECT_EQ(Attribute(window.GetRootElement(), "dir"), GetParam().dir);
  EXPECT_EQ(Attribute(window.GetRootElement(), "lang"), crt::Utf8ToUtf16(std::to_string(GetParam().language)));
  EXPECT_TRUE(window.IsDocumentComplete());
  // The root of a frame's document hangs below the frame element as its first child. It must exist
  // before its attributes are read, or a frame that failed to load would look like one that was
  // left alone.
  const htmlayout::dom::element frameRoot = htmlayout::dom::element(window.Find(u"#f")).child(0);
  ASSERT_TRUE(frameRoot.is_valid());
  EXPECT_EQ(Attribute(frameRoot, "dir"), u"<absent>") << "frame documents are left alone";
}

INSTANTIATE_TEST_SUITE_P(Languages, RootLanguageTest,
                         ::testing::Values(LanguageCase{1033, u"ltr"}, LanguageCase{1025, u"rtl"},
                                           LanguageCase{1037, u"rtl"}, LanguageCase{1056, u"rtl"},
                                           LanguageCase{1065, u"rtl"}, LanguageCase{1049, u"ltr"}));

TEST_F(HtmlWindowBaseTest, TheLocalizedLogoMarksTheFirstBody) {
  app_->localizedLogoAnswer = true;
  TestHtmlWindow window;
  window.Show("<html><body><p>x</p></body></html>", MainHwnd());
  // The attribute is a bare mark: an empty text means present without a value, where Attribute()
  // answers "<absent>" for one that is not there.
  EXPECT_EQ(Attribute(window.Find(u"body"), "localized_logo"), u"");
}

TEST_F(HtmlWindowBaseTest, TheThemeIdGoesToTheBodyElseTheCaptionOfEveryDocument) {
  LoadTheme();
  TestHtmlWindow window;
  window.Show(
      "<html><body><div id=caption></div><div id=body></div><frame id=f src=\"res:themed.html\"></frame>"
      "</body></html>",
      MainHwnd());
  EXPECT_EQ(Attribute(window.Find(u"#body"), "themeid"), u"7");
  EXPECT_EQ(Attribute(window.Find(u"#caption"), "themeid"), u"<absent>");

  // With both elements present the id went to the body and the caption stayed unmarked. This page
  // has no element called body, so the caption takes the id instead.
  TestHtmlWindow captionOnly;
  captionOnly.Show("<html><body><div id=caption></div></body></html>", MainHwnd());
  EXPECT_EQ(Attribute(captionOnly.Find(u"#caption"), "themeid"), u"7");
}

TEST_F(HtmlWindowBaseTest, WithoutAThemeModuleNoThemeId) {
  // LoadTheme() is left out on purpose here; without it the same markup gets no attribute at all.
  TestHtmlWindow window;
  window.Show("<html><body><div id=body></div></body></html>", MainHwnd());
  EXPECT_EQ(Attribute(window.Find(u"#body"), "themeid"), u"<absent>");
}

TEST_F(HtmlWindowBaseTest, EachLoadedDocumentTellsItsBodyAndAccessibilityClients) {
  TestHtmlWindow window;
  window.Show("<html><body id=top><frame src=\"res:shared.html\"></frame></body></html>", MainHwnd());
  std::vector<HELEMENT> bodies;
  for (const auto& event : window.events) {
    if (event.code == kDocumentLoadedEvent) {
      bodies.push_back(event.target);
    }
  }
  // Two documents are loaded, the page and its frame, but the loaded event is aimed at a body
  // element, so the frame's document adds none.
  ASSERT_EQ(bodies.size(), 1u) << "the frame's document has no body";
  EXPECT_EQ(bodies[0], window.Find(u"#top"));

  const UINT rootUid = window.GetRootElement().get_element_uid();
  size_t creations = 0;
  for (const win32::WinEventCall& call : win32::RecordedWinEvents()) {
    if (call.event != EVENT_OBJECT_CREATE) {
      continue;
    }
    // The accessibility event is raised once per document, which makes 2 here. Both carry the uid
    // of the top document's root as the object id, also the one raised for the frame.
    ++creations;
    EXPECT_EQ(call.window, window.GetHwnd());
    EXPECT_EQ(call.objectId, static_cast<LONG>(rootUid));
    EXPECT_EQ(call.childId, 0);
  }
  EXPECT_EQ(creations, 2u);
  // A uid that belongs to no element is refused with an error code instead of being announced.
  EXPECT_EQ(window.OnContentLoaded(0xFFFFFF), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A global behaviour that handles the events of the elements it is attached to.
class AttachedBehavior : public htmlayout::event_handler, public htmlui::GlobalBehavior {
 public:
  // The name passed to GlobalBehavior is what a page's "behavior:" style is matched against. The
  // list of elements then shows where the behaviour was attached.
  AttachedBehavior() : event_handler(HANDLE_BEHAVIOR_EVENT), GlobalBehavior("test_attached") {}
  void attached(HELEMENT element) override { elements.push_back(element); }
  std::vector<HELEMENT> elements;
};

TEST_F(HtmlWindowBaseTest, BehavioursComeFromTheApplicationsList) {
  auto behavior = std::make_unique<AttachedBehavior>();
  // The plain pointer is taken before ownership moves to the application, which keeps the
  // behaviour alive while the test inspects it. The second paragraph names a behaviour that nobody
  // registered and still loads.
  AttachedBehavior* attached = behavior.get();
  app_->LinkGlobalBehavior(std::move(behavior));
  TestHtmlWindow window;
  window.Show("<p id=a style=\"behavior: test_attached\">a</p><p id=b style=\"behavior: unknown_one\">b</p>",
              MainHwnd());
  ASSERT_EQ(attached->elements.size(), 1u);
  EXPECT_EQ(attached->elements[0], window.Find(u"#a"));
}

TEST_F(HtmlWindowBaseTest, PageArgumentsArePerPage) {
  TestHtmlWindow window;
  window.AttachHtml(u"IDR_HTM_SHARED_HTML", nullptr, true, MainHwnd());
  // Two kinds of "not found" must stay apart: a page without arguments answers an empty text,
  // while a page that has some but not this one answers nullopt. An empty name is not stored and
  // reads back as an empty text.
  EXPECT_EQ(window.GetArg(u"mode"), std::u16string()) << "no arguments for the page yet";
  window.SetArg(u"mode", u"full");
  window.SetArg(u"", u"ignored");
  EXPECT_EQ(window.GetArg(u"mode"), u"full");
  EXPECT_EQ(window.GetArg(u"other"), std::nullopt);
  EXPECT_EQ(window.GetArg(u""), std::u16string());
  window.SetArg(u"mode", u"quick");
  EXPECT_EQ(window.GetArg(u"mode"), u"quick");

  // Passing a page name addresses that page's arguments without loading it. The same key then
  // holds "other" there and "quick" on the current page.
  const std::u16string otherPage = u"IDR_HTM_OTHER";
  window.SetArg(u"mode", u"other", &otherPage);
  EXPECT_EQ(window.GetArg(u"mode", &otherPage), u"other");
  EXPECT_EQ(window.GetArg(u"mode"), u"quick");
}

TEST_F(HtmlWindowBaseTest, GroupNotificationsReachSubscribersOnlyOnceTheDocumentIsComplete) {
  TestHtmlWindow window;
  window.SetHtmlText("<p id=a>a</p><p id=b>b</p><p>no id</p>");
  // An element made outside a document lets the test subscribe before any page exists.
  const htmlayout::dom::element early = htmlayout::dom::element::create("p");
  window.Subscribe(AppEvent::kStatisticsChanged, early);
  window.SendNotification(AppEvent::kStatisticsChanged, 0);
  EXPECT_TRUE(window.events.empty()) << "nothing before the document is complete";

  window.AttachHtml(u"", nullptr, true, MainHwnd());
  // Of these five calls three take effect: the element a counts twice, b once. The code past the
  // groups is ignored, and so is the paragraph without an id. One notification therefore gives
  // three events, in the order a, a, b, with the group's number 3 as their reason.
  window.Subscribe(AppEvent::kStatisticsChanged, window.Find(u"#a"));
  window.Subscribe(AppEvent::kStatisticsChanged, window.Find(u"#a"));
  window.Subscribe(AppEvent::kStatisticsChanged, window.Find(u"#b"));
  window.Subscribe(kPastTheGroups, window.Find(u"#b"));
  window.Subscribe(AppEvent::kStatisticsChanged, window.Find(u"p:nth-child(3)"));
  window.events.clear();
  window.SendNotification(AppEvent::kStatisticsChanged, 0);
  window.SendNotification(kPastTheGroups, 0);
  ASSERT_EQ(window.ReasonsOf(kGroupNotificationEvent), (std::vector<UINT_PTR>{3, 3, 3}));
  EXPECT_EQ(window.events[0].target, window.Find(u"#a"));
  EXPECT_EQ(window.events[2].target, window.Find(u"#b"));

  // Removing a drops one of its two entries, so the next notification gives 2 events rather than
  // 1.
  window.Unsubscribe(window.Find(u"#a"));
  window.events.clear();
  window.SendNotification(AppEvent::kStatisticsChanged, 0);
  EXPECT_EQ(window.ReasonsOf(kGroupNotificationEvent).size(), 2u) << "one occurrence per group goes";
}

// Posts through the queue to the window and answers the id the window was told of.
UINT_PTR PostToQueue(HWND window, int type, int payload) {
  UiPostQueue::Instance().Post(window, type, payload);
  MSG message{};
  // The filter admits only WM_APP + 1, so other waiting messages stay where they are. The message
  // is removed here because the tests hand its id to the window themselves.
  EXPECT_TRUE(PeekMessageW(&message, window, WM_APP + 1, WM_APP + 1, PM_REMOVE));
  return message.wParam;
}

TEST_F(HtmlWindowBaseTest, QueuedMessagesReachTheirGroupAndUnknownIdsActAsGroupNumbers) {
  TestHtmlWindow window;
  // The window under test has no handle yet, so the message is posted to the main window.
  // Announcing it before the page is complete must leave it in the queue, since the same id is
  // announced again further down and then delivers the pair 5 and 1.
  const UINT_PTR early = PostToQueue(MainHwnd(), 5, 1);
  window.OnEngineNotification(early);
  window.Show("<p id=a>a</p>", MainHwnd());
  window.Subscribe(AppEvent::kFileSignatureReady, window.Find(u"#a"));
  window.Subscribe(AppEvent::kProtectionChanged, window.Find(u"#a"));
  window.events.clear();

  window.OnEngineNotification(early);
  EXPECT_EQ(window.messages, (std::vector<std::pair<int, int>>{{5, 1}})) << "the message waited for the document";
  window.OnEngineNotification(PostToQueue(window.GetHwnd(), 60, 2));
  EXPECT_EQ(window.messages.size(), 1u) << "no group above 48";
  window.OnEngineNotification(PostToQueue(window.GetHwnd(), 49, 2));
  EXPECT_EQ(window.messages.size(), 1u) << "nor 49";

  // Taking the message directly means that its announcement is not handled by the window. The 7
  // that follows names no queued message and is therefore used as a group number, which reaches
  // the element subscribed to that group.
  UiPostQueue::Instance().Take(static_cast<uint32_t>(PostToQueue(window.GetHwnd(), 5, 3)));
  window.events.clear();
  window.OnEngineNotification(7);
  EXPECT_EQ(window.ReasonsOf(kGroupNotificationEvent), (std::vector<UINT_PTR>{7}));
}

class RemoteDataTest : public HtmlWindowTest {
 protected:
  RemoteDataTest() {
    EXPECT_EQ(app_->InitRemoteCache(u"C:\\ProgramData\\remote.cache"), 0u);
    // The registry is shared by the whole process, so it is emptied before and after a test to
    // keep one test's requests from affecting another.
    htmlui::GetRequestedUrlRegistry().Clear();
  }
  ~RemoteDataTest() override { htmlui::GetRequestedUrlRegistry().Clear(); }

  static std::string Page(const char* url) {
    return std::string("<html><body><frame id=f src=\"") + url + "\"></frame></body></html>";
  }

  // Plays the engine's part when a download finishes. The data is taken by value because the
  // record needs a writable pointer into it; that memory ends with this call, so the window has to
  // copy what it wants to keep.
  static void Arrive(ZmHtm_Base& window, const char16_t* url, std::string data) {
    NMHL_DATA_LOADED record;
    record.hdr.code = HLN_DATA_LOADED;
    record.uri = url;
    record.data = data.data();
    record.dataSize = static_cast<DWORD>(data.size());
    record.status = 200;
    window.OnDataLoaded(record);
  }
};

TEST_F(RemoteDataTest, ARemoteDocumentIsCachedOnArrivalAndServedFromTheCacheLater) {
  const char16_t* url = u"https://ipm.example/banner.htm";
  TestHtmlWindow first;
  first.Show(Page("https://ipm.example/banner.htm"), MainHwnd());
  EXPECT_EQ(first.PendingRemoteDownloads(), (std::set<std::u16string>{url}));
  EXPECT_EQ(htmlayout::dom::element(first.Find(u"#f")).children_count(), 0u);

  Arrive(first, url, "<p id=cached>banner</p>");
  EXPECT_TRUE(first.PendingRemoteDownloads().empty());
  // This URL was not requested by the window. Its data must not enter the cache, which the read at
  // the end confirms with ERROR_NO_MORE_ITEMS.
  Arrive(first, u"https://ipm.example/unasked.htm", "x");

  // A separate window shows that the cache belongs to the application, not to the window that
  // downloaded the document: nothing is pending and the frame is already filled.
  TestHtmlWindow second;
  second.Show(Page("https://ipm.example/banner.htm"), MainHwnd());
  EXPECT_TRUE(second.PendingRemoteDownloads().empty());
  EXPECT_EQ(htmlayout::dom::element(second.Find(u"#cached")).text(), u"banner");

  std::unique_ptr<BYTE[]> buffer;
  DWORD size = 0;
  EXPECT_EQ(app_->ReadRemoteCache(u"https://ipm.example/unasked.htm", &buffer, &size),
            static_cast<DWORD>(ERROR_NO_MORE_ITEMS))
      << "only pending downloads are cached";
}

TEST_F(RemoteDataTest, AnExpiredEntryIsFetchedAgain) {
  const char16_t* url = u"https://ipm.example/offer.htm";
  TestHtmlWindow first;
  first.Show(Page("https://ipm.example/offer.htm"), MainHwnd());
  Arrive(first, url, "<p>offer</p>");
  // One hour in milliseconds. At exactly this age the entry no longer counts, so the second window
  // has to download it again.
  clock_.Advance(3'600'000);
  TestHtmlWindow second;
  second.Show(Page("https://ipm.example/offer.htm"), MainHwnd());
  EXPECT_EQ(second.PendingRemoteDownloads(), (std::set<std::u16string>{url}));
}

TEST_F(RemoteDataTest, OwnRequestsAndAnalyticsHitsAreNotKeptForTheCache) {
  // Registered before the page loads, as the window consults the registry when it meets the
  // frame's URL. Of the three remote URLs the registered one and the analytics hit are left out,
  // and the plain image remains.
  htmlui::GetRequestedUrlRegistry().Add(u"https://ipm.example/own.htm");
  TestHtmlWindow window;
  window.Show(
      "<html><body><frame src=\"https://ipm.example/own.htm\"></frame>"
      "<img src=\"https://www.google-analytics.com/collect?v=1\"><img src=\"https://cdn.example/a.png\">"
      "</body></html>",
      MainHwnd());
  EXPECT_EQ(window.PendingRemoteDownloads(), (std::set<std::u16string>{u"https://cdn.example/a.png"}));
}

// This fixture does not call InitRemoteCache, so a remote image is not noted as pending even
// though the page asks for it.
TEST_F(HtmlWindowBaseTest, WithoutTheCacheNothingIsKeptForIt) {
  TestHtmlWindow window;
  window.Show("<html><body><img src=\"https://cdn.example/a.png\"></body></html>", MainHwnd());
  EXPECT_TRUE(window.PendingRemoteDownloads().empty());
}

TEST_F(HtmlWindowBaseTest, ResourcesOfThePageComeFromTheModules) {
  TestHtmlWindow window;
  window.Show("<html><body><frame id=f src=\"res:commononly.html\"></frame></body></html>", MainHwnd());
  EXPECT_EQ(htmlayout::dom::element(window.Find(u"#f")).text(), u"common only");
}

}  // namespace
