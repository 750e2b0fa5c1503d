// The safe-browsing desktop's icons on its background page: the icon of an icon text, the icons' drawing and
// double clicks, the desktop's menu and its commands, and a double click on the calculator's icon that starts the
// pinned program on the secure desktop.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SnxTaskbarFixture.h"
#include "crt/Utf.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "gdi/WindowPictures.h"
#include "hlrender/Geometry.h"
#include "sandbox/securedesktop/Secure_Desktop_Background_Dlg.h"
#include "sandbox/securedesktop/ZmBehav_SMDesktopIcon.h"
#include "sandbox/securedesktop/ZmBehav_SM_Desktop.h"
#include "win32/Messages.h"
#include "win32/UserDesktops.h"
#include "win32/testing/MessagePump.h"

namespace snxtaskbartest {
namespace {

namespace fs = std::filesystem;
using htmlayout::dom::element;
using sandbox::SecureDesktopShell;

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kYellow = RGB(220, 200, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// A shell item named by its class id, not a path, so no file installed by the fixture stands
// behind it.
constexpr const char16_t* kControlPanel = u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}";
// Must match the page's filename attribute to the letter, because IconOf compares the two exactly.
constexpr const char16_t* kCalculator = u"C:\\Windows\\System32\\calc.exe";

// Writes the low byte first, as icon files need, and drops bits above the sixteenth.
void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first, so 40 becomes the bytes 28 00 00 00 in hexadecimal.
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFFU);
  Put16(bytes, value >> 16);
}

// An icon file of opaque 32-bit pictures, one of each side and colour.
std::vector<uint8_t> IconFile(std::initializer_list<std::pair<uint8_t, COLORREF>> pictures) {
  // The pictures are built before the file header, because each directory entry needs its
  // picture's size and offset.
  std::vector<std::vector<uint8_t>> images;
  for (const auto& [side, colour] : pictures) {
    std::vector<uint8_t> image;
    // The bitmap header states twice the side as its height, because it counts the colour rows and
    // the mask rows together.
    Put32(image, 40), Put32(image, side), Put32(image, side * 2U), Put16(image, 1), Put16(image, 32);
    // Six zero fields add 24 bytes to the 16 already written, which completes the 40-byte header.
    for (int field = 0; field < 6; ++field) {
      Put32(image, 0);
    }
    for (uint32_t pixel = 0; pixel < uint32_t{side} * side; ++pixel) {
      // Pixels are stored blue, green, red, alpha. Alpha 0xFF makes them opaque.
      image.insert(image.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0xFF});
    }
    // The mask has one bit per pixel, with rows padded to 32 bits. A side of 48 takes 8 bytes a
    // row and 384 in all; a side of 16 takes 4 a row and 64 in all.
    image.insert(image.end(), static_cast<size_t>((side + 31U) / 32U * 4U) * side, 0);
    images.push_back(std::move(image));
  }
  std::vector<uint8_t> file;
  Put16(file, 0), Put16(file, 1), Put16(file, static_cast<uint32_t>(images.size()));
  // Picture data starts after the 6-byte header and one 16-byte entry per picture, so with two
  // pictures the first lies at offset 38.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  // Runs in step with images, which were added in the order of pictures.
  auto picture = pictures.begin();
  for (const std::vector<uint8_t>& image : images) {
    const uint8_t side = (picture++)->first;
    file.insert(file.end(), {side, side, 0, 0});
    Put16(file, 1), Put16(file, 32), Put32(file, static_cast<uint32_t>(image.size())), Put32(file, offset);
    offset += static_cast<uint32_t>(image.size());
  }
  for (const std::vector<uint8_t>& image : images) {
    file.insert(file.end(), image.begin(), image.end());
  }
  return file;
}

// What identifies an icon in these tests. Each installed picture has a single colour, so its width
// and middle pixel tell which file and which size it came from. {0, 0} stands for no icon.
struct IconLook {
  int width;
  COLORREF middle;
  bool operator==(const IconLook&) const = default;
};

// GoogleTest finds this function by its name and the argument's namespace, and uses it to print
// readable values when a comparison fails.
void PrintTo(const IconLook& look, std::ostream* out) {
  *out << look.width << " px, colour 0x" << std::hex << look.middle << std::dec;
}

