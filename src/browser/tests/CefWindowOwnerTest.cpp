/*
 * Opens web windows without a real screen and checks what they load, what they tell their parent
 * and what they paint. A test starts the browser, prepares the site, opens a window and settles,
 * as the browser's own window is made only after the opening has returned. The site can hold a
 * page back, which keeps a window in its loading state for as long as a test needs it. The
 * window's timers follow the manual clock, and painting is judged by pixels read back from a
 * picture.
 */
#include "browser/CefWindowOwner.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "WebWindowTesting.h"
#include "browser/ZmChromiumWnd.h"
#include "crt/Utf.h"
#include "gdi/Gdi.h"
#include "gdi/WindowPictures.h"
#include "window/HeadlessBackend.h"

namespace {

using browser::testing::ReadyMessage;

constexpr char kPage[] = "https://www.zemro.com/page";
constexpr char kOtherPage[] = "https://www.zemro.com/other";
// The main frame reports the loading page's address with a slash at its end.
constexpr char kLoadingShown[] = "file://loading.htm/";

class CefWindowOwnerTest : public browser::testing::WebWindowTest {
 protected:
  ZmChromiumWnd* OpenOn(const std::string& url, const std::string& content = "") {
    CefWindowParams params = Params(crt::Utf8ToUtf16(url));
    params.content = content;
    return Open<ZmChromiumWnd>(params);
  }
  // The window's timers come due on the manual clock, and what they start runs.
  void PassTime(uint64_t milliseconds) {
    clock_.Advance(milliseconds);
    // A timer that fires in the first round may start a load, whose results are then taken in by
    // the second.
    Settle();
    Settle();
  }
  // The expected messages differ only in number, as they all name the same host; a count of 0
  // gives an empty vector, which means no message at all.
  static std::vector<ReadyMessage> ReadyFrom(const ZmChromiumWnd& window, size_t count) {
    return std::vector<ReadyMessage>(count, ReadyMessage{u"web", window.GetSafeHwnd()});
  }
};

// One way to start a window, and what must be seen of it while the web page is still held back.
struct StartCase {
  const char* name;
  const char* url;
  const char* content;
  // The main frame's address while every web page is held back.
  const char* shownFirst;
  // Addresses the site was asked for; local pages and in-place content do not go through it, so
  // their rows leave this empty.
  std::vector<std::string> requested;
  // A held page has not finished loading and gives 0, while a local page or in-place content has
  // loaded after one settling and gives 1.
  size_t readyMessages;
};

class CefWindowOwnerStartTest : public CefWindowOwnerTest, public ::testing::WithParamInterface<StartCase> {};

// With a lower-case https address the frame first shows the loading page and the site is asked for
// the address behind it. With the scheme in capitals there is no loading page, so the frame's
// address is still empty while the page is held. Local pages and in-place content are shown
// directly.
TEST_P(CefWindowOwnerStartTest, TheHostsCreationAsksForTheStartAddress) {
  StartBrowser();
  site_->Hold(kPage);
  ZmChromiumWnd* window = OpenOn(GetParam().url, GetParam().content);
  Settle();
  ASSERT_NE(window->BrowserWindow(), nullptr);
  EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), GetParam().shownFirst);
  EXPECT_EQ(site_->Requested(), GetParam().requested);
  EXPECT_EQ(readyMessages, ReadyFrom(*window, GetParam().readyMessages));
}

// The row's name becomes part of the test's name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CefWindowOwnerStartTest,
    ::testing::Values(StartCase{"WebAddressBehindTheLoadingPage", kPage, "", kLoadingShown, {kPage}, 0},
                      StartCase{"CapitalSchemeAtOnce", "HTTPS://www.zemro.com/page", "", "", {kPage}, 0},
                      StartCase{"LocalPageDirectly", "file://offline.htm", "", "file://offline.htm/", {}, 1},
                      StartCase{"ContentInPlace", "", "<p>Own text</p>", "in-place://content.htm", {}, 1},
                      StartCase{"NeitherAddressNorContent", "", "", "", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The loading page's end sends no message, but a page with a child frame sends two, so a parent
// must bear more than one ready message for a single page.
TEST_F(CefWindowOwnerTest, AWebAddressIsShownOnceTheLoadingPageHasLoadedAndThenTellsTheParent) {
  StartBrowser();
  site_->Hold(kPage, "<html><body><iframe name='inner' src='https://www.zemro.com/other'></iframe></body></html>");
  site_->Serve(kOtherPage);
  ZmChromiumWnd* window = OpenOn(kPage);
  Settle();
  EXPECT_TRUE(readyMessages.empty()) << "not for the loading page";
  site_->Release(kPage);
  Settle();
  EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), kPage);
  EXPECT_EQ(readyMessages, ReadyFrom(*window, 2)) << "the frame's load end and the page's";
}

