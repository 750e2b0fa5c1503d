// The frame the program draws on the library's viewer window: the page on the foreign window, the borders and
// the caption, the window buttons and the viewer's commands, and what still reaches the library's procedure.

#include "tools/remoteassistance/VncSHtmlSubclasser.h"

#include <vector>

#include <gtest/gtest.h>

#include "RemoteAssistanceTestSupport.h"
#include "hlrender/Geometry.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "win32/Messages.h"
#include "win32/WindowStyles.h"

namespace remoteassistancetest {
namespace {

// The tests make a plain popup window with a procedure of its own, let the subclasser take it
// over, and compare what the subclasser answers with what still arrives at the first procedure.
// One window and one subclasser serve each test through the fixture, while the record of messages
// is static and has to be cleared before the action under judgement. Page commands go in through
// HandleHtmlCommand and come out as WM_SYSCOMMAND messages waiting in the window's queue, where
// the tests read them without dispatching them.
constexpr char16_t kViewerClass[] = u"ZraTestViewer";
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 600;
constexpr int kHeight = 400;

// The library's own procedure of its viewer: it keeps the messages it sees.
struct LibraryViewer {
  // Records the message before passing it on, so messages that DefWindowProcW sends from inside
  // the call are listed after the one that caused them. Only the number and wParam are kept;
  // pointers in lParam may be dead by the time a test looks.
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.emplace_back(message, wParam);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Looks at the number alone and says nothing of how often or in what order the message came. A
  // message from before the last clear would count too.
  static bool Saw(UINT message) {
    for (const auto& [seenMessage, wParam] : seen) {
      if (seenMessage == message) {
        return true;
      }
    }
    return false;
  }
  // Static because a window procedure is a plain function with no object to hold the list.
  static inline std::vector<std::pair<UINT, WPARAM>> seen;
};

// The destructor body destroys the window before the members go, so a viewer that is still
// subclassed sends its last messages while skin_ exists. skin_ itself is built before the window
// and learns of it only when a test hands the window over.
class VncSHtmlSubclasserTest : public RemoteAssistanceTest {
 protected:
  VncSHtmlSubclasserTest() {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &LibraryViewer::Procedure;
    windowClass.lpszClassName = kViewerClass;
    RegisterClassExW(&windowClass);
    // A popup without a frame style has no system border, so the page's origin and the window's
    // corner fall together, which ScreenBox relies on.
    viewer_ = CreateWindowExW(0, kViewerClass, u"", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr,
                              nullptr, nullptr, nullptr);
    // Creating the window already sends messages to the procedure; dropping them lets each test
    // start from an empty record.
    LibraryViewer::seen.clear();
  }
  ~VncSHtmlSubclasserTest() override {
    // The close test has already lost its window by the time the fixture ends.
    if (IsWindow(viewer_)) {
      DestroyWindow(viewer_);
    }
  }
  // The element's box in screen coordinates.
  RECT ScreenBox(const char16_t* id) const {
    // The engine gives the box relative to the page's root, and the window's corner is added to
    // each side. With the viewer at 100,100, an element at 10,5 on the page lies at 110,105 on the
    // screen.
    RECT box{};
    HTMLayoutGetElementLocation(skin_.GetElementW(id), &box, ROOT_RELATIVE | BORDER_BOX);
    RECT window{};
    GetWindowRect(viewer_, &window);
    return {box.left + window.left, box.top + window.top, box.right + window.left, box.bottom + window.top};
  }
  // Expects the word to be handled, so a word that the frame should leave alone has to be built
  // and passed by the test itself.
  void Command(const char16_t* word) {
    ZmHtm_Command command(word, nullptr, &skin_);
    EXPECT_TRUE(skin_.HandleHtmlCommand(command)) << crt::Utf16ToUtf8(word);
  }
  // The window commands posted to the viewer.
  std::vector<std::pair<UINT, WPARAM>> Posted() {
    // The filter takes WM_SYSCOMMAND only and leaves other messages queued. Messages are removed
    // but not dispatched: the window does not really minimise or maximise, and the next call
    // returns only what was posted since.
    std::vector<std::pair<UINT, WPARAM>> posted;
    MSG message{};
    while (PeekMessageW(&message, viewer_, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
      posted.emplace_back(message.message, message.wParam);
    }
    return posted;
  }
  std::u16string Image() const {
    const char16_t* image = skin_.GetElementW(u"maximize_restore").get_attribute("image");
    return image != nullptr ? image : u"(none)";
  }

  HWND viewer_ = nullptr;
  VncSHtmlSubclasser skin_{host_};
};

TEST_F(VncSHtmlSubclasserTest, TheLibrarysViewerIsDressedInTheFramePageAndKeepsItsPlace) {
  // The notice takes the address of a handle, so a copy is passed and viewer_ stays the fixture's
  // own.
  HWND handed = viewer_;
  skin_.OnViewerCreated(&handed);
  EXPECT_EQ(skin_.GetHwnd(), viewer_);
  EXPECT_EQ(VncSHtmlSubclasser::Instance(), &skin_);
  EXPECT_TRUE(skin_.GetElementW(u"dlg_content").is_valid());
  EXPECT_EQ(GetWindowLongPtrW(viewer_, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&VncSHtmlSubclasser::ViewerWindowProc));
  RECT rect{};
  // The size is compared as 600 by 400 and the left edge as 100, so a move made during the
  // dressing must have been undone by now.
  GetWindowRect(viewer_, &rect);
  EXPECT_EQ(rect.left, kLeft);
  EXPECT_EQ(rect.right - rect.left, kWidth);
  EXPECT_EQ(rect.bottom - rect.top, kHeight);
  EXPECT_TRUE(LibraryViewer::Saw(WM_SIZE)) << "the one-pixel move laid the page out and the library heard it";
}

TEST_F(VncSHtmlSubclasserTest, BordersCornersCaptionAndContentAnswerTheirHitCodes) {
  skin_.Subclass(viewer_);
  struct Case {
    int x;
    int y;
    LRESULT code;
  };
  // Right is 100 + 600 = 700 and bottom is 100 + 400 = 500. Both lie just outside the window, so
  // the cases step inwards from them.
  const int right = kLeft + kWidth;
  const int bottom = kTop + kHeight;
  const RECT caption = ScreenBox(u"caption");
  const RECT content = ScreenBox(u"dlg_content");
  const RECT close = ScreenBox(u"close");
  // A corner reaches further along the edge than the border is thick: three pixels below the top
  // edge, x = 110 still answers top-left while x = 120 answers top. The caption and content rows
  // take their height from the page, so a change of its layout does not break them.
  const Case cases[] = {
      {kLeft + 10, kTop + 3, HTTOPLEFT},
      {kLeft + 20, kTop + 3, HTTOP},
      {kLeft + 3, kTop + 20, HTLEFT},
      {right - 3, kTop + 20, HTRIGHT},
      {right - 10, kTop + 3, HTTOPRIGHT},
      {kLeft + 20, bottom - 2, HTBOTTOM},
      {kLeft + 3, bottom - 10, HTBOTTOMLEFT},
      {right - 2, bottom - 2, HTBOTTOMRIGHT},
      {kLeft + 60, (caption.top + caption.bottom) / 2, HTCAPTION},
      {kLeft + 60, (content.top + content.bottom) / 2, HTCLIENT},
  };
  for (const Case& c : cases) {
    // Each point is asked twice, first directly and then as WM_NCHITTEST, which also shows that
    // the installed procedure passes the answer on. The message packs both screen coordinates into
    // 16 bits each.
    const auto [code, handled] = skin_.HitTest(c.x, c.y);
    EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    EXPECT_TRUE(handled) << c.x << "," << c.y;
    EXPECT_EQ(SendMessageW(viewer_, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y))),
              c.code)
        << c.x << "," << c.y;
  }
  const auto [overButton, handled] = skin_.HitTest((close.left + close.right) / 2, (close.top + close.bottom) / 2);
  EXPECT_FALSE(handled) << "the caption's buttons are the library's to decide";