// Leaves the icon itself alive, so the caller still has to destroy it.
IconLook Look(HICON icon) {
  if (icon == nullptr) {
    return {0, 0};
  }
  ICONINFO info;
  // GetIconInfo hands out new copies of the colour and mask bitmaps. Both are deleted below;
  // otherwise each call would leak two objects.
  EXPECT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, info.hbmColor);
  const COLORREF middle = GetPixel(dc, bitmap.bmWidth / 2, bitmap.bmHeight / 2);
  // The bitmap must be out of the context before it is deleted, since GDI does not delete a
  // selected bitmap properly.
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, middle};
}

// A memory context over a white picture of its own.
class Canvas {
 public:
  Canvas(int width, int height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made to match the screen, not dc_: a new memory context holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    previous_ = SelectObject(dc_, bitmap_);
    HBRUSH white = CreateSolidBrush(kWhite);
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  ~Canvas() {
    // The order matters: the original bitmap goes back in first, so that the canvas's own is no
    // longer selected when it is deleted.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would release the same context and bitmap a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// Provides a drive with programs and icon files, links the two behaviours under test to the
// application and opens the taskbar with its background page. An .ico file beside a program of the
// same name supplies that program's icon, and each file has its own colour or size so that a test
// can tell where an icon came from.
class DesktopIconsTest : public SnxTaskbarTest {
 protected:
  DesktopIconsTest() {
    Install("Tools/viewer.exe", "a program of this platform");
    Install("Tools/viewer.ico", IconFile({{32, kGreen}}));
    // Has no .ico beside it on purpose: its icon has to come from shell32.ico, the grey one.
    Install("Tools/editor.exe", "a program without an icon beside it");
    // Two sizes in different colours show whether the small or the large picture was chosen.
    Install("Tools/app.ico", IconFile({{16, kRed}, {48, kBlue}}));
    // There is no pack.dll, only this file. An icon text that names pack.dll with an index is
    // answered from here.
    Install("Tools/pack.ico", IconFile({{48, kYellow}}));
    Install("Windows/System32/x.ico", IconFile({{48, kRed}}));
    Install("Windows/System32/shell32.dll", "the shell's library");
    Install("Windows/System32/shell32.ico", IconFile({{48, kGrey}}));
    Install("Windows/System32/calc.exe", "the calculator");
    Install("Windows/System32/calc.ico", IconFile({{48, kGreen}}));
    auto icon = std::make_unique<sandbox::ZmBehav_SMDesktopIcon>();
    icon_ = icon.get();
    app_.LinkGlobalBehavior(std::move(icon));
    auto desktop = std::make_unique<sandbox::ZmBehav_SM_Desktop>(host_);
    desktop_ = desktop.get();
    app_.LinkGlobalBehavior(std::move(desktop));
    // Comes last, when the files and both behaviours are in place.
    OpenTaskbar();
  }

  void Install(const std::string& relative, const std::string& content) const {
    const fs::path path = prefix_.Root() / "drive_c" / relative;
    fs::create_directories(path.parent_path());
    // Binary mode keeps the icon bytes unchanged. The temporary stream closes at the end of the
    // statement, so the content is written before the function returns, and an earlier file of
    // that name is replaced.
    std::ofstream(path, std::ios::binary) << content;
  }
  void Install(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    Install(relative, std::string(bytes.begin(), bytes.end()));
  }

  element Page() const { return taskbar_->Background()->GetRootElement(); }
  // Gives the first icon whose filename matches exactly, or an invalid element if there is none,
  // so callers check is_valid where the icon matters.
  element IconOf(const char16_t* filename) const {
    for (const element& icon : Page().find_all("option.desktop_icon")) {
      if (Attribute(icon, "filename") == filename) {
        return icon;
      }
    }
    return {};
  }
  // Keeps the order of the page, which lets a test compare the whole list after a removal.
  std::vector<std::u16string> IconFiles() const {
    std::vector<std::u16string> files;
    for (const element& item : Page().find_all("widget.file-item")) {
      files.push_back(Attribute(item.find_first("option.desktop_icon"), "filename"));
    }
    return files;
  }
  bool Shown(const char* selector) const { return Page().find_first(selector).is_valid(); }
  // The lines the programs started from the page wrote, waiting for `count` of them.
  std::vector<std::string> JournalLines(const std::string& start, size_t count) const {
    std::vector<std::string> lines;
    // Each round reads the journal again from its start and clears the earlier finds, so no line
    // counts twice. The loop has no time limit, and it may return more than count lines if more
    // were written by then.
    while (lines.size() < count) {
      lines.clear();
      std::ifstream journal(JournalFile());
      for (std::string line; std::getline(journal, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (line.rfind(start, 0) == 0) {
          lines.push_back(line);
        }
      }
      std::this_thread::yield();
    }
    return lines;
  }

  // The application owns both behaviours after LinkGlobalBehavior takes them. These plain pointers
  // only let the tests call them directly.
  sandbox::ZmBehav_SMDesktopIcon* icon_ = nullptr;
  sandbox::ZmBehav_SM_Desktop* desktop_ = nullptr;
};

// Two outcomes are easy to mix up: an existing program without an icon gets the shell's grey one,
// while a missing file or an index past the last icon gets none. In "pack.dll,0\r\n5" reading
// stops at the line break, so the index is 0 and the yellow icon is found.
TEST_F(DesktopIconsTest, AnIconTextGivesTheIconOfItsFileOfItsIndexOrOfTheShell) {
  struct Case {
    const char* name;
    std::u16string text;
    int size;
    IconLook expected;
  };
  const Case cases[] = {
      {"an empty text", u"", 48, {0, 0}},
      {"an icon file", u"C:\\Tools\\app.ico", 48, {48, kBlue}},
      {"a variable", u"%SystemRoot%\\system32\\x.ico", 48, {48, kRed}},
      {"a program's icon", u"C:\\Tools\\viewer.exe", 48, {48, kGreen}},
      {"no file, an index", u"C:\\Tools\\pack.dll,0", 48, {48, kYellow}},
      {"no file, an index past the icons", u"C:\\Tools\\pack.dll,3", 48, {0, 0}},
      {"an index too large for an int is past the icons", u"C:\\Tools\\pack.dll,99999999999999999999", 48, {0, 0}},
      {"the index ends at the line break", u"C:\\Tools\\pack.dll,0\r\n5", 48, {48, kYellow}},
      {"a comma without an index", u"C:\\Tools\\viewer.exe,", 48, {48, kGreen}},
      {"no first part", u",0", 48, {0, 0}},
      {"nothing the shell knows", u"C:\\Tools\\missing.exe", 48, {0, 0}},
      {"a control-panel item: the system picture, not the shell's first icon", kControlPanel, 48, {32, 0}},
      {"the small size", u"C:\\Tools\\app.ico", 16, {16, kRed}},
      {"no icon anywhere", u"C:\\Tools\\editor.exe", 48, {48, kGrey}},
  };
  for (const Case& test : cases) {
    HICON icon = SecureDesktopShell::ExtractFileIcon(test.text, test.size);
    IconLook look = Look(icon);
    // The system's own picture has colours of its own.
    if (test.text == kControlPanel) {
      // Only the size of the system picture is compared. It stays 32 wide although 48 was asked
      // for.
      look.middle = 0;
    }
    EXPECT_EQ(look, test.expected) << test.name;
    // The icon belongs to the caller, so each one is destroyed before the next case.
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
}

TEST_F(DesktopIconsTest, TheSmallSizeKeepsTheSmallIconAndDestroysTheLargeOne) {
  // Counted before the extraction, so that objects made by the fixture do not matter. A large icon
  // left alive would make the difference 2 instead of 1.
  const size_t before = gdi::LiveObjectCount();
  HICON icon = SecureDesktopShell::ExtractFileIcon(u"C:\\Tools\\app.ico", 16);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdi::LiveObjectCount(), before + 1) << "only the icon handed out is alive";
  DestroyIcon(icon);
  EXPECT_EQ(gdi::LiveObjectCount(), before);
}

TEST_F(DesktopIconsTest, TheContentLayerDrawsTheIconBesideTheAreasLeftEdgeAndTheEngineStillDraws) {
  element icon = IconOf(kCalculator);
  ASSERT_TRUE(icon.is_valid());
  // The area starts at (10, 5) and the canvas is larger than it. The icon is expected 11 pixels in
  // from the left and level with the top, so it covers x 21 to 68 and y 5 to 52.
  const RECT area{10, 5, 110, 75};
  for (const UINT layer : {DRAW_BACKGROUND, DRAW_CONTENT, DRAW_FOREGROUND}) {
    Canvas canvas(130, 90);
    // The false result leaves the element to the engine, which then does its own drawing as well.
    EXPECT_FALSE(icon_->on_draw(icon, layer, canvas.Dc(), area)) << layer;
    const COLORREF drawn = layer == DRAW_CONTENT ? kGreen : kWhite;
    EXPECT_EQ(canvas.At(10 + 11, 5), drawn) << layer << ": the top left corner";
    EXPECT_EQ(canvas.At(10 + 11 + 47, 5 + 47), drawn) << layer << ": the bottom right corner";
    // This and the next two probes lie one pixel left of, right of and below the 48-pixel picture,
    // so a shifted or larger icon would colour one of them.
    EXPECT_EQ(canvas.At(10 + 10, 20), kWhite) << layer;
    EXPECT_EQ(canvas.At(10 + 11 + 48, 20), kWhite) << layer;
    EXPECT_EQ(canvas.At(30, 5 + 48), kWhite) << layer;
  }
  // The same element has just been drawn with an icon, so this also shows that the earlier picture
  // does not outlive its file name.
  icon.set_attribute("filename", u"");
  Canvas canvas(130, 90);
  EXPECT_FALSE(icon_->on_draw(icon, DRAW_CONTENT, canvas.Dc(), area));
  EXPECT_EQ(canvas.At(10 + 11 + 24, 5 + 24), kWhite) << "no file, no icon";
}

TEST_F(DesktopIconsTest, AnIconTakesTheRightClickAndRunsItsCommandOnADoubleClickOnly) {
  InstallSafeBrowser();
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  element browser = IconOf(kPinnedBrowser);
  ASSERT_TRUE(browser.is_valid());
  const POINT at{20, 20};
  // A true result marks the event as handled. For the right button that keeps the release from the
  // desktop, which would open its own menu.
  EXPECT_TRUE(icon_->on_mouse(browser, browser, MOUSE_UP, at, PROP_MOUSE_BUTTON, 0));
  EXPECT_FALSE(icon_->on_mouse(browser, browser, MOUSE_UP, at, MAIN_MOUSE_BUTTON, 0)) << "a single click";
  EXPECT_FALSE(icon_->on_mouse(browser, browser, MOUSE_DOWN, at, MAIN_MOUSE_BUTTON, 0));
  EXPECT_FALSE(icon_->on_mouse(browser, browser, MOUSE_DCLICK, at, PROP_MOUSE_BUTTON, 0));
  EXPECT_FALSE(Shown("#snx_taskbar_browser_content:popup"));
  EXPECT_TRUE(icon_->on_mouse(browser, browser, MOUSE_DCLICK, at, MAIN_MOUSE_BUTTON, 0));
  // The double click came last. One started program in total therefore means that none of the
  // earlier events ran the command.
  const std::vector<std::string> started = StartedPrograms(1);
  ASSERT_EQ(started.size(), 1U) << "the right click and the single click started nothing";
  EXPECT_NE(started[0].find("| desktop snx_sdesktop_def"), std::string::npos) << started[0];
}

TEST_F(DesktopIconsTest, TheDesktopsMenuOpensAtTheMouseButNotOverAnIcon) {
  const element body = Page().find_first("body");
  // Neither the left button's release nor the right button's press opens the menu; only the right
  // button's release does.
  EXPECT_FALSE(desktop_->on_mouse(body, body, MOUSE_UP, POINT{300, 200}, MAIN_MOUSE_BUTTON, 0));
  EXPECT_FALSE(desktop_->on_mouse(body, body, MOUSE_DOWN, POINT{300, 200}, PROP_MOUSE_BUTTON, 0));
  EXPECT_FALSE(Shown("#snx_taskbar_browser_content:popup"));
  EXPECT_TRUE(desktop_->on_mouse(body, body, MOUSE_UP, POINT{300, 200}, PROP_MOUSE_BUTTON, 0));
  ASSERT_TRUE(Shown("#snx_taskbar_browser_content:popup"));
  RECT place{};
  // Measured from the page's root, so the menu's corner can be compared directly with the mouse
  // position.
  HTMLayoutGetElementLocation(Page().find_first("#snx_taskbar_browser_content"), &place, ROOT_RELATIVE | BORDER_BOX);
  EXPECT_EQ(place.left, 300);
  EXPECT_EQ(place.top, 200);
  // Closed here, or the last check of this test would find this menu still open.
  Page().find_first("#snx_taskbar_browser_content").hide_popup();

  // A right click on an icon, as the engine routes it: the icon takes the release before the desktop sees it.
  const HWND window = taskbar_->Background()->GetHwnd();
  RECT icon{};
  HTMLayoutGetElementLocation(IconOf(kCalculator), &icon, ROOT_RELATIVE | BORDER_BOX);
  // 30 right and 20 down from the element's corner is a point on the picture, which starts 11
  // pixels from the left edge.
  const LPARAM point = MAKELPARAM(static_cast<WORD>(icon.left + 30), static_cast<WORD>(icon.top + 20));
  SendMessageW(window, WM_MOUSEMOVE, 0, point);
  SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, point);
  SendMessageW(window, WM_RBUTTONUP, 0, point);
  // Handles whatever the clicks posted, so that a menu opened late would still be seen by the next
  // check.
  win32::testing::DispatchPending();
  EXPECT_FALSE(Shown("#snx_taskbar_browser_content:popup"));
}

TEST_F(DesktopIconsTest, TheIconMenusRemoveTakesTheIconItsWidgetNamesOffThePage) {
  const element body = Page().find_first("body");
  const element remove = Page().find_first("#remove");
  // The widget inside the icon menu carries the name of the icon the menu was opened for, and the
  // remove command reads its filename.
  element menuIcon = Page().find_first("#snx_popup_holder widget");
  ASSERT_TRUE(menuIcon.is_valid());
  EXPECT_EQ(IconFiles().size(), 3U);

  // A menu whose widget has no file deletes nothing and stays open.
  Page().find_first("#snx_popup").show_popup_at(POINT{40, 40});
  EXPECT_TRUE(desktop_->OnCommand(u"remove", body, remove));
  EXPECT_EQ(IconFiles().size(), 3U);
  EXPECT_TRUE(Shown("#snx_popup:popup"));
  // Differs from the page's name only in the case of WINDOWS. Nothing is removed, yet the menu
  // closes, unlike with a widget that names no file.
  menuIcon.set_attribute("filename", u"C:\\WINDOWS\\System32\\calc.exe");
  EXPECT_TRUE(desktop_->OnCommand(u"remove", body, remove));
  EXPECT_EQ(IconFiles().size(), 3U) << "the name compares exactly";
  EXPECT_FALSE(Shown("#snx_popup:popup"));
  // The previous command closed the menu, so it is shown again before the check that a real
  // removal closes it too.
  Page().find_first("#snx_popup").show_popup_at(POINT{40, 40});
  menuIcon.set_attribute("filename", kCalculator);
  EXPECT_TRUE(desktop_->OnCommand(u"remove", body, remove));
  EXPECT_EQ(IconFiles(), (std::vector<std::u16string>{kPinnedBrowser, u"C:\\Windows\\System32\\notepad.exe"}));
  EXPECT_FALSE(Shown("#snx_popup:popup"));
}

TEST_F(DesktopIconsTest, TheDesktopsCommandsSwitchBackOrQuitAndAnswerForTheirNamesOnly) {
  // The desktop is made elsewhere, so that the shell's own handle of it, opened by name, is free to close.
  const HDESK made = CreateDesktopW(sandbox::kSecureDesktopName, nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  ASSERT_NE(made, nullptr);
  const element body = Page().find_first("body");
  // Counts all leave requests so far, so each case compares with the number taken just before its
  // own command.
  const auto leaveRequests = [this] {
    const std::vector<DWORD> requests = driver_.Requests();
    return std::count(requests.begin(), requests.end(), sandbox::kSnxNotifyLeave);
  };
  struct Case {
    const char16_t* name;
    bool answer;
    bool switchedBack;
    bool driverTold;
    bool handleKept;
  };
  const Case cases[] = {
      {u"check", true, false, false, true},      {u"Check", false, false, false, true},
      {u"snx_other", false, false, false, true}, {u"snx_switch", true, true, false, true},
      {u"snx_quit", true, true, true, false},
  };
  for (const Case& test : cases) {
    const std::string name = crt::Utf16ToUtf8(test.name);
    // Repeated for each case, because snx_switch and snx_quit leave the default desktop in front.
    ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U) << name;
    const auto told = leaveRequests();
    // The answer tells whether the name is a command of the desktop. "Check" is not one, so names
    // are case-sensitive.
    EXPECT_EQ(desktop_->OnCommand(test.name, body, body), test.answer) << name;
    EXPECT_EQ(win32::InputDesktopName(), test.switchedBack ? u"Default" : u"snx_sdesktop_def") << name;
    EXPECT_EQ(leaveRequests() > told, test.driverTold) << name;
    EXPECT_EQ(shell_->DesktopHandle() != nullptr, test.handleKept) << name;
  }
  // Released only after the loop, because this handle keeps the desktop in existence once snx_quit
  // has closed the shell's.
  CloseDesktop(made);
}

TEST_F(DesktopIconsTest, WithoutTheTaskbarWindowLeavingAndQuittingDoNothing) {
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U);
  // Fetched while the taskbar still exists, since Page() reaches the page through taskbar_ and
  // cannot be used after the next lines.
  const element body = Page().find_first("body");
  taskbar_->DestroyWindows();
  taskbar_ = nullptr;
  Zm5_Taskbar::DeleteInstance();
  for (const char16_t* name : {u"snx_switch", u"snx_quit"}) {
    // Both names are still answered with true, but the secure desktop stays in front and its
    // handle stays open.
    EXPECT_TRUE(desktop_->OnCommand(name, body, body)) << crt::Utf16ToUtf8(name);
    EXPECT_EQ(win32::InputDesktopName(), u"snx_sdesktop_def") << crt::Utf16ToUtf8(name);
    EXPECT_NE(shell_->DesktopHandle(), nullptr) << crt::Utf16ToUtf8(name);
  }
  // The commands did not switch back, so the test does it, or the secure desktop would remain the
  // input desktop.
  shell_->SwitchToDefaultDesktop();
}

// The page's own calculator icon, double-clicked as the user does, starts the pinned program on the secure desktop.
TEST_F(DesktopIconsTest, DoubleClickingTheCalculatorsIconStartsItOnTheSecureDesktop) {
  InstallSafeBrowser();
  // Replaces the fixture's text file with a program that can run and write its line to the
  // journal. It has to be there before the double click.
  fs::copy_file(ZM_PINNED_PROGRAM, prefix_.Root() / "drive_c" / "Windows" / "System32" / "calc.exe",
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  const HWND window = taskbar_->Background()->GetHwnd();
  RECT icon{};
  ASSERT_EQ(HTMLayoutGetElementLocation(IconOf(kCalculator), &icon, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
  const LPARAM point = MAKELPARAM(static_cast<WORD>(icon.left + 30), static_cast<WORD>(icon.top + 20));
  // The messages of a real double click: the second press arrives as WM_LBUTTONDBLCLK in place of
  // a second WM_LBUTTONDOWN, with a release after each press.
  SendMessageW(window, WM_MOUSEMOVE, 0, point);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageW(window, WM_LBUTTONUP, 0, point);
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  SendMessageW(window, WM_LBUTTONUP, 0, point);
  win32::testing::DispatchPending();
  const std::vector<std::string> started = JournalLines("calc.exe ", 1);
  ASSERT_EQ(started.size(), 1U);
  EXPECT_NE(started[0].find("| desktop snx_sdesktop_def"), std::string::npos) << started[0];
}

}  // namespace
}  // namespace snxtaskbartest