// While the browser loads, a navigation only changes the address the window reports and waits for
// a timer to try again. The second one replaces the first, whose address the site is never asked
// for.
TEST_F(CefWindowOwnerTest, NavigationsWhileThePageLoadsWaitAndOnlyTheLastIsShown) {
  StartBrowser();
  site_->Hold(kPage);
  site_->Serve(kOtherPage);
  ZmChromiumWnd* window = OpenOn(kPage);
  Settle();
  window->Navigate(u"https://www.zemro.com/first");
  window->Navigate(crt::Utf8ToUtf16(kOtherPage));
  EXPECT_EQ(crt::Utf16ToUtf8(window->GetUrl()), kOtherPage);
  PassTime(1000);
  EXPECT_EQ(site_->Requested(), std::vector<std::string>{kPage}) << "the browser is still loading";
  site_->Release(kPage);
  Settle();
  // The timer's next turn comes 200 milliseconds after the last one: nothing is requested at 199,
  // and one more millisecond starts the load.
  PassTime(199);
  EXPECT_EQ(site_->TimesRequested(kOtherPage), 0u);
  PassTime(1);
  EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), kOtherPage);
  // A further second shows that the waiting has ended: a timer still trying would add another
  // request for the same page.
  PassTime(1000);
  EXPECT_EQ(site_->Requested(), (std::vector<std::string>{kPage, kOtherPage}));
}

// A page that gives its window an address only later (the VPN page's, once the VPN's state is known) may do so
// before the browser exists: the address still loads behind the loading page, and an unreachable one ends on the
// offline page, never on the loading face for good.
TEST_F(CefWindowOwnerTest, AnAddressGivenBeforeTheBrowserExistsLoadsOnceItIsThere) {
  StartBrowser();
  site_->Serve(kPage);
  struct Case {
    const char* url;
    const char* shown;
  };
  for (const Case& item : {Case{kPage, kPage}, Case{"https://www.zemro.com/unreachable", "file://offline.htm/"}}) {
    // With neither address nor content the window asks for nothing by itself, and Navigate is
    // called before Settle lets the browser come into being.
    ZmChromiumWnd* window = OpenOn("");
    ASSERT_EQ(window->BrowserWindow(), nullptr) << "the browser is made later";
    window->Navigate(crt::Utf8ToUtf16(item.url));
    Settle();
    // The early address is loaded on a later try, so one retry interval must pass. The single
    // request counted below shows that it is not loaded twice.
    PassTime(kNavigateRetryMilliseconds);
    ASSERT_NE(window->BrowserWindow(), nullptr);
    EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), item.shown) << item.url;
    EXPECT_EQ(site_->TimesRequested(item.url), 1u) << item.url;
  }
}

// What the host paints when asked for its background, on a white canvas: its answer and the colour it left.
std::pair<LRESULT, COLORREF> EraseOnCanvas(HWND host) {
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  HGDIOBJ previous = SelectObject(canvas, bitmap);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  const RECT all{0, 0, 20, 20};
  FillRect(canvas, &all, white);
  const LRESULT answer = SendMessageW(host, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0);
  const COLORREF colour = GetPixel(canvas, 10, 10);
  // The bitmap must be out of the canvas before it is deleted, since GDI does not delete a bitmap
  // that is selected into a device context. The context made here is deleted, the borrowed screen
  // one released.
  SelectObject(canvas, previous);
  DeleteObject(white);
  DeleteObject(bitmap);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);
  return {answer, colour};
}

// Rows lie a stride apart, which can be more than the width times 4. The four bytes are copied
// out, so alignment does not matter, and the mask drops the top byte: 0xFFF2F2F2 reads as
// 0xF2F2F2. The point must lie within the picture, as nothing checks it.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint32_t pixel = 0;
  std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
  return pixel & 0xFFFFFFu;
}