  ShowWindow(viewer_, SW_MAXIMIZE);
  RECT maximized{};
  GetWindowRect(viewer_, &maximized);
  // The boxes read earlier belong to the normal size, so the caption is measured again.
  const RECT maximizedCaption = ScreenBox(u"caption");
  // In the normal state a point this close to the top edge answers HTTOP, as the cases above show
  // for 20,3.
  EXPECT_EQ(skin_.HitTest(maximized.left + 20, maximized.top + 2).first, HTCAPTION) << "no border while maximised";
  EXPECT_EQ(skin_.HitTest(maximized.left + 60, (maximizedCaption.top + maximizedCaption.bottom) / 2).first, HTCAPTION);
}

TEST_F(VncSHtmlSubclasserTest, TheWindowKeepsItsSmallestSizeAndTheCaptionDoubleClickToggles) {
  skin_.Subclass(viewer_);
  // Taking the window over may itself have sent messages; the check below is about the one sent
  // here.
  LibraryViewer::seen.clear();
  MINMAXINFO limits{};
  // The answer 0 and the empty record together show that the frame sets the limits itself and does
  // not pass the message on.
  EXPECT_EQ(SendMessageW(viewer_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)), 0);
  EXPECT_EQ(limits.ptMinTrackSize.x, 400);
  EXPECT_EQ(limits.ptMinTrackSize.y, 200);
  EXPECT_FALSE(LibraryViewer::Saw(WM_GETMINMAXINFO));