TEST_F(CefWindowOwnerTest, TheHostIsLightGreyUntilAPageHasLoadedAndPaintsNothingAfterwards) {
  StartBrowser();
  ZmChromiumWnd* window = OpenOn("file://offline.htm");
  // Only window messages are dispatched here, without settling, so the picture is taken before the
  // page has loaded.
  win32::testing::DispatchPending();
  cairo_surface_t* picture = window::Headless().Paint(page_);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PixelAt(picture, 150, 100), 0xF2F2F2u);
  // An answer of 1 says that the host has erased the background itself, in 242, which is 0xF2.
  // After the load it answers 0 and the canvas keeps its white.
  EXPECT_EQ(EraseOnCanvas(window->GetSafeHwnd()), std::make_pair(LRESULT{1}, RGB(242, 242, 242)));
  Settle();
  EXPECT_EQ(EraseOnCanvas(window->GetSafeHwnd()), std::make_pair(LRESULT{0}, RGB(255, 255, 255)));
}

// Pixels of the area that carry the loading face's title (its blue) and its line (its grey), as against its
// background: how much of the face's words is in sight.
struct FaceInk {
  int title = 0;
  int line = 0;
};
// Sorts pixels by row and colour. In the title's rows a pixel counts when its blue exceeds its red
// by more than 40; in the line's rows, when its blue is below 0xC0 and less than 20 above its red.
// The background 0xF2F2F2 passes neither test. The columns come from titleRows for both, so the
// two areas must have the same left and right edges.
FaceInk InkOf(cairo_surface_t* picture, const RECT& titleRows, const RECT& lineRows) {
  FaceInk ink;
  for (int y = titleRows.top; y < lineRows.bottom; ++y) {
    for (int x = titleRows.left; x < titleRows.right; ++x) {
      const uint32_t pixel = PixelAt(picture, x, y);
      const int red = static_cast<int>((pixel >> 16) & 0xFF);
      const int blue = static_cast<int>(pixel & 0xFF);
      if (y < titleRows.bottom && blue > red + 40) {
        ++ink.title;
      } else if (y >= lineRows.top && blue < 0xC0 && blue - red < 20) {
        ++ink.line;
      }
    }
  }
  return ink;
}

// Rows 60 to 72 lie between the two bands and count for neither.
constexpr RECT kTitleRows{0, 40, 300, 60};
constexpr RECT kLineRows{0, 73, 300, 93};

// While the page (and the loading page in front of it) is held back, the window shows the program's loading face
// from its first paint: its grey, its title and its line.
TEST_F(CefWindowOwnerTest, TheLoadingFaceIsDrawnBeforeThePageArrives) {
  StartBrowser();
  site_->Hold(kPage);
  OpenOn(kPage);
  win32::testing::DispatchPending();
  cairo_surface_t* picture = window::Headless().Paint(page_);
  ASSERT_NE(picture, nullptr);
  // Both points lie away from the words and show the bare background.
  EXPECT_EQ(PixelAt(picture, 5, 5), 0xF2F2F2u);
  EXPECT_EQ(PixelAt(picture, 150, 150), 0xF2F2F2u);
  const FaceInk ink = InkOf(picture, kTitleRows, kLineRows);
  // Asking for more than 20 pixels proves that words are there without fixing how the font draws
  // them.
  EXPECT_GT(ink.title, 20) << "the title";
  EXPECT_GT(ink.line, 20) << "the line under it";
}

// The browser's window asks its host for what is under it until its page is pictured, however long the page has
// been loaded: the face, also after the host's own background has stopped.
TEST_F(CefWindowOwnerTest, PrintingTheHostsClientAreaGivesTheLoadingFaceAlsoAfterTheLoad) {
  StartBrowser();
  ZmChromiumWnd* window = OpenOn("file://offline.htm");
  Settle();
  // The host has stopped painting its background by now, which is the state that the print below
  // has to cope with.
  ASSERT_EQ(EraseOnCanvas(window->GetSafeHwnd()).first, 0) << "loaded";
  cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
  HDC dc = gdi::CreatePictureDC(window->GetSafeHwnd(), canvas, POINT{0, 0}, RECT{0, 0, 300, 200});
  SendMessageW(window->GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  // The device context is released and the surface flushed before any pixel is read, so that
  // finished drawing is what the test sees.
  ReleaseDC(window->GetSafeHwnd(), dc);
  cairo_surface_flush(canvas);
  EXPECT_EQ(PixelAt(canvas, 150, 150), 0xF2F2F2u);
  const FaceInk ink = InkOf(canvas, kTitleRows, kLineRows);
  EXPECT_GT(ink.title, 20);
  EXPECT_GT(ink.line, 20);
  cairo_surface_destroy(canvas);
}

TEST_F(CefWindowOwnerTest, TheBrowsersWindowFillsTheHostAndTakesItsFocus) {
  StartBrowser();
  ZmChromiumWnd* window = OpenOn("file://offline.htm");
  Settle();
  const HWND browser = window->BrowserWindow();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(GetParent(browser), window->GetSafeHwnd());
  // Only the host is moved; the browser's window has to follow to the same size.
  window->MoveWindow(0, 0, 250, 120);
  RECT area{};
  GetClientRect(browser, &area);
  EXPECT_EQ(area.right, 250);
  EXPECT_EQ(area.bottom, 120);
  SetFocus(window->GetSafeHwnd());
  MSG focus{};
  // SetFocus tells a window directly, without its queue, so a WM_SETFOCUS found in the browser
  // window's queue was posted there by the host.
  ASSERT_TRUE(PeekMessageW(&focus, browser, WM_SETFOCUS, WM_SETFOCUS, PM_REMOVE));
  EXPECT_EQ(focus.lParam, 0);
}

// A second Create on the same host answers null because the new browser is made during the
// settling. By then the first browser's window is gone, and the differing handle shows that it was
// not simply kept.
TEST_F(CefWindowOwnerTest, ANewBrowserReplacesTheOldOneWhoseBrowserCloses) {
  StartBrowser();
  ZmChromiumWnd* window = OpenOn("file://offline.htm");
  Settle();
  const HWND first = window->BrowserWindow();
  CefWindowCreateParams request;
  request.parent = window->GetSafeHwnd();
  request.rect = RECT{0, 0, 300, 200};
  request.startUrl = "file://loading.htm";
  EXPECT_EQ(window->Create(request), nullptr) << "made later";
  Settle();
  EXPECT_FALSE(IsWindow(first));
  ASSERT_NE(window->BrowserWindow(), nullptr);
  EXPECT_NE(window->BrowserWindow(), first);
  EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), kLoadingShown);
}

// The ready message names the web window, so that a parent that handles it late reads nothing of a window gone.
TEST_F(CefWindowOwnerTest, LateReportsOfAGoneWindowReachNothing) {
  StartBrowser();
  ZmChromiumWnd* local = OpenOn("file://offline.htm");
  // The browser runs but window messages are not dispatched, so the ready message is still queued
  // when the window is destroyed. The parent then receives it with the old handle and finds no
  // window for it.
  webview::fake::RunUntilIdle();
  const HWND localHost = local->GetSafeHwnd();
  local->DestroyWindow();
  win32::testing::DispatchPending();
  EXPECT_EQ(readyMessages, (std::vector<ReadyMessage>{{u"(window gone)", localHost}}));

  readyMessages.clear();
  site_->Hold(kPage);
  // Here the window goes before its page arrives, so the later release finds nobody to report to.
  OpenOn(kPage)->DestroyWindow();
  Settle();
  site_->Release(kPage);
  Settle();
  EXPECT_TRUE(readyMessages.empty());
}

// A true answer means that the failure needs no offline page. Only the ending counts, in lower
// case and for web addresses and local paths alike: intro.WEBM does not match, nor does a path
// with .webm in a folder's name.
TEST_F(CefWindowOwnerTest, OnlyAFailedWebmMediumNeedsNoOfflinePage) {
  ZmChromiumWnd window{CefWindowParams{}};
  struct Case {
    const char16_t* failed;
    bool unseen;
  };
  for (const Case& item :
       {Case{u"https://cdn.example/intro.webm", true}, Case{u"C:\\media\\intro.webm", true},
        Case{u"https://cdn.example/intro.WEBM", false}, Case{u"https://cdn.example/intro.mp4", false},
        Case{u"C:\\clip.webm\\index", false}, Case{u"https://shop.example/", false}}) {
    EXPECT_EQ(window.OnLoadError(item.failed), item.unseen) << crt::Utf16ToUtf8(item.failed);
  }
}

// The kind passed in decides first: for kind 2 the content is refused although the window has
// some. For kSchemeInPlace the record gives the content's bytes and size, and a window with empty
// content refuses even that kind.
TEST_F(CefWindowOwnerTest, InPlaceContentIsServedOnlyForItsKind) {
  CefWindowParams params;
  params.content = "<p>Own</p>";
  ZmChromiumWnd window{params};
  kdw::common_ui::ResourceData record;
  EXPECT_FALSE(window.GetInPlaceContent(u"res:x.htm", u"x.htm", 2, record));
  ASSERT_TRUE(window.GetInPlaceContent(u"in-place://content.htm", u"content.htm", kSchemeInPlace, record));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data), record.size), "<p>Own</p>");
  ZmChromiumWnd empty{CefWindowParams{}};
  EXPECT_FALSE(empty.GetInPlaceContent(u"in-place://content.htm", u"content.htm", kSchemeInPlace, record));
}

}  // namespace