  // The picture names what a click would do next, not the present state: "maximize" while normal,
  // "restore" while zoomed.
  EXPECT_EQ(Image(), u"maximize");
  SendMessageW(viewer_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_TRUE(IsZoomed(viewer_));
  EXPECT_EQ(Image(), u"restore");
  SendMessageW(viewer_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(IsZoomed(viewer_));
  EXPECT_EQ(Image(), u"maximize");
}

TEST_F(VncSHtmlSubclasserTest, TheButtonsPostTheWindowCommandsAndTheLibrarysCodes) {
  // The codes are shared by the whole process, so they are set here and emptied at the end. The
  // first is wider than 16 bits to show that only its low word is posted: 0x19D57 becomes 0x9D57,
  // while 40210 and 40206 fit and stay as they are.
  RemoteAssistanceCommandCodes() = {0x19D57, 40210, 40206};
  skin_.Subclass(viewer_);
  // Throws away window commands queued so far, so that the list below holds just the five that
  // follow.
  Posted();
  Command(u"minimize");
  Command(u"maximize_restore");
  Command(u"ra_fullscreen");
  Command(u"ra_filetransfer");
  Command(u"ra_ctrlaltdel");
  EXPECT_EQ(Posted(), (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCOMMAND, SC_MINIMIZE},
                                                            {WM_SYSCOMMAND, SC_MAXIMIZE},
                                                            {WM_SYSCOMMAND, 0x9D57},
                                                            {WM_SYSCOMMAND, 40210},
                                                            {WM_SYSCOMMAND, 40206}}));
  // The SC_MAXIMIZE above was only read from the queue, so the window has to be maximised here.
  // The same word then posts SC_RESTORE, because the choice follows the window's state at the time
  // of the command.
  ShowWindow(viewer_, SW_MAXIMIZE);
  Command(u"maximize_restore");
  EXPECT_EQ(Posted(), (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCOMMAND, SC_RESTORE}}));
  ZmHtm_Command other(u"help", nullptr, &skin_);
  EXPECT_FALSE(skin_.HandleHtmlCommand(other));
  RemoteAssistanceCommandCodes() = {};
}

TEST_F(VncSHtmlSubclasserTest, AfterCloseOnlyTheLibrarysProcedureSeesTheViewer) {
  skin_.Subclass(viewer_);
  Command(u"close");
  // Checked before anything is dispatched: the first procedure must be back in place while
  // WM_CLOSE is still waiting, or the frame would see the close as well.
  EXPECT_EQ(GetWindowLongPtrW(viewer_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&LibraryViewer::Procedure));
  LibraryViewer::seen.clear();
  // Delivers the queued WM_CLOSE, on which DefWindowProcW destroys the window.
  win32::testing::DispatchPending();
  EXPECT_TRUE(LibraryViewer::Saw(WM_CLOSE));
  EXPECT_FALSE(IsWindow(viewer_)) << "the library closed its window";
}

TEST_F(VncSHtmlSubclasserTest, SizeAndFocusReachTheLibraryEvenWhenTheEngineTookThem) {
  skin_.Subclass(viewer_);
  LibraryViewer::seen.clear();
  // Ten pixels wider, because a move to the same size would bring no WM_SIZE.
  MoveWindow(viewer_, kLeft, kTop, kWidth + 10, kHeight, TRUE);
  SendMessageW(viewer_, WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(LibraryViewer::Saw(WM_SIZE));
  EXPECT_TRUE(LibraryViewer::Saw(WM_SETFOCUS));
}

TEST_F(VncSHtmlSubclasserTest, OnlyTheLookAtTheViewerNoticeShowsABox) {
  HWND handed = viewer_;
  // Kind 2 answers -1 without a box and kind 1 shows one. The box's parent is read through the
  // pointer, so a null pointer still shows the box, only without a parent.
  EXPECT_EQ(skin_.OnViewerNotice(&handed, 2), -1);
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(skin_.OnViewerNotice(&handed, 1), IDOK);
  EXPECT_EQ(skin_.OnViewerNotice(nullptr, 1), IDOK);
  ASSERT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.boxes[0].text, u"The remote computer asks you to confirm an action in the viewer window.");
  EXPECT_EQ(host_.boxes[0].type, 0x50040u);
  EXPECT_EQ(host_.boxes[0].parent, viewer_);
  EXPECT_EQ(host_.boxes[1].parent, nullptr);
}

}  // namespace
}  // namespace remoteassistancetest
